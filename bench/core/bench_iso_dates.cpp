// ISO text writing and reading of a million date-times, beside QDateTime doing the same work on the same
// values in the same run. The counter "ratio" is our time over Qt's: below 1 is faster than the floor.
#include "core/time/date_time.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace quelta;

namespace {

constexpr int kValues = 1'000'000;

// Index i stands for the same instant in both value lists, and each text list follows the order of
// its value list, so the two sides of a benchmark work through matching data.
struct Fixture {
  QList<DateTime> ours;
  QList<QDateTime> qt;
  QStringList oursText;
  QStringList qtText;

  Fixture() {
    // The fixed seed gives the same million instants in each run, which keeps the ratios of
    // separate runs comparable.
    std::mt19937_64 random(42);
    // Instants spread over 1990..2040, half of them UTC, with milliseconds.
    std::uniform_int_distribution<qint64> millis(631'152'000'000LL, 2'208'988'800'000LL);
    ours.reserve(kValues);
    qt.reserve(kValues);
    for (int i = 0; i < kValues; ++i) {
      const qint64 ms = millis(random);
      const bool utc = i % 2 == 0;
      ours.append(DateTime::fromMillisecondsSinceEpoch(ms, utc));
      qt.append(QDateTime::fromMSecsSinceEpoch(ms, utc ? Qt::UTC : Qt::LocalTime));
    }
    // Each side's texts come from its own writer, so in the parse benchmark each parser reads the
    // form its own library writes.
    for (const auto& v : ours)
      oursText.append(v.toIso8601String());
    for (const auto& v : qt)
      qtText.append(v.toString(Qt::ISODateWithMs));
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

// Runs both sides back to back in each iteration, with t1 ending one measurement and starting the
// next. Only our time goes to SetIterationTime; the floor's time shows up in the counters alone.
template <typename Ours, typename Floor>
void runAgainstFloor(benchmark::State& state, Ours ours, Floor floor) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    floor();
    const auto t2 = Clock::now();
    const double o = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += o;
    floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(o);
  }
  // The divisor counts values, not iterations: 3 iterations make 3,000,000 values, so 0.6 s in
  // total would read as 200 ns.
  state.counters["ns_per_value"] = oursSeconds * 1e9 / (double(state.iterations()) * kValues);
  state.counters["floor_ns_per_value"] = floorSeconds * 1e9 / (double(state.iterations()) * kValues);
  state.counters["ratio"] = floorSeconds > 0 ? oursSeconds / floorSeconds : 0;
}

void BM_IsoWrite(benchmark::State& state) {
  const Fixture& f = fixture();
  runAgainstFloor(
      state,
      [&] {
        for (const auto& v : f.ours)
          benchmark::DoNotOptimize(v.toIso8601String());
      },
      [&] {
        for (const auto& v : f.qt)
          benchmark::DoNotOptimize(v.toString(Qt::ISODateWithMs));
      });
}

void BM_IsoParse(benchmark::State& state) {
  const Fixture& f = fixture();
  runAgainstFloor(
      state,
      [&] {
        for (const auto& t : f.oursText)
          benchmark::DoNotOptimize(DateTime::tryParse(t));
      },
      [&] {
        for (const auto& t : f.qtText)
          benchmark::DoNotOptimize(QDateTime::fromString(t, Qt::ISODateWithMs));
      });
}

}  // namespace

// Without UseManualTime the reported time would be that of the whole loop body, floor included.
BENCHMARK(BM_IsoWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsoParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
