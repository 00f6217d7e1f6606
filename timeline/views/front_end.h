#pragma once

// What the front end that drives the timeline hands to it. The system has no
// user interface of its own: these interfaces are implemented outside, and the
// system only calls them. The order of the operations is the order of their
// slots, which the front end relies on; unused slots stay as harmless defaults.
// Questions to the user go through the message sink (base/message_sink.h) and
// network fetches through the internet session (internet_session.h).

#include "timeline/views/internet_session.h"

#include <string>

class ZuvOVCache;

// Told how a long read goes, and asked whether the user wants it stopped.
class ZuvProgress {
  public:
    virtual ~ZuvProgress() = default;

    // One more item of the database with that id was read.
    virtual void step(int dbid, int value) = 0;
    // The read is over, whether it succeeded or not.
    virtual void finished() = 0;
    // Not called by the system.
    virtual void reserved() {}
    virtual bool isCancelled() = 0;

  protected:
    ZuvProgress() = default;
    ZuvProgress(const ZuvProgress&) = default;
    ZuvProgress& operator=(const ZuvProgress&) = default;
};

// Opens the databases and shows the event views that an activated workspace
// lists.
class ZuvWorkspaceFrontEnd {
  public:
    virtual ~ZuvWorkspaceFrontEnd() = default;

    virtual void begin() = 0;
    // Answers the id under which the database is now open, 0 when it was not.
    virtual int openDatabase(const std::string& path, int zero, int* status, bool unloaded) = 0;
    virtual void setActiveDatabase(const int& dbid) = 0;
    // Not called by the system.
    virtual void reserved() {}
    virtual void openEventView(ZuvOVCache* cache) = 0;

  protected:
    ZuvWorkspaceFrontEnd() = default;
    ZuvWorkspaceFrontEnd(const ZuvWorkspaceFrontEnd&) = default;
    ZuvWorkspaceFrontEnd& operator=(const ZuvWorkspaceFrontEnd&) = default;
};
