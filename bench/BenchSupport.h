// What the benchmarks share: the platform started once per program, and wall-clock seconds.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/file.h"
#include "platform/backend/platform.h"

namespace bench {

// Starts the platform off-screen on the first call; later calls find it running.
inline void StartPlatformOnce() {
    static const bool started = [] {
        backend::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
        static char name[] = "zelmor-bench";
        static char* argv[] = {name, nullptr};
        return backend::StartPlatform(1, argv);
    }();
    if (!started)
        std::abort();
}

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The wall-clock seconds one call takes.
template <class Call> double SecondsOf(Call&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return SecondsSince(start);
}

// A ratio that has a bound, as printed beside its times: "ratio 1.80 (bound 2)". When ZELMOR_BENCH_RESULTS
// names a file (`make bench` sets it), the figure is also appended to it as "figure<TAB>ratio<TAB>bound", so
// the whole run can end with one line saying which figures are over their bounds.
inline std::string Bounded(const std::string& figure, double ratio, double bound) {
    if (const char* results = std::getenv("ZELMOR_BENCH_RESULTS"); results && *results) {
        if (std::FILE* file = std::fopen(results, "a")) {
            std::fprintf(file, "%s\t%.3f\t%g\n", figure.c_str(), ratio, bound);
            std::fclose(file);
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "ratio %5.2f (bound %g)", ratio, bound);
    return text;
}

// A bounded figure on a line of its own, for the benchmarks whose times are reported as counters.
inline void ReportBounded(const std::string& figure, double ratio, double bound) {
    std::printf("%-72s %s\n", figure.c_str(), Bounded(figure, ratio, bound).c_str());
}

// A ratio printed for scale, with no bound: "ratio 14.20 (no bound)". It tells more of the machine than of
// the code, so it is neither within nor over anything and stays out of the results file.
inline void ReportUnbounded(const std::string& figure, double ratio) {
    std::printf("%-72s ratio %5.2f (no bound)\n", figure.c_str(), ratio);
}

} // namespace bench
