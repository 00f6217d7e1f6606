#include "base/regex.h"

#include "base/output_stream.h"

#include <cstring>

KyxRegexElement* KyxRegexLiteral::clone() const { return new KyxRegexLiteral(text_); }

bool KyxRegexLiteral::match(const std::string& text, unsigned& position) const {
    if (text.compare(position, text_.size(), text_) != 0) return false;
    position += text_.size();
    return true;
}

std::ostream& KyxRegexLiteral::print(std::ostream& os) const { return os << "=(" << text_ << ")"; }

KyxRegexElement* KyxRegexOneAny::clone() const { return new KyxRegexOneAny; }

bool KyxRegexOneAny::match(const std::string& text, unsigned& position) const {
    if (position >= text.size()) return false;
    // Texts are UTF-8: the character's first byte and the continuation bytes
    // (10xxxxxx) after it, at most three, as no character takes more.
    const unsigned end = position + 4;
    ++position;
    while (position < text.size() && position < end &&
           (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) {
        ++position;
    }
    return true;
}

std::ostream& KyxRegexOneAny::print(std::ostream& os) const { return os << "one any"; }

KyxRegexElement* KyxRegexManyAnyUntil::clone() const {
    return new KyxRegexManyAnyUntil(terminator_);
}

bool KyxRegexManyAnyUntil::match(const std::string& text, unsigned& position) const {
    const size_t found = terminator_.empty() ? std::string::npos : text.find(terminator_, position);
    position = found == std::string::npos ? text.size() : found;
    return true;
}

std::ostream& KyxRegexManyAnyUntil::print(std::ostream& os) const {
    return os << "many any until '" << terminator_ << "'";
}

bool KyxIsRegexSpecial(char c) { return c != '\0' && std::strchr("$*.^", c) != nullptr; }

namespace {

void reportBadExpression(const std::string& message) {
    VwFileLine(vwerr(), __FILE__, __LINE__) << message << vwendl;
}

// A run of plain characters from `from` up to the next special one; a
// backslash takes the character after it, whatever it is, and is dropped.
struct LiteralRun {
    std::string text;
    size_t end;
    bool loneBackslash;
};

LiteralRun readLiteral(const std::string& expression, size_t from) {
    LiteralRun run{{}, from, false};
    while (run.end < expression.size() && !KyxIsRegexSpecial(expression[run.end])) {
        if (expression[run.end] == '\\') {
            if (++run.end == expression.size()) {
                run.loneBackslash = true;
                break;
            }
        }
        run.text += expression[run.end++];
    }
    return run;
}

void reportLoneBackslash(const std::string& expression) {
    reportBadExpression("Lonely \\ character in: " + expression + " expression.");
}

// Where a ".*" run ending before `next` must stop: at the literal text that the next elements match
// first. Taking all of it, escaped dots included, lets "\.tar\.gz" stop where the whole suffix is.
std::string terminatorAt(const std::string& expression, size_t next) {
    if (next == expression.size() || KyxIsRegexSpecial(expression[next])) return {};
    if (expression[next] != '\\') return readLiteral(expression, next).text;
    const char escaped = expression[next + 1];
    if (escaped == '.') {
        // Appended: a literal put before a temporary string trips a false
        // -Wrestrict warning of GCC 12.
        std::string text = ".";
        text += readLiteral(expression, next + 2).text;
        return text;
    }
    if (KyxIsRegexSpecial(escaped)) return {};
    return readLiteral(expression, next + 1).text;
}

class Compiler {
  public:
    Compiler(KyxRegex& regex, std::string expression)
        : regex_(regex), expression_(std::move(expression)) {}

    int run() {
        while (index_ < expression_.size()) {
            switch (expression_[index_]) {
                case '^':
                    if (!anchorStart()) return 2;
                    break;
                case '$':
                    anchorEnd();
                    break;
                case '.':
                    anyCharacters();
                    break;
                case '*':  // a star after no dot stands for nothing
                    ++index_;
                    break;
                default:
                    literal();
            }
        }
        return 0;
    }

  private:
    bool anchorStart() {
        if (index_ != 0) {
            reportBadExpression("Bad RE \"" + expression_ + "\": Bad ^ location.");
            return false;
        }
        ++index_;
        return true;
    }

    void anchorEnd() {
        if (index_ + 1 != expression_.size()) {
            reportBadExpression("Bad RE \"" + expression_ + "\": Bad $ location.");
        }
        ++index_;
    }

    void anyCharacters() {
        if (index_ + 1 == expression_.size() || expression_[index_ + 1] != '*') {
            add(new KyxRegexOneAny);
            ++index_;
            return;
        }
        size_t next = index_ + 2;
        while (next < expression_.size() &&
               (expression_[next] == '.' || expression_[next] == '*')) {
            ++next;
        }
        add(new KyxRegexManyAnyUntil(terminatorAt(expression_, next)));
        index_ = resumeAfterAnyRun(next);
    }

    // The walk goes on at what follows a ".*" run; an escaped character
    // there is compiled as a plain one.
    size_t resumeAfterAnyRun(size_t next) const {
        if (next == expression_.size() || expression_[next] != '\\') return next;
        if (next + 1 < expression_.size()) return next + 1;
        reportLoneBackslash(expression_);
        return expression_.size();
    }

    void literal() {
        const LiteralRun run = readLiteral(expression_, index_);
        if (run.loneBackslash) reportLoneBackslash(expression_);
        add(new KyxRegexLiteral(run.text));
        index_ = run.end;
    }

    void add(KyxRegexElement* element) { regex_.elements.emplace_back(element); }

    KyxRegex& regex_;
    std::string expression_;
    size_t index_ = 0;
};

}  // namespace

int KyxRegComp(KyxRegex* expression, const char* text) {
    if (!expression || !text) return 1;
    return Compiler(*expression, text).run();
}

int KyxRegExec(const KyxRegex* expression, const char* text) {
    return text ? KyxRegExec(expression, std::string(text)) : 1;
}

int KyxRegExec(const KyxRegex* expression, const std::string& text) {
    if (!expression) return 1;
    unsigned position = 0;
    for (const auto& element : expression->elements) {
        if (!element->match(text, position)) return 1;
    }
    return position == text.size() ? 0 : 1;
}

int KyxRegFree(KyxRegex* expression) {
    if (!expression) return 1;
    expression->elements.clear();
    return 0;
}
