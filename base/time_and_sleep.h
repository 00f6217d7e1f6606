#pragma once

#include <ctime>

// The broken-down local time of a time in seconds, stored in the caller's record.
// Answers that record, or null (the record untouched) when the time cannot be
// converted. Safe to call from several threads at once.
std::tm* KyxLocalTime(const std::time_t* time, std::tm* result);

// Suspend the calling thread for that many seconds, or milliseconds.
void KyxSleep(int seconds);
void KyxSleepMs(int milliseconds);
