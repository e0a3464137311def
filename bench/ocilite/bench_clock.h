// The clocks the ocilite benchmarks read: wall time and processor time (user + system, the
// fairer figure on a shared machine), and the median of a few runs of both.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double processor_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto secs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return secs(u.ru_utime) + secs(u.ru_stime);
}

// Wall and processor seconds of one run.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Timing elapsed() const { return {seconds_since(wall_), processor_seconds() - cpu_}; }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double cpu_ = processor_seconds();
};

// The median of a few runs' seconds.
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each figure's own median: the wall median and the processor median may come from other runs.
inline Timing median(const std::vector<Timing>& runs)
{
    auto mid = [&](double Timing::*field) {
        std::vector<double> v;
        for (const Timing& t : runs)
            v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {mid(&Timing::wall), mid(&Timing::cpu)};
}
