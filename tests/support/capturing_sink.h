#pragma once

#include "base/message_sink.h"
#include "base/text_transcoding.h"

#include <deque>
#include <string>
#include <vector>

namespace urdal::test {

// Stands for the user while it lives, installed as the message sink and the
// one before put back at its end: keeps every message, all in order and
// each kind apart, and every question, a wide one in UTF-8, and answers the
// questions from a queue (answer), then as it was made to (no by default).
class CapturingSink : public VwMessageSink {
  public:
    explicit CapturingSink(bool answer = false)
        : previous_(VwSetMessageSink(this)), otherwise_(answer) {}
    ~CapturingSink() override { VwSetMessageSink(previous_); }
    CapturingSink(const CapturingSink&) = delete;
    CapturingSink& operator=(const CapturingSink&) = delete;

    // The answer to the first question that the earlier ones do not answer.
    void answer(bool yes) { answers_.push_back(yes); }

    void info(const std::string& message, int) override { messages.push_back(message); }
    void warning(const std::string& message, int) override {
        messages.push_back(message);
        warnings.push_back(message);
    }
    void error(const std::string& message, int) override {
        messages.push_back(message);
        errors.push_back(message);
    }
    bool ask(const std::wstring& question, int, const char*, int) override {
        return ask(VwWideToLocal(question), 0);
    }
    bool ask(const std::wstring& question, int) override { return ask(VwWideToLocal(question), 0); }
    bool ask(const std::string& question, int) override {
        questions.push_back(question);
        if (answers_.empty()) return otherwise_;
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

    // Every information, warning and error, in the order given.
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<std::string> questions;

  private:
    VwMessageSink* previous_;
    std::deque<bool> answers_;
    bool otherwise_;
};

}  // namespace urdal::test
