// What the benchmarks share: the console reporter they read their times
// from, and the report of each measured ratio against the project's goal.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's CPU time per iteration (milliseconds) by name as the
// runs come.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0 && !r.error_occurred) perIter[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first benchmark whose name starts with `name` (0: none ran).
  double get(const char* name) const {
    for (const auto& [k, v] : perIter)
      if (k.rfind(name, 0) == 0) return v;
    return 0;
  }
};

// One of the project's goals: a measured value (a ratio, or a time where the
// goal is one) against its bound, "<=" or ">=". A value of 0 or less means
// the benchmark did not measure it. The line is printed, and appended to the
// file named by GW_BENCH_GOALS (as name, value, goal and verdict separated by
// tabs), from which `./dev bench` prints its closing summary.
inline void ReportGoal(const std::string& name, double value, const char* op, double bound,
                       const std::string& unit = "x") {
  const bool measured = value > 0;
  const bool met = measured && (op[0] == '<' ? value <= bound : value >= bound);
  char valueText[64], goalText[64];
  if (measured) std::snprintf(valueText, sizeof valueText, "%.3g%s", value, unit.c_str());
  else std::snprintf(valueText, sizeof valueText, "-");
  std::snprintf(goalText, sizeof goalText, "%s %.3g%s", op, bound, unit.c_str());
  const char* verdict = !measured ? "not measured" : met ? "met" : "missed";
  std::printf("goal: %s: %s (goal %s): %s\n", name.c_str(), valueText, goalText, verdict);
  if (const char* file = std::getenv("GW_BENCH_GOALS")) {
    if (FILE* f = std::fopen(file, "a")) {
      std::fprintf(f, "%s\t%s\t%s\t%s\n", name.c_str(), valueText, goalText, verdict);
      std::fclose(f);
    }
  }
}
