/*
 * Keeps user properties per file name in memory and writes or reads them as a text of tokens. A
 * bare "#" token opens a file's section, then name and value tokens alternate until the next
 * section. Saving rebuilds the whole text and writes it through VwWriteFileSafely; loading merges
 * what it reads into what is held.
 */
#include "filemanager/entry_property.h"

#include "base/environ.h"
#include "base/output_stream.h"
#include "base/quoted_text.h"
#include "base/safe_file.h"
#include "base/trace_scope.h"

#include <fstream>

namespace {

const char* const kSectionMark = "#";

// A property named like the section mark is quoted, so that it is not one.
std::string nameForFile(const std::string& name) {
    return name == kSectionMark ? VwQuoteForFile(name) : VwTokenForFile(name);
}

}  // namespace

void KyxFileProperties::set(const std::string& name, const std::string& value) {
    // Replaces any property of that name, unlike add, which keeps the one held.
    properties_[name] = KyxProperty(name, value);
}

void KyxFileProperties::add(const KyxProperty& property) {
    // On a duplicate name, emplace leaves the held property in place; only the message follows.
    if (!properties_.emplace(property.getName(), property).second) {
        VwFileLine(vwerr(), __FILE__, __LINE__)
            << "The given property already exist: [" << property << "]" << vwendl;
    }
}

void KyxFileProperties::remove(const std::string& name) { properties_.erase(name); }

const KyxProperty* KyxFileProperties::get(const std::string& name) const {
    const auto found = properties_.find(name);
    return found == properties_.end() ? nullptr : &found->second;
}

void KyxFileProperties::list(std::list<KyxProperty>& properties) const {
    properties.clear();
    for (const auto& [name, property] : properties_) properties.push_back(property);
}

KyxFileProperties* KyxEntryProperty::getProperties(const std::string& fileName, bool create) {
    if (fileName.empty()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "The given file name is empty." << vwendl;
        return nullptr;
    }
    const auto found = files_.find(fileName);
    if (found != files_.end()) return found->second.get();
    if (!create) return nullptr;
    // Each file's properties live behind unique_ptr in a map, so the pointer handed out stays
    // valid until remove or clear drops that file.
    return files_.emplace(fileName, std::make_unique<KyxFileProperties>()).first->second.get();
}

void KyxEntryProperty::remove(const std::string& fileName) { files_.erase(fileName); }

void KyxEntryProperty::save(const std::string& name) const {
    const std::string path = KyxEnviron::getPropertyFileName(name);
    std::string content;
    for (const auto& [fileName, properties] : files_) {
        // Map order puts file names, and the property names in each section, out sorted.
        content += std::string(kSectionMark) + " " + VwTokenForFile(fileName) + "\n";
        for (const auto& [propertyName, property] : properties->properties_) {
            content += nameForFile(propertyName) + " " + VwTokenForFile(property.getValue()) + "\n";
        }
    }
    if (!VwWriteFileSafely(path, content)) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot open file: " << path << vwendl;
    }
}

void KyxEntryProperty::load(const std::string& name) {
    VwTraceScope trace("KyxEntryProperty::load", __FILE__, __LINE__, VwLevelApp0);
    VwFileLine(vwout(), __FILE__, __LINE__) << "pfile_name=\"" << name << "\" " << vwendl;
    const std::string path = KyxEnviron::getPropertyFileName(name);
    std::ifstream file(path);
    if (file.bad()) {
        VwFileLine(vwerr(), __FILE__, __LINE__) << "Cannot open file: " << path << vwendl;
        return;
    }
    KyxFileProperties* current = nullptr;
    std::string word;
    bool quoted = false;
    // quoted tells a quoted "#", which is a property name, from the bare section mark.
    while (VwReadFileToken(file, word, &quoted)) {
        if (word == kSectionMark && !quoted) {
            std::string fileName;
            // The next token is the file name; an empty one makes getProperties refuse it, so the
            // properties that follow are skipped until the next section.
            VwReadFileToken(file, fileName);
            current = getProperties(fileName, true);
            if (!current) {
                VwFileLine(vwerr(), __FILE__, __LINE__)
                    << "Cannot create a property manager for file: " << fileName << vwendl;
            }
            continue;
        }
        std::string value;
        // Every token that is not a mark is a name followed by its value, read as a pair even when
        // the pair is skipped.
        VwReadFileToken(file, value);
        if (!current) {
            VwFileLine(vwerr(), __FILE__, __LINE__)
                << "Skip line: " << word << " " << value << vwendl;
        } else if (!word.empty()) {
            current->set(word, value);
        }
    }
}
