#pragma once

#include <ostream>

// Pieces shared by the pages of the web export, each written as UTF-8 lines
// ending in a line feed.

// The XML declaration and the XHTML 1.0 Strict document type.
void ZuvHtmlWriteProlog(std::ostream& page);
