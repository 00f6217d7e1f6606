#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

// The command line of a benchmark's program, read against its usage. What
// would run nothing or something else than asked (a count that is not a
// whole number, or below its least; a word or an option the program does
// not know, --help included; an argument missing or one too many) ends the
// program with its usage, the reason and exit status 2 before it does
// anything, as bench/whole_number.sh ends a script: no item at all makes no
// figure, which would be blamed on the program, and a check over no seed
// passes whatever the code does. Standard headers only, so that the
// programs that link nothing of ours read their arguments the same way.
class BenchArguments {
  public:
    // `usage` is the program's name and its arguments; between `least` and
    // `most` of them must be given.
    BenchArguments(int argc, char** argv, std::string usage, int least, int most)
        : argc_(argc), argv_(argv), usage_(std::move(usage)) {
        requireCount(least, most);
    }

    // Where one form of the arguments needs a count of its own.
    void requireCount(int least, int most) const {
        const int given = count();
        if (given >= least && given <= most) return;
        refuse("takes " + std::to_string(least) +
               (most == least ? "" : " to " + std::to_string(most)) + " arguments, not " +
               std::to_string(given));
    }
    int count() const { return argc_ - 1; }
    // The program's name, as its usage gives it.
    std::string program() const { return usage_.substr(0, usage_.find(' ')); }

    // The argument at `index` (the first is 1; the count says it is there),
    // a path or a text: one that begins with "-" is an option, which no
    // program here takes.
    const char* operand(int index, const char* name) const {
        const char* text = argv_[index];
        if (text[0] == '-' || text[0] == '\0') refuse(quoted(name, "a path or a name", text));
        return text;
    }

    // Which of the words the argument at `index` is, counted from 0.
    int word(int index, const char* name, std::initializer_list<std::string_view> words) const {
        int which = 0;
        std::string list;
        for (const std::string_view known : words) {
            if (known == argv_[index]) return which;
            if (which++ > 0) list += '|';
            list += known;
        }
        refuse(quoted(name, "one of " + list, argv_[index]));
    }

    // The argument at `index` as a whole number from `least` to `most`, or
    // `fallback` when the arguments end before it.
    template <typename Number>
    Number wholeNumber(int index, const char* name, Number fallback, Number least = 1,
                       Number most = std::numeric_limits<Number>::max()) const {
        if (index > count()) return fallback;
        const std::string_view text = argv_[index];
        const std::string from = "a whole number from " + std::to_string(least);
        const std::string fromTo = from + " to " + std::to_string(most);
        Number value = 0;
        for (const char digit : text) {
            if (digit < '0' || digit > '9') refuse(quoted(name, from, text));
            const Number next = static_cast<Number>(digit - '0');
            if (next > most || value > (most - next) / 10) refuse(quoted(name, fromTo, text));
            value = static_cast<Number>(value * 10 + next);
        }
        if (text.empty() || value < least) refuse(quoted(name, from, text));
        return value;
    }

    // Ends the program with its usage and why, exit status 2.
    [[noreturn]] void refuse(const std::string& why) const {
        std::fprintf(stderr, "usage: %s\n%s\n", usage_.c_str(), why.c_str());
        std::exit(2);
    }

  private:
    static std::string quoted(const char* name, const std::string& expected,
                              std::string_view text) {
        return std::string(name) + ": " + expected + ", not \"" + std::string(text) + "\"";
    }

    int argc_;
    char** argv_;
    std::string usage_;
};
