#pragma once

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

namespace zarnms::test {

/// Prints the usual table, and after it how many times longer one benchmark took than another in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        /// The beginnings of the two names, such as "PlainLoop/350000/".
        std::string slower;
        std::string faster;
        std::string meaning;
    };

    void Add(Ratio ratio) { ratios.push_back(std::move(ratio)); }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : ratios) {
            const double slower = TimeOf(ratio.slower);
            const double faster = TimeOf(ratio.faster);
            if (slower > 0 && faster > 0)
                fmt::print("{:>7.2f}  {} ({} / {})\n", slower / faster, ratio.meaning, ratio.slower, ratio.faster);
        }
    }

private:
    double TimeOf(const std::string& beginning) const {
        for (const auto& [name, time] : times) {
            if (name.starts_with(beginning))
                return time;
        }
        return 0;
    }

    std::vector<Ratio> ratios;
    std::map<std::string, double> times;
};

}  // namespace zarnms::test
