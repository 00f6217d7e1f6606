#pragma once

#include "base/path.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

class VwOstream;

// A location that may be a local file or a resource elsewhere: scheme, host,
// path (always written with "/"), query parameters in name order, fragment.
// The scheme is KyxUrlScheme's; after it, "//" and a host up to the next "/",
// whatever it begins with, or a path of one leading "/" and no host. A port
// is never parsed (it stays in the host text); it is only carried over by
// copying, resolve and changeBase.
class KyxUrl {
  public:
    KyxUrl() = default;
    explicit KyxUrl(const std::string& text);

    void clear();

    const std::string& getScheme() const { return scheme_; }
    const std::string& getHost() const { return host_; }
    int getPort() const { return port_; }
    const KyxPath& getPath() const { return path_; }
    const std::string& getFragment() const { return fragment_; }
    void setScheme(const char* scheme);
    void setFragment(const char* fragment);
    // False, with no change, for a null pointer or an empty name.
    bool setParameter(const char* name, const char* value);
    // The value, or an empty text.
    const std::string& getParameter(const char* name) const;

    // parentOnly writes the parent path and neither parameters nor fragment;
    // ampEntity separates the parameters by "&amp;" instead of "&".
    std::string toString(bool parentOnly = false, bool withParameters = true,
                         bool ampEntity = false) const;

    // Names a file of this machine: no scheme, or "file" with no host or the
    // host "localhost", the scheme and the host in any case.
    bool isFile() const;
    // The last component's extension is that of a picture.
    bool isImage() const;
    KyxUrl getParent() const;
    // This URL when its last component has no extension, else its parent.
    KyxUrl getFolder() const;
    // Makes a URL without host absolute against the base and gives it the base's server.
    void resolve(const std::string& baseText);
    // Keeps the URL pointing at the same place when its base moves.
    bool changeBase(const KyxUrl& oldBase, const KyxUrl& newBase);
    // The path with a leading "/", without query.
    std::string getPathText() const;

  private:
    void parseParameters(const std::string& query);
    bool sameServer(const KyxUrl& other) const;
    void takeServerOf(const KyxUrl& other);

    KyxPath path_;
    std::string host_;
    std::string scheme_;
    int port_ = -1;
    std::map<std::string, std::string> parameters_;
    std::string fragment_;
};

// Compare the full texts.
bool operator==(const KyxUrl& left, const KyxUrl& right);
bool operator!=(const KyxUrl& left, const KyxUrl& right);
VwOstream& operator<<(VwOstream& os, const KyxUrl& url);

// The text before the first "?" or "#", whichever comes first; all of it when
// it holds neither.
std::string KyxStripQuery(const std::string& text);
// Blanks, colons and slashes as "%20", "%3A", "%2F".
std::string KyxPercentEncode(const char* text);
// Every byte but the unreserved ones of URLs (letters, digits, "-", ".", "_"
// and "~") as "%" and two upper-case hexadecimal digits, so that no character
// of the text can change what a URL addresses.
std::string KyxPercentEncodeComponent(std::string_view text);
// Every "%" and two hexadecimal digits, in either case, decoded; a "%" that
// no two such digits follow is copied as it is.
std::string KyxPercentDecode(const char* text);
// An absolute path as a "file:///" URL with "%", "#", "?" and blanks encoded;
// a relative path written with "/", "%", "#" and "?" encoded and blanks kept;
// a URL, a text with a scheme (KyxUrlScheme), unchanged.
std::string KyxPathToUrl(const std::string& pathText, char separator);
// The scheme of a URL, as written: a letter, then letters, digits, "+", "-"
// or ".", two characters at least, before a ":" that a "/" follows ("http" of
// "http://h/x", "file" of "file:/x"), or "file" in any case before any ":"
// ("file:x"). Empty for a path, even one that holds a colon ("C:/x", "a:b",
// "./x://y"). The one rule of every reader of URLs.
std::string KyxUrlScheme(std::string_view text);

// What a URL says of a file of this machine: its path, or why it names none.
struct KyxLocalPath {
    std::optional<std::string> path;
    // Why there is no path, to follow "Cannot read URL: ".
    std::string refusal;
};
// The file of this machine that the URL names, written with the separator (0:
// native); none for an empty text. Such a URL has no scheme, or is of the
// scheme "file" whose host is none or "localhost" (KyxUrl::isFile) and whose
// path begins with "/": a file URL of a relative path is refused by name.
// Every code of its path is decoded (KyxPercentDecode), and a raw "#" or "?"
// is part of the path: a file has neither query nor fragment. An absolute
// path loses its "." names, and each ".." name takes away the name before
// it, never going above the root. A relative reference (no scheme, no
// leading "/") gives a relative path that begins with "." or "..", as
// "./photo.jpg" of "photo.jpg". A code of "/" or of the NUL byte is refused
// by name: no file name holds either.
KyxLocalPath KyxLocalPathOfUrl(const std::string& urlText, char separator);
// The path of KyxLocalPathOfUrl, or the text unchanged when it names none.
std::string KyxUrlToPath(const std::string& urlText, char separator);

// A reference relative to a base: not empty, no scheme (KyxUrlScheme) and no
// leading "/" ("photo.jpg", "./a.png", "../a.png").
bool KyxIsRelativeReference(std::string_view text);
// The file of this machine that the URL names (KyxLocalPathOfUrl), written
// with "/", a relative reference taken from the folder: an absolute path of
// this machine, written with "/", that the reference's "." and ".." names
// walk from as they walk an absolute URL's path. None for a relative
// reference where the folder is empty.
KyxLocalPath KyxLocalPathOfUrlFrom(const std::string& urlText, const std::string& folder);
// The URL that names the file, an absolute path written with "/" without "."
// or ".." names, from the folder (the same, or empty for none): a relative
// reference that begins with "./" where the file lies below the folder, else
// a "file:///" URL; "%", "#", "?" and blanks encoded, so that
// KyxLocalPathOfUrlFrom gives the file again from that folder. A file whose
// first name reads as a drive ("/C:/x"), which a file URL names from that
// drive, is named from a folder by a relative reference with ".." names.
std::string KyxUrlOfFileFrom(const std::string& file, const std::string& folder);
