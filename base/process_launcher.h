#pragma once

#include <string>

// Starts a program from an argument vector (ended by a null entry) without a
// shell: every argument reaches the program unchanged, blanks and quotes
// included. The first argument names the program, with or without enclosing
// double quotes; a name without "/" is looked up on the search path, never in
// the current directory. Answers true when the program was started.
//
// A blocking launch waits until the program has ended, its standard output
// written to the log file (created or emptied; when the name is not empty). A
// launch that does not block returns at once, leaves the log file alone and
// the program is reaped in the background when it ends.
bool KyxCreateProcess(const char* const* argv, bool blocking, const std::string& logFileName);
