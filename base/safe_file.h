#pragma once

#include <string>
#include <string_view>

// A file written to a new file beside the path, flushed to disk and only then
// renamed over the path by commit(), so that a failure at any step, or a
// writer that ends without committing, leaves the previous file as it was.
// A path that names anything but a regular file (a device, a pipe, a folder)
// is refused. Failures are reported to the user-message sink once, and every
// later call then answers false.
class VwSafeFileWriter {
  public:
    explicit VwSafeFileWriter(const std::string& path);
    // Removes the new file unless it was committed.
    ~VwSafeFileWriter();
    VwSafeFileWriter(const VwSafeFileWriter&) = delete;
    VwSafeFileWriter& operator=(const VwSafeFileWriter&) = delete;

    // False once a step has failed, and once the file is committed.
    bool isGood() const { return descriptor_ >= 0; }
    bool write(std::string_view content);
    // Flushes, closes and renames the new file over the path.
    bool commit();

  private:
    bool fail(const char* step);

    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
};

// Writes the whole content through a VwSafeFileWriter; true on success.
bool VwWriteFileSafely(const std::string& path, const std::string& content);
