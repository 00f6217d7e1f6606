#pragma once

#include "dates/multi_lang_label.h"

#include <string>

// How a folder of one object kind is named and numbered; the two extra
// integers are kept and handed on unchanged.
class ZuvFolderDefinition {
  public:
    ZuvFolderDefinition() = default;
    ZuvFolderDefinition(const std::string& kindName, int kindCode, int extra1, int extra2)
        : kindName_(kindName), kindCode_(kindCode), extra1_(extra1), extra2_(extra2) {}

    ZuvMultiLangLabel& getNames() { return names_; }
    const ZuvMultiLangLabel& getNames() const { return names_; }
    const std::string& getKindName() const { return kindName_; }
    int getKindCode() const { return kindCode_; }
    int getExtra1() const { return extra1_; }
    int getExtra2() const { return extra2_; }

  private:
    ZuvMultiLangLabel names_;
    std::string kindName_;
    int kindCode_ = 0;
    int extra1_ = -1;
    int extra2_ = -1;
};
