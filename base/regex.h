#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// One element of a compiled pattern. Elements match forward from a position
// and never backtrack.
class KyxRegexElement {
  public:
    virtual ~KyxRegexElement() = default;
    virtual KyxRegexElement* clone() const = 0;
    // Moves `position` past what the element takes; false when it does not match there.
    virtual bool match(const std::string& text, unsigned& position) const = 0;
    virtual std::ostream& print(std::ostream& os) const = 0;
};

// A fixed text, compared byte by byte.
class KyxRegexLiteral : public KyxRegexElement {
  public:
    explicit KyxRegexLiteral(std::string text) : text_(std::move(text)) {}
    KyxRegexElement* clone() const override;
    bool match(const std::string& text, unsigned& position) const override;
    std::ostream& print(std::ostream& os) const override;

  private:
    std::string text_;
};

// Exactly one character of any kind: one UTF-8 sequence, or one byte that
// begins none.
class KyxRegexOneAny : public KyxRegexElement {
  public:
    KyxRegexElement* clone() const override;
    bool match(const std::string& text, unsigned& position) const override;
    std::ostream& print(std::ostream& os) const override;
};

// Any characters up to the first place where the terminator begins, or up to
// the end; an empty terminator runs to the end.
class KyxRegexManyAnyUntil : public KyxRegexElement {
  public:
    explicit KyxRegexManyAnyUntil(std::string terminator) : terminator_(std::move(terminator)) {}
    KyxRegexElement* clone() const override;
    bool match(const std::string& text, unsigned& position) const override;
    std::ostream& print(std::ostream& os) const override;

  private:
    std::string terminator_;
};

// A compiled expression: its elements in order.
struct KyxRegex {
    std::vector<std::unique_ptr<KyxRegexElement>> elements;
};

bool KyxIsRegexSpecial(char c);

// Appends the elements of `text` to `expression`: 0 on success, 1 for a null
// pointer, 2 for a "^" elsewhere than at the start.
int KyxRegComp(KyxRegex* expression, const char* text);
// 0 when the whole text matches, 1 otherwise or for a null expression.
int KyxRegExec(const KyxRegex* expression, const char* text);
// The same for a text held in a string, which is not copied.
int KyxRegExec(const KyxRegex* expression, const std::string& text);
// Deletes the elements: 0, or 1 for a null expression.
int KyxRegFree(KyxRegex* expression);
