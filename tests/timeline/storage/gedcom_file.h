#pragma once

#include "gedcom_fixture.h"
#include "native_read_support.h"
#include "timeline/storage/repository.h"

#include <string>

namespace urdal::test {

// A married couple, his birth with a place, and their marriage.
inline const std::string kCouple =
    "0 HEAD\n1 SOUR URDAL\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1700\n2 PLAC Town, Land\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1720\n"
    "0 TRLR\n";

// A GEDCOM file read through the repository, as the application opens one.
struct GedcomFile {
    bool read(const std::string& text, const std::string& name = "family.ged") {
        return readPath(db.folder.write(name, text).string());
    }
    bool readPath(const std::string& path) {
        db.database().setPath(path);
        return ZuvRepository::getInstance()->read(db.database(), &progress);
    }
    bool write(const std::string& format, const std::string& path = "") {
        return ZuvRepository::getInstance()->write(db.database(), format, false, path);
    }
    std::string path() const { return db.database().getPath(); }

    GedcomDatabase db;
    CountingProgress progress;
};

}  // namespace urdal::test
