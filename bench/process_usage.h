#pragma once

#include "stopwatch.h"

#include <cstdio>

#include <sys/resource.h>

// What the benchmark process has used so far: processor time (user and
// system, every thread) and peak memory.

inline double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000.0 +
               static_cast<double>(time.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

inline long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the step and prints "<label> <wall ms> <processor ms>".
template <typename Step>
void timed(const char* label, Step step) {
    const double processorStart = processorMilliseconds();
    const auto start = BenchClock::now();
    step();
    const double wall = millisecondsSince(start);
    std::printf("%s %.1f %.1f\n", label, wall, processorMilliseconds() - processorStart);
}
