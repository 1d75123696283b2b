// Block selection and find on a 10,000-block page: one marquee extend against a plain pass over the cached
// row boxes, find with a one-letter query after an edit against the bare matching over the same texts, and
// a rebuild with find open and no text changed against the walk alone.
#include "features/knowledge_base/editor/find_highlight.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/presentation/editor_find.h"
#include "features/knowledge_base/presentation/editor_selection.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

constexpr int kBlocks = 10'000;

RowBoxes boxes() {
  RowBoxes rows;
  rows.reserve(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    rows.append(QRectF(0, i * 30.0, 1, 26));
  }
  return rows;
}

EditorDocument page() {
  BlockList blocks;
  blocks.reserve(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    blocks.append(std::make_shared<const TextBlock>(u"A plan for the meeting, item "_s + QString::number(i)));
  }
  return EditorDocument(std::move(blocks));
}

void BM_MarqueeExtend(benchmark::State& state) {
  const RowBoxes rows = boxes();
  const QRectF rect(0, 1000, 10, 150'000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(EditorSelection::applySelectionRect(rows, rect));
  }
}
BENCHMARK(BM_MarqueeExtend);

// The floor: one pass over the same boxes collecting the overlapping indices.
void BM_MarqueeBaselinePass(benchmark::State& state) {
  const RowBoxes rows = boxes();
  const QRectF rect(0, 1000, 10, 150'000);
  for (auto _ : state) {
    QSet<int> hit;
    for (int i = 0; i < rows.size(); ++i) {
      if (rows[i] && rect.top() < rows[i]->bottom() && rows[i]->top() < rect.bottom()) {
        hit.insert(i);
      }
    }
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_MarqueeBaselinePass);

void BM_FindAfterEdit(benchmark::State& state) {
  QList<EditorFindSource> sources = EditorFind::findSources(page(), std::nullopt);
  EditorFindController find;
  find.open();
  find.setSources(sources);
  find.setQuery(u"a"_s);
  int edit = 0;
  for (auto _ : state) {
    sources[5000].text = u"A plan, edited "_s + QString::number(++edit);
    find.setSources(sources);
    benchmark::DoNotOptimize(find.matchCount());
  }
}
BENCHMARK(BM_FindAfterEdit);

void BM_FindBaselineMatching(benchmark::State& state) {
  const QList<EditorFindSource> sources = EditorFind::findSources(page(), std::nullopt);
  for (auto _ : state) {
    qsizetype count = 0;
    for (const EditorFindSource& source : sources) {
      count += findMatchRanges(source.text, u"a"_s).size();
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_FindBaselineMatching);

void BM_FindRebuildUnchanged(benchmark::State& state) {
  const EditorDocument document = page();
  EditorFindController find;
  find.open();
  find.setSources(EditorFind::findSources(document, std::nullopt));
  find.setQuery(u"a"_s);
  for (auto _ : state) {
    find.setSources(EditorFind::findSources(document, std::nullopt));
    benchmark::DoNotOptimize(find.matchCount());
  }
}
BENCHMARK(BM_FindRebuildUnchanged);

void BM_FindWalkAlone(benchmark::State& state) {
  const EditorDocument document = page();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EditorFind::findSources(document, std::nullopt));
  }
}
BENCHMARK(BM_FindWalkAlone);

}  // namespace

BENCHMARK_MAIN();
