#pragma once

#include <string>

// Everything the system tells or asks its user goes through the current sink,
// so that an application with its own interface receives every message.
class VwMessageSink {
  public:
    virtual ~VwMessageSink() = default;
    virtual void info(const std::string& message, int code) = 0;
    virtual void warning(const std::string& message, int code) = 0;
    virtual void error(const std::string& message, int code) = 0;
    virtual bool ask(const std::wstring& question, int code, const char* detail, int flags) = 0;
    virtual bool ask(const std::wstring& question, int code) = 0;
    virtual bool ask(const std::string& question, int code) = 0;
    virtual void hook(int) {}
};

// The default sink: messages on the standard streams, answers from standard input.
class VwConsoleMessageSink : public VwMessageSink {
  public:
    void info(const std::string& message, int code) override;
    void warning(const std::string& message, int code) override;
    void error(const std::string& message, int code) override;
    bool ask(const std::wstring& question, int code, const char* detail, int flags) override;
    bool ask(const std::wstring& question, int code) override;
    bool ask(const std::string& question, int code) override;
};

// The current sink, never null: the console sink unless another was installed.
VwMessageSink* VwGetMessageSink();

// Installs a sink (the caller keeps ownership) and answers the previous one,
// null when none had been asked for or installed yet.
VwMessageSink* VwSetMessageSink(VwMessageSink* sink);
