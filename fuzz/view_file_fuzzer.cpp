// View files are edited by users and copied between machines.
#include "filemanager/filter_view.h"
#include "filemanager/user_view.h"
#include "filemanager/view_manager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// What a view of that class writes after reading the text.
template <typename View>
std::string readAndWrite(const std::string& text) {
    View view("fuzz");
    std::istringstream in(text);
    view.read(in, nullptr);
    std::ostringstream out;
    view.write(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Folders of a user view read back the same once written.
    const std::string written = readAndWrite<KyxUserView>(text);
    if (readAndWrite<KyxUserView>(written) != written) std::abort();
    readAndWrite<KyxFilterView>(text);
    KyxViewManager::instance().clear();
    return 0;
}
