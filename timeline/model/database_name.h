#pragma once

#include <string>

// A database's unique name as references carry it: a handle on the one copy
// of the text that the whole process keeps. Handles of equal texts are equal,
// so that comparing two costs no string comparison, and copying one costs no
// allocation however long the name. Texts are kept until the process ends
// (there are as many as database names ever met), so the text a handle gives
// stays valid for as long as anything holds the handle. Safe to make from any
// thread.
class ZuvDatabaseName {
  public:
    // The empty name.
    ZuvDatabaseName() = default;
    explicit ZuvDatabaseName(const std::string& text);

    const std::string& get() const { return *text_; }
    bool empty() const { return text_->empty(); }

    bool operator==(const ZuvDatabaseName& other) const { return text_ == other.text_; }

  private:
    inline static const std::string kEmpty;

    const std::string* text_ = &kEmpty;
};
