#pragma once

#include <string>

// Replaces the file at `path` by `content` so that a failure never leaves a
// half-written file: the content goes to a new file beside it, which is
// flushed to disk and checked, then renamed over the old one (whose
// permissions it takes). On failure the old file stays as it was, the new one
// is removed, and the answer is false.
bool VwReplaceFileContent(const std::string& path, const std::string& content);
