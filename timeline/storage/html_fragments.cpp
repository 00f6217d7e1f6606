#include "timeline/storage/html_fragments.h"

void ZuvHtmlWriteProlog(std::ostream& page) {
    page << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\n"
         << "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n";
}
