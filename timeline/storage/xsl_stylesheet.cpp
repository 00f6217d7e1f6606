/*
 * Builds an XSLT stylesheet for one viewer request and writes it to a file in one piece.
 * ZuvWriteXslStylesheet first checks the request's mode and that the object's database is open. It
 * then writes, in order: the header with its include, one variable per translated label, variables
 * describing the database, the object and the request, and last a udx-query template chosen by
 * mode and object kind. Everything is gathered in a string stream first, so a failed check leaves
 * no partial file behind.
 */
#include "timeline/storage/xsl_stylesheet.h"

#include "base/markup_escape.h"
#include "base/message_sink.h"
#include "base/safe_file.h"
#include "base/string_utils.h"
#include "base/text_transcoding.h"
#include "base/url.h"
#include "base/xml_string.h"
#include "dates/dictionary_repository.h"
#include "dates/multi_lang_label.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/identifiers.h"
#include "timeline/model/property_class.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_format.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace {

// The local web server that applies the stylesheets.
constexpr const char* kViewerServer = "http://127.0.0.1:8080";

// Pairs an XSL variable name with the dictionary word whose translation fills it.
struct LabelVariable {
    const char* name;
    const char* word;
};

// The order here is the order of the variables in the output. Names must stay unique, since XSLT
// rejects two global variables of the same name at the same import precedence.
constexpr LabelVariable kLabelVariables[] = {
    {"periods", "period"},     {"persons", "person"},    {"events", "event"},
    {"locations", "location"}, {"works", "work"},        {"gregorian", "gregorian-cal"},
    {"julian", "julian-cal"},  {"timeline", "timeline"}, {"of", "of"},
    {"showdet", "showdet"},    {"showlnk", "showlnk"},   {"relev", "relev"},
    {"links", "links"},
};

// True only for a non-empty run of ASCII letters, digits, '_' and '-'. For example, "odump" passes
// while "../x", "a b" and "" fail.
bool isPlainName(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// An XPath string literal in apostrophes cannot hold an apostrophe: such a
// value becomes the variable's content instead, where the XML escapes hold.
void writeVariable(std::ostream& out, std::string_view name, std::string_view value) {
    // For example, the value Paris becomes select="'Paris'", a string literal. The value l'an
    // instead becomes element content, and the variable's string value is the same text.
    if (value.find('\'') == std::string_view::npos) {
        out << "<xsl:variable name=\"" << name << "\" select=\"'" << VwEscapeMarkupAttribute(value)
            << "'\"/>\n";
    } else {
        out << "<xsl:variable name=\"" << name << "\">" << VwEscapeMarkupText(value)
            << "</xsl:variable>\n";
    }
}

void writeHeader(std::ostream& out, const std::string& mode) {
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<xsl:stylesheet \n"
        << "\txmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" \n"
        << "\txmlns:udx=\"" << VwLocalString(ZuvUdx::kNamespace).getText() << "\"\n"
        << "\tversion=\"1.0\">\n";
    // odump and olink share the common HTML stylesheet. Any other mode includes a file of its own
    // name, so "summary" includes "summary.xsl"; isPlainName has already limited what that name
    // can be.
    const bool shared = mode == "odump" || mode == "olink";
    out << "<xsl:include href=\"" << (shared ? std::string("udx2html") : mode) << ".xsl\"/>\n";
}

// Each translation is capitalised and converted to local text before it is written, in table
// order.
void writeLabels(std::ostream& out, int languageId) {
    const ZuvDictionaryRepository& dictionary = *ZuvDictionaryRepository::instance();
    for (const LabelVariable& label : kLabelVariables) {
        writeVariable(out, label.name,
                      VwWideToLocal(VwCapitalize(dictionary.translate(label.word, languageId))));
    }
}

// Both query values are percent-encoded as components, so an '&' or '=' in the file name cannot
// start a new parameter.
std::string viewerUrl(const char* path, const std::string& languageCode, const std::string& file) {
    return std::string(kViewerServer) + path +
           "?client=ur-dal&lg=" + KyxPercentEncodeComponent(languageCode) +
           "&file=" + KyxPercentEncodeComponent(file);
}

// Empty when the short name has no id (0) or is not a value of the "sub-class" class. Otherwise it
// is that value's capitalised name in the given language.
std::string subClassName(const std::string& shortName, int languageId) {
    const ZuvPropertyManager& manager = *ZuvPropertyManager::instance();
    const int valueId = manager.getIdByShortName(shortName);
    if (valueId == 0) return {};
    const ZuvPropertyClass& subClass = manager.getClasses().getClass("sub-class");
    if (!subClass.hasValue(valueId)) return {};
    return VwWideToLocal(VwCapitalize(subClass.getValueNames(valueId).getText(languageId, false)));
}

void writeData(std::ostream& out, const ZuvUIdent& ident, const KyxUrl& request,
               const ZuvDatabaseInstance& database, int languageId) {
    const KyxUrl databaseUrl(database.getUrl());
    const std::string file = databaseUrl.toString();
    const std::string languageCode = ZuvGetLanguageCode(languageId);
    writeVariable(out, "lg", languageCode);
    // The same database URL text goes out twice: percent-encoded in "file" and unchanged in
    // "aurl".
    writeVariable(out, "file", KyxPercentEncode(file.c_str()));
    writeVariable(out, "base", databaseUrl.toString(true) + "/");
    // An invalid ident yields oid "0" and an empty kind name.
    writeVariable(out, "oid", ident.isValid() ? std::to_string(ident.getLid()) : "0");
    writeVariable(out, "k", ident.isValid() ? ZuvObjectKindName(ident.getKind()) : "");
    writeVariable(out, "client", "ur-dal");
    writeVariable(out, "aurl", file);
    writeVariable(out, "dbid", std::to_string(database.getDbid()));
    writeVariable(out, "odump", viewerUrl("/ur-dal/odump", languageCode, file));
    writeVariable(out, "olink", viewerUrl("/ur-dal/olink", languageCode, file));
    writeVariable(out, "scl", request.getParameter("scl"));
    writeVariable(out, "cl", request.getParameter("cl"));
    // The sub-class name is looked up from the same "scl" parameter written just above.
    writeVariable(out, "sclname", subClassName(request.getParameter("scl"), languageId));
}

// Selects the object whose id equals $oid inside the group whose object-type-name matches
// typeTest, starting the templates at level 0. typeTest goes into the XPath as it stands, so
// callers pass a variable reference or a quoted literal.
void writeApplyTemplates(std::ostream& out, const std::string& typeTest, const char* mode) {
    out << "<xsl:apply-templates select=\"/udx:database/udx:group[@object-type-name=" << typeTest
        << "]/udx:object[@id=$oid]\" mode=\"" << mode << "\">\n"
        << "<xsl:with-param name=\"level\" select=\"0\"/>\n"
        << "</xsl:apply-templates>\n";
}

// Events, persons and works use mode "object" in the group named by $k. Locations look in the
// group literally named 'location'. Relations use mode "udx-link". Any other kind falls back to
// udx-query-all.
void writeObjectDump(std::ostream& out, int kind) {
    switch (kind) {
        case ZUV_EVENT:
        case ZUV_PERSON:
        case ZUV_WORK:
            writeApplyTemplates(out, "$k", "object");
            break;
        case ZUV_LOCATION:
            writeApplyTemplates(out, "'location'", "location");
            break;
        case ZUV_RELATION:
            writeApplyTemplates(out, "$k", "udx-link");
            break;
        default:
            out << "<xsl:call-template name=\"udx-query-all\"/>\n";
    }
}

// This template also closes the stylesheet element, so it must be written last.
void writeQueryTemplate(std::ostream& out, const std::string& mode, int kind) {
    out << "<xsl:template name=\"udx-query\">\n";
    if (mode == "odump") {
        writeObjectDump(out, kind);
    } else {
        // For mode olink, for example, this calls the template udx-olink.
        out << "<xsl:call-template name=\"udx-" << mode << "\"/>\n";
    }
    out << "</xsl:template>\n"
        << "</xsl:stylesheet>\n";
}

}  // namespace

bool ZuvWriteXslStylesheet(const ZuvUIdent& ident, const KyxUrl& request,
                           const std::string& outputFile) {
    // The mode names the included file and the template: nothing else may
    // pass into the stylesheet there.
    const std::string mode = request.getPath().getLastComponent();
    if (!isPlainName(mode)) {
        VwGetMessageSink()->error("Invalid request mode: " + mode, 0);
        return false;
    }
    // Checked before findDatabase, so findDatabase is only reached for a database the group has.
    const ZuvDatabaseGroup& group = ZuvGetDatabaseGroup();
    if (!group.hasDatabase(ident.getDbid())) {
        VwGetMessageSink()->error("Database " + std::to_string(ident.getDbid()) + " is not open.",
                                  0);
        return false;
    }
    const ZuvDatabaseInstance* database = &group.findDatabase(ident.getDbid());
    // Labels and the lg variable use the application's current language, not anything taken from
    // the request.
    const int languageId = ZuvApplication::getInstance(0)->getCurrentLanguage();
    std::ostringstream out;
    writeHeader(out, mode);
    writeLabels(out, languageId);
    writeData(out, ident, request, *database, languageId);
    writeQueryTemplate(out, mode, ident.getKind());
    return VwWriteFileSafely(outputFile, out.str());
}
