/*
 * Wraps localtime_r and std::this_thread::sleep_for for the rest of the system.
 */
#include "base/time_and_sleep.h"

#include <chrono>
#include <thread>

std::tm* KyxLocalTime(const std::time_t* time, std::tm* result) {
    if (!time || !result) return nullptr;
    std::tm local;
    // Converting into a local copy first leaves the caller's record untouched on failure.
    if (!localtime_r(time, &local)) return nullptr;
    *result = local;
    return result;
}

void KyxSleep(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

void KyxSleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
