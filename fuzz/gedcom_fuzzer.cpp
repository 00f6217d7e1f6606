// GEDCOM files come from other genealogy programs and from anywhere.
#include "timeline/storage/gedcom_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Touches everything the reader hands over, so that a dangling text shows.
class ReadingHandler : public ZuvGedcomHandler, public ZuvGedcomIndividualSink {
  public:
    void begin() override {}
    void end() override {}
    void submitter(const std::string& id, const ZuvGedcomProperties& props) override {
        touch(id, props);
    }
    ZuvGedcomIndividualSink* newIndividual(const std::string& id) override {
        touch(id, {});
        return this;
    }
    void header(const ZuvGedcomProperties& props) override { touch({}, props); }
    void familyEvent(const std::string& husband, const std::string& wife, const std::string& tag,
                     const ZuvGedcomProperties& props) override {
        touch(husband + wife + tag, props);
    }
    void child(const std::string& family, const std::string& husband, const std::string& wife,
               const std::string& child, const ZuvGedcomProperties& props) override {
        touch(family + husband + wife + child, props);
    }
    void adoption(const std::string& individual, const std::string& family,
                  const std::string& adopter, const ZuvGedcomProperties& props) override {
        touch(individual + family + adopter, props);
    }
    bool isCancelled() override { return false; }
    void event(const std::string& tag, const ZuvGedcomProperties& props) override {
        touch(tag, props);
        if (props.count(ZuvGedcomKey::kDate)) ZuvGedcomDateFormat(props.at(ZuvGedcomKey::kDate));
    }
    void end(const ZuvGedcomProperties& props) override { touch({}, props); }
    void property(const std::string& name, const std::wstring& value) override {
        total += name.size() + value.size();
    }

    std::size_t total = 0;

  private:
    void touch(const std::string& text, const ZuvGedcomProperties& props) {
        total += text.size();
        for (const auto& [key, value] : props)
            total += static_cast<std::size_t>(key) + value.size();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    ReadingHandler handler;
    ZuvGedcomReader(handler, input, "fuzz.ged").read();
    return 0;
}
