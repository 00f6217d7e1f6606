#pragma once

#include <string>

// Reaches resources on the network for the timeline; the front end supplies
// it, so that the system itself never opens a connection.
class ZuvInternetSession {
  public:
    virtual ~ZuvInternetSession() = default;

    // Makes the resource of the URL a local file and answers that file's
    // name; with an empty target the session chooses where the file goes.
    virtual std::string fetch(const std::string& url, const std::string& target, int flags) = 0;

  protected:
    ZuvInternetSession() = default;
    ZuvInternetSession(const ZuvInternetSession&) = default;
    ZuvInternetSession& operator=(const ZuvInternetSession&) = default;
};
