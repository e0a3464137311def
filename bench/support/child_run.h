// Runs a benchmark's work in a forked child so that its peak memory is its own, and brings its
// figures back: wall and processor time and memory growth over the span the work marks with
// Start and Stop, plus counts the work fills in.
#pragma once

#include <functional>
#include <vector>

struct BenchFigures {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time: the machine may be shared
    long long peakKb = 0;  // VmHWM at Stop
    long long grownKb = 0; // VmHWM at Stop minus VmRSS at Start
    long long count = 0;   // what the work counts: cells, bytes
    long long bytes = 0;   // what the work holds by its own count (0: not counted)
    unsigned long long hash = 0;

    // Resets the peak and starts the clocks; the work calls it after its unmeasured set-up.
    void Start();
    void Stop();

private:
    double m_wall0 = 0;
    double m_cpu0 = 0;
    long long m_rss0 = 0;
};

// Calls work in a child process; without Start and Stop the whole call is measured.
BenchFigures RunInChild(const std::function<void(BenchFigures&)>& work);

// The run of median wall time, whole: its processor time and memory belong with its wall time.
BenchFigures MedianRun(std::vector<BenchFigures> runs);

// FNV-1a over UTF-16 units: both sides of a comparison hash what they made.
unsigned long long HashUnits(const char16_t* text, unsigned long long n);
