// The console reporter the benchmarks print their ratios from: it keeps each
// benchmark's CPU time per iteration (milliseconds) by name as the runs come.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0) perIter[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first benchmark whose name starts with `name` (0: none ran).
  double get(const char* name) const {
    for (const auto& [k, v] : perIter)
      if (k.rfind(name, 0) == 0) return v;
    return 0;
  }
};
