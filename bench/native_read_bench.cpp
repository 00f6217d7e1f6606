// Times passes over one native database file: "sax" parses it with the XML
// library and a handler that does nothing, "driver" does the same through
// the hardened parse driver of the readers, "read" runs the load dispatcher
// and the version reader into a database, "repository" the repository's
// whole read (GIS part and property definitions too). Prints the time in
// milliseconds and what it counted, so that no pass can be optimised away.
#include "arguments.h"
#include "stopwatch.h"

#include "base/message_sink.h"
#include "base/sax_handler.h"
#include "base/xml_environment.h"
#include "base/xml_parse.h"
#include "base/xml_string.h"
#include "timeline/model/database_group.h"
#include "timeline/storage/database_load_dispatcher.h"
#include "timeline/storage/repository.h"

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include <iostream>
#include <string>

XERCES_CPP_NAMESPACE_USE

namespace {

long sax(const std::string& path) {
    SAXParser parser;
    parser.setValidationScheme(SAXParser::Val_Never);
    parser.setLoadExternalDTD(false);
    HandlerBase nothing;
    parser.setDocumentHandler(&nothing);
    parser.setErrorHandler(&nothing);
    parser.parse(VwXmlChString(path.c_str()).get());
    return static_cast<long>(parser.getErrorCount());
}

// The parse driver that every reader goes through, with a root handler that
// does nothing: what the hardening costs before any reading.
class IdleHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void*, SAXParser* parser, void*) override {
        return new VwSaxHandler(parser);
    }
    void destroyHandler(VwSaxHandler* handler) override { delete handler; }
};

long driver(const std::string& path) {
    IdleHandlerFactory factory;
    return VwXmlParseFile(path, nullptr, factory, nullptr, false) ? 0 : -1;
}

long read(ZuvDatabaseInstance& database, const std::string& path) {
    ZuvDatabaseReadHandlerFactory factory;
    if (!VwXmlParseFile(path, &database, factory, nullptr, true)) return -1;
    return static_cast<long>(database.getEvents().size());
}

long repository(ZuvDatabaseInstance& database, const std::string& path) {
    database.setPath(path);
    if (!ZuvRepository::getInstance()->read(database, nullptr)) return -1;
    return static_cast<long>(database.getEvents().size());
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "native_read_bench sax|driver|read|repository FILE",
                                   2, 2);
    enum Mode { kSax, kDriver, kRead, kRepository };
    const int mode = arguments.word(1, "mode", {"sax", "driver", "read", "repository"});
    const std::string path = arguments.operand(2, "FILE");
    if (!VwXmlInitialize()) return 1;
    ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    ZuvDatabaseInstance& database = group.getDatabase(group.addDatabase("bench"));
    const BenchClock::time_point start = BenchClock::now();
    const long count = mode == kSax      ? sax(path)
                       : mode == kDriver ? driver(path)
                       : mode == kRead   ? read(database, path)
                                         : repository(database, path);
    const double elapsed = millisecondsSince(start);
    std::cout << elapsed << " " << count << "\n";
    return count < 0 ? 1 : 0;
}
