// One keystroke of search over 10,000 activities and 2,000 pages of about 20 KB each, with a query that
// matches nothing (every text is scanned), beside a plain substring scan of the same texts already
// lower-cased; and the first keystroke of a new opening of search after one page was edited.
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/search/search_finder.h"
#include "support/bench_run.h"

#include <random>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::bench;

namespace {

QString words(std::mt19937& random, int count) {
  static const QStringList vocabulary{u"Plan"_s,   u"заметка"_s, u"review"_s,  u"the"_s,     u"Quarterly"_s,
                                      u"идея"_s,   u"draft"_s,   u"notes"_s,   u"meeting"_s, u"budget"_s,
                                      u"Список"_s, u"garden"_s,  u"chapter"_s, u"call"_s};
  QStringList parts;
  for (int i = 0; i < count; ++i)
    parts.append(vocabulary[static_cast<qsizetype>(random() % vocabulary.size())]);
  return parts.join(u' ');
}

QString pageContent(std::mt19937& random, qsizetype bytes) {
  BlockList blocks;
  qsizetype size = 0;
  while (size < bytes) {
    const QString text = words(random, 20);
    size += text.size() + 120;
    blocks.append(std::make_shared<const TextBlock>(text, TextBlockType::paragraph, false,
                                                    TextMarks{{0, 4, TextMarkType::bold, std::nullopt}}));
    if (blocks.size() % 12 == 0)
      blocks.append(std::make_shared<const TableBlock>(
          QList<QStringList>{{words(random, 2), words(random, 2)}}, QList<double>{160.0, 160.0}));
  }
  return BlockSerializer::serialize(EditorDocument(blocks));
}

struct Data {
  QList<Activity> activities;
  QList<KnowledgeItem> pages;
  QStringList lowerActivityTexts;
  QStringList lowerPageTexts;
};

const Data& data() {
  static const Data d = [] {
    Data out;
    std::mt19937 random(7);
    for (int i = 0; i < 10'000; ++i) {
      Activity a;
      a.id = u"a"_s + QString::number(i);
      a.title = words(random, 4);
      a.description = words(random, 12);
      out.activities.append(a);
      out.lowerActivityTexts << a.title.toLower() << a.description.toLower();
    }
    for (int i = 0; i < 2'000; ++i) {
      KnowledgeItem p;
      p.id = u"p"_s + QString::number(i);
      p.title = words(random, 3);
      p.content = pageContent(random, 20'000);
      out.pages.append(p);
      out.lowerPageTexts << p.title.toLower() << SearchRules::pageSearchText(p.content).toLower();
    }
    return out;
  }();
  return d;
}

int floorScan(const QStringList& texts, const QString& needle) {
  int found = 0;
  for (const QString& text : texts)
    found += QStringView(text).contains(needle) ? 1 : 0;
  return found;
}

const QString kQuery = u"Xylophone"_s;

template <typename Item>
void keystroke(benchmark::State& state, const QList<Item>& items, const QStringList& lowerTexts) {
  SearchFinder finder;
  finder.find(items, kQuery);  // fills the cache
  FloorTally tally(state);
  for (auto _ : state) {
    const auto a = SteadyClock::now();
    auto found = finder.find(items, kQuery + u" "_s);
    benchmark::DoNotOptimize(found);
    const auto b = SteadyClock::now();
    int plain = floorScan(lowerTexts, (kQuery + u" "_s).toLower());
    benchmark::DoNotOptimize(plain);
    const auto c = SteadyClock::now();
    tally.add(secondsBetween(a, b), secondsBetween(b, c));
  }
  tally.report();
}

void BM_KeystrokeActivities(benchmark::State& state) {
  keystroke(state, data().activities, data().lowerActivityTexts);
}

void BM_KeystrokePages(benchmark::State& state) {
  keystroke(state, data().pages, data().lowerPageTexts);
}

// The first keystroke of an opening of search after one page was edited: the page list comes as new copies
// of every page (as a fresh read gives them), one of them with a new text and update time. The texts kept
// from the last opening are compared, and only the edited page is extracted and lower-cased again.
void BM_FirstKeystrokeAfterNewPages(benchmark::State& state) {
  // The finder the search sources keep across openings, after an earlier opening.
  SearchFinder finder;
  finder.find(data().pages, kQuery);
  std::mt19937 random(11);
  FloorTally tally(state);
  int edit = 0;
  for (auto _ : state) {
    QList<KnowledgeItem> pages;
    pages.reserve(data().pages.size());
    for (const KnowledgeItem& p : data().pages) {
      KnowledgeItem copy = p;
      copy.title = QString(p.title.constData(), p.title.size());
      copy.content = QString(p.content.constData(), p.content.size());
      pages.append(copy);
    }
    const qsizetype edited = (edit++ * 37) % pages.size();
    pages[edited].content = pageContent(random, 20'000);
    pages[edited].updatedAt = DateTime::local(2026, 1, 1).add(std::chrono::seconds(edit));

    const auto a = SteadyClock::now();
    auto found = finder.find(pages, kQuery);
    benchmark::DoNotOptimize(found);
    const auto b = SteadyClock::now();
    int plain = floorScan(data().lowerPageTexts, kQuery.toLower());
    benchmark::DoNotOptimize(plain);
    const auto c = SteadyClock::now();
    tally.add(secondsBetween(a, b), secondsBetween(b, c));
  }
  tally.report();
}

}  // namespace

BENCHMARK(BM_KeystrokeActivities)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokePages)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeystrokeAfterNewPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
