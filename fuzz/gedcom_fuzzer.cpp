// GEDCOM files come from other genealogy programs and from anywhere. Each
// input is read as it is and after a header that says ANSEL, the character
// set of older programs' files; every text read holds only characters that a
// value can hold.
#include "fuzz/fuzz_support.h"
#include "timeline/storage/gedcom_event_time.h"
#include "timeline/storage/gedcom_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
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
    // Returning this hands the individual's own properties back to property() on the same handler,
    // so they add to the same total and pass the same character check.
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
               const std::string& child) override {
        touch(family + husband + wife + child, {});
    }
    void adoption(const std::string& individual, const std::string& family,
                  const std::string& adopter, const ZuvGedcomProperties& props) override {
        touch(individual + family + adopter, props);
    }
    bool isCancelled() override { return false; }
    void event(const std::string& tag, const ZuvGedcomProperties& props) override {
        touch(tag, props);
        // An event's date text is also handed to ZuvGedcomDateFormat, so whatever date the file
        // gives goes through that parse too; its result is not kept.
        if (props.count(ZuvGedcomKey::kDate)) ZuvGedcomDateFormat(props.at(ZuvGedcomKey::kDate));
    }
    void end(const ZuvGedcomProperties& props) override { touch({}, props); }
    void property(const std::string& name, const std::wstring& value) override {
        total += name.size();
        check(value);
    }

    // The running sum of every text size and key value touched, so each text handed over is read
    // in full.
    std::size_t total = 0;

  private:
    void touch(const std::string& text, const ZuvGedcomProperties& props) {
        total += text.size();
        for (const auto& [key, value] : props) {
            // The key's enumerator value is added, so the key itself is read as well as its value.
            total += static_cast<std::size_t>(key);
            check(value);
        }
    }

    void check(const std::wstring& value) {
        total += value.size();
        // Every character must pass ZuvGedcomIsTextCharacter, or the run aborts with a message; an
        // empty value passes, as std::all_of holds on an empty range.
        if (std::all_of(value.begin(), value.end(), ZuvGedcomIsTextCharacter)) return;
        std::cerr << "a text read holds a character that no value holds\n";
        std::abort();
    }
};

// Each read gets a fresh stream and handler, so nothing from one read carries into the other.
void read(const std::string& text) {
    std::istringstream input(text);
    ReadingHandler handler;
    ZuvGedcomReader(handler, input, "fuzz.ged").read();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static sink is set again for each input; the reader's reports are dropped, so only
    // crashes and the character check end a run.
    static SilentSink sink;
    VwSetMessageSink(&sink);
    const std::string text(reinterpret_cast<const char*>(data), size);
    read(text);
    // The same bytes are read again after a header line that declares ANSEL, so they also go
    // through that character set's decoding.
    read("0 HEAD\n1 CHAR ANSEL\n" + text);
    return 0;
}
