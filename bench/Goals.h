#pragma once
// Goal lines for benchmarks: each benchmark program measures both sides of a
// ratio in the same run (the machines are shared and noisy) and prints
//     goal-name: measured (goal ≤ N)
// through bench::reportGoal after the benchmarks ran.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <map>
#include <string>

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
