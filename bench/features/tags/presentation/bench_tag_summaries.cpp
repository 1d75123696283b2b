// The tag grid's summaries over 10,000 activities (two tags each) and 2,000 pages, beside one pass that
// only counts tag ids in a hash.
#include "features/tags/presentation/tag_grid_rules.h"
#include "support/bench_run.h"

#include <QHash>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::bench;

namespace {

struct Data {
  QList<Activity> activities;
  QList<KnowledgeItem> pages;
};

// Filled on the first call and kept until exit, so both passes of every iteration walk the same
// lists.
const Data& data() {
  static const Data d = [] {
    Data out;
    for (int i = 0; i < 10'000; ++i) {
      Activity a;
      a.id = u"a"_s + QString::number(i);
      a.title = u"Activity "_s + QString::number(i);
      a.iconName = u"work"_s;
      // Activity 1 gets t1 and t7. When i is a multiple of 20 both ids are equal (20 gives t20
      // twice), so some activities carry a repeated tag.
      a.tagIds = {u"t"_s + QString::number(i % 40), u"t"_s + QString::number((i * 7) % 40)};
      out.activities.append(a);
    }
    for (int i = 0; i < 2'000; ++i) {
      KnowledgeItem p;
      p.id = u"p"_s + QString::number(i);
      p.title = u"Page "_s + QString::number(i);
      p.tagIds = {u"t"_s + QString::number(i % 40)};
      out.pages.append(p);
    }
    return out;
  }();
  return d;
}

void BM_TagSummaries(benchmark::State& state) {
  FloorTally tally(state);
  for (auto _ : state) {
    const auto a = SteadyClock::now();
    auto summaries = buildTagLinkSummaries(data().activities, data().pages);
    benchmark::DoNotOptimize(summaries);
    const auto b = SteadyClock::now();
    // b closes one interval and opens the other, and the hash is made after it, so its allocation
    // and growth belong to the floor: 22,000 increments over 40 keys.
    QHash<QString, int> counts;
    for (const Activity& activity : data().activities) {
      for (const QString& id : activity.tagIds)
        ++counts[id];
    }
    for (const KnowledgeItem& page : data().pages) {
      for (const QString& id : page.tagIds)
        ++counts[id];
    }
    benchmark::DoNotOptimize(counts);
    const auto c = SteadyClock::now();
    tally.add(secondsBetween(a, b), secondsBetween(b, c));
  }
  tally.report();
}

}  // namespace

// Manual time needs SetIterationTime in every iteration; tally.add does that with the first
// interval, so the reported time leaves out the counting pass.
BENCHMARK(BM_TagSummaries)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
