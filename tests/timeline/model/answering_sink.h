/*
 * Test double for the global message sink. Constructing it installs it through VwSetMessageSink
 * and keeps the sink it replaced; destruction puts that sink back, so nested sinks unwind in scope
 * order. Warnings, errors and every question asked are kept in public vectors. Queued answers are
 * used up in order by ask.
 */
#pragma once

#include "base/message_sink.h"

#include <deque>
#include <string>
#include <vector>

namespace urdal::test {

// Stands for the user while it lives: records every message and question,
// and answers the questions from a queue (no, once the queue is empty).
class AnsweringSink : public VwMessageSink {
  public:
    AnsweringSink() : previous_(VwSetMessageSink(this)) {}
    ~AnsweringSink() override { VwSetMessageSink(previous_); }
    AnsweringSink(const AnsweringSink&) = delete;
    AnsweringSink& operator=(const AnsweringSink&) = delete;

    void answer(bool yes) { answers_.push_back(yes); }

    void info(const std::string&, int) override {}
    void warning(const std::string& message, int) override { warnings.push_back(message); }
    void error(const std::string& message, int) override { errors.push_back(message); }
    // Both wide-string overloads narrow each character by plain conversion and forward to the
    // narrow ask, so every question lands in one list and draws from one queue.
    bool ask(const std::wstring& question, int, const char*, int) override {
        return ask(std::string(question.begin(), question.end()), 0);
    }
    bool ask(const std::wstring& question, int) override {
        return ask(std::string(question.begin(), question.end()), 0);
    }
    bool ask(const std::string& question, int) override {
        questions.push_back(question);
        if (answers_.empty()) return false;
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<std::string> questions;

  private:
    VwMessageSink* previous_;
    std::deque<bool> answers_;
};

}  // namespace urdal::test
