// Evaluates criteria over one million in-memory entries and times each beside
// a bare pass that reads the same property and compares it by hand. Counts
// the heap allocations made during each pass.
#include "bench/arguments.h"
#include "filemanager/entry_repository.h"
#include "filemanager/filter.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// Counted by the replaced operator new below, so it counts every heap allocation in the process,
// not only the filters'.
std::atomic<long> allocations{0};

constexpr int kRepositories = 5;  // a repository holds at most 200,000 entries

struct Pass {
    double nanosecondsPerEntry;
    long allocations;
    long matches;
};

// Runs the predicate over every entry three times and keeps the fastest run, together with that
// run's allocation count and matches; the count is at least 1, so the division by the entry count
// is never by zero.
template <typename Predicate>
Pass timePass(const std::vector<const KyxEntry*>& entries, Predicate predicate) {
    Pass best{1e30, 0, 0};
    for (int run = 0; run < 3; ++run) {
        const long before = allocations.load();
        long matches = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const KyxEntry* entry : entries) matches += predicate(*entry) ? 1 : 0;
        const std::chrono::duration<double, std::nano> spent =
            std::chrono::steady_clock::now() - start;
        const double perEntry = spent.count() / static_cast<double>(entries.size());
        if (perEntry < best.nanosecondsPerEntry) {
            // Allocations are the counter's rise over this run alone, so construction before the
            // pass is left out.
            best = {perEntry, allocations.load() - before, matches};
        }
    }
    return best;
}

// Only A to Z change, so a multibyte UTF-8 name keeps its bytes.
void lowerAscii(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

// Allocations are shown per entry: 2,000,000 over 1,000,000 entries prints 2.00.
void print(const char* label, const Pass& pass, long entries) {
    std::printf("%-44s %8.1f ns/entry  %6.2f allocations/entry  %ld matches\n", label,
                pass.nanosecondsPerEntry,
                static_cast<double>(pass.allocations) / static_cast<double>(entries), pass.matches);
}

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero size asks malloc for one byte, as malloc(0) may return null, which would otherwise
    // throw.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
// Blocks come from malloc in operator new, so both deletes free them.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

int main(int argc, char** argv) {
    const BenchArguments arguments(argc, argv, "filter_million_bench [COUNT]", 0, 1);
    const long count = arguments.wholeNumber(1, "COUNT", 1000000L);
    // Mixed case makes the bare pass lower the extension before comparing it; one in six is the
    // two-part "tar.gz".
    const std::array<const char*, 6> extensions{"jpg", "PNG", "txt", "doc", "tar.gz", "JPG"};
    std::vector<std::unique_ptr<KyxEntryRepository>> repositories;
    std::vector<const KyxEntry*> entries;
    for (long i = 0; i < count; ++i) {
        // The first entry makes the first repository, so back() always exists; a new one starts at
        // each multiple of the capacity.
        if (i % KyxEntryRepository::kCapacity == 0) {
            repositories.push_back(
                std::make_unique<KyxEntryRepository>("bench" + std::to_string(i)));
        }
        // For i = 0 the name is "IMG_2009100000_holiday.jpg".
        const std::string name = "IMG_2009" + std::to_string(100000 + i) + "_holiday." +
                                 extensions[static_cast<size_t>(i) % extensions.size()];
        const std::string directory = "/home/user/Pictures/2009/" + std::to_string(i % 50);
        entries.push_back(repositories.back()->createEntry(name, directory, false));
    }

    const KyxFilter image("$Ext = jpg or $Ext = png");
    print("criterion  $Ext = jpg or $Ext = png",
          timePass(entries, [&](const KyxEntry& e) { return image.evaluate(e); }), count);
    // Kept outside the lambda, so assignment can reuse its storage rather than allocate for each
    // entry.
    std::string text;
    print("bare pass  extension lowered, == jpg || == png",
          timePass(entries,
                   [&](const KyxEntry& e) {
                       text = e.getProperty(KyxEntry::Ext);
                       lowerAscii(text);
                       return text == "jpg" || text == "png";
                   }),
          count);

    const KyxFilter holiday("$Name like *_holiday.* and not $Ext = doc");
    print("criterion  $Name like *_holiday.* and not ...",
          timePass(entries, [&](const KyxEntry& e) { return holiday.evaluate(e); }), count);
    return 0;
}
