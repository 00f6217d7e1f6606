#pragma once

#include "filemanager/entry.h"
#include "filemanager/entry_property.h"
#include "filemanager/entry_repository.h"
#include "filemanager/filter_comparison.h"
#include "filemanager/filter_criterion.h"
#include "filemanager/type_manager.h"

#include "support/run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace urdal::test {

// Four files on disk, their entries in a repository, and a type manager:
//   readme.txt  "Hello World\nsecond line\n"   types text
//   README.TXT  "HELLO\n"                      types text
//   photo.jpg   "abc"                          types image.jpeg, photo
//   Report      empty                          no type
// and user properties: readme.txt status=Draft, tag=<a file holding "root">;
// photo.jpg status=final.
class FilterFixture : public ::testing::Test {
  protected:
    FilterFixture() {
        const std::string directory = dir.path().string();
        for (const auto& [name, content] : kFiles) {
            dir.write(name, content);
            entries.push_back(repository.createEntry(name, directory, false));
            entries.back()->refresh();
        }
        types.reset(dir.write("type.ini",
                              "image \"$Ext = jpg or $Ext = png\"\n"
                              "image.jpeg \"$Ext = jpg\"\n"
                              "photo \"$Name like photo*\"\n"
                              "text \"$Ext = txt\"\n")
                        .string());
        KyxFileProperties* readme = properties.getProperties("readme.txt", true);
        readme->set("status", "Draft");
        readme->set("tag", dir.write("secret", "root\n").string());
        properties.getProperties("photo.jpg", true)->set("status", "final");
        KyxSetUserPropertyRegistry(&properties);
    }
    ~FilterFixture() override { KyxSetUserPropertyRegistry(nullptr); }

    // One character an entry, in the order above: "1" where the criterion holds.
    std::string results(const KyxFilterCriterion& criterion) const {
        std::string text;
        for (const KyxEntry* entry : entries) text += criterion.evaluate(*entry) ? '1' : '0';
        return text;
    }

    static constexpr std::pair<const char*, const char*> kFiles[] = {
        {"readme.txt", "Hello World\nsecond line\n"},
        {"README.TXT", "HELLO\n"},
        {"photo.jpg", "abc"},
        {"Report", ""},
    };

    TempDir dir;
    KyxEntryRepository repository{"filter-test"};
    KyxTypeManager types;
    KyxEntryProperty properties;
    std::vector<KyxEntry*> entries;
};

}  // namespace urdal::test
