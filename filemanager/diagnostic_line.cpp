/*
 * Builds one line of key="value" pairs joined by ", " and writes it to vwout, doing no work while
 * that stream is inactive.
 */
#include "filemanager/diagnostic_line.h"

#include "base/output_stream.h"

#include <string>

void KyxWriteDiagnosticLine(std::initializer_list<KyxDiagnosticPair> pairs) {
    VwOstream& out = vwout();
    if (!out.isActive()) return;
    std::string line;
    for (const auto& [key, value] : pairs) {
        if (!line.empty()) line += ", ";
        line.append(key).append("=\"").append(value).append("\"");
    }
    out << line << " " << vwendl;
}
