#pragma once
// Goal lines for benchmarks: each benchmark program measures both sides of a
// ratio in the same run (the machines are shared and noisy) and prints
//     goal-name: measured (goal ≤ N)
// through bench::reportGoal after the benchmarks ran.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Collects the real time per iteration of every benchmark by name, while
// still printing the usual console table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: in a log file their codes would stand
    // before the goal lines and hide them from bench.sh.
    CollectingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            m_seconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                m_counters[run.benchmark_name() + "/" + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration; a negative value when the benchmark did not run.
    double seconds(const std::string& name) const
    {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? -1.0 : it->second;
    }
    double counter(const std::string& benchmark, const std::string& counter) const
    {
        auto it = m_counters.find(benchmark + "/" + counter);
        return it == m_counters.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_counters;
};

inline void reportGoal(const char* goal, double measured, double limit)
{
    if (measured < 0)
        std::printf("%s: not measured (goal \u2264 %g)\n", goal, limit);
    else
        std::printf("%s: %.2f (goal \u2264 %g)\n", goal, measured, limit);
    std::fflush(stdout);
}

inline double ratio(double a, double b)
{
    return (a < 0 || b <= 0) ? -1.0 : a / b;
}

// For sides measured in turns: the median of their pairs' ratios leaves out
// the pairs a neighbour's burst of work disturbed.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}

template <typename Work>
double wallSeconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two sides timed in turns, which side goes first alternating so that order
// gives neither an advantage: the same machine load and cache warmth reach
// both. Reports each side's median time (µs) and the median of the ratios
// first ÷ second.
class InTurns {
public:
    template <typename First, typename Second>
    void pair(First&& first, Second&& second)
    {
        const bool firstGoesFirst = m_firstTimes.size() % 2 == 0;
        double firstSeconds = 0;
        if (firstGoesFirst) firstSeconds = wallSeconds(first);
        const double secondSeconds = wallSeconds(second);
        if (!firstGoesFirst) firstSeconds = wallSeconds(first);
        m_firstTimes.push_back(firstSeconds);
        m_secondTimes.push_back(secondSeconds);
        m_ratios.push_back(firstSeconds / secondSeconds);
    }
    void report(benchmark::State& state, const std::string& firstName, const std::string& secondName) const
    {
        state.counters[firstName + "_us"] = median(m_firstTimes) * 1e6;
        state.counters[secondName + "_us"] = median(m_secondTimes) * 1e6;
        state.counters["ratio"] = median(m_ratios);
    }

private:
    std::vector<double> m_firstTimes, m_secondTimes, m_ratios;
};

// Runs the registered benchmarks with a collecting reporter and hands it to
// the caller to print goal lines.
template <typename PrintGoals>
int runWithGoals(int argc, char** argv, PrintGoals printGoals)
{
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printGoals(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
