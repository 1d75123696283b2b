// A keystroke in a cell of a 500-row, 10-column table inside a 1,000-block page, from the cell's edit until
// the page's state holder holds the new page, as a ratio to copying that table with the one cell changed
// and replacing it with BlockTree::replaceAt alone, measured in the same run.
#include "features/knowledge_base/editor/block_editor_session.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/page_content.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/presentation/table_edit_model.h"
#include "support/block_pages.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::bench;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::shared_ptr<const TableBlock> bigTable() {
  QList<QStringList> cells;
  for (int r = 0; r < 500; ++r) {
    QStringList row;
    for (int c = 0; c < 10; ++c)
      row.append(u"cell %1.%2"_s.arg(r).arg(c));
    cells.append(row);
  }
  return std::make_shared<const TableBlock>(cells, QList<double>(10, 160.0), true, false, u"big-table"_s);
}

void BM_TableCellKeystroke(benchmark::State& state) {
  const EditorDocument base = pageOf(1'000);
  BlockList blocks = base.blocks();
  const int index = int(blocks.size()) / 2;
  blocks.insert(index, bigTable());
  const EditorDocument document = base.withBlocks(blocks);
  BlockEditorSession session(PageContent::ofDocument(document, 0), u"Title"_s, u"page"_s,
                             appLocalizationsEn());
  PageContent holder;
  session.onContentChanged = [&holder](const EditorDocument& page, quint64 revision) {
    holder = PageContent::ofDocument(page, revision);
  };
  session.runFrame();
  // The view's model: every emit goes to the session as the page does it, and comes back to the model.
  TableEditModel* model = nullptr;
  TableEditModel table(*bigTable(), [&](const std::shared_ptr<const TableBlock>& next, bool isStructural) {
    session.replaceBlock(next->id, next, !isStructural);
    model->setBlock(*next);
  });
  model = &table;
  double ours = 0;
  double floor = 0;
  int n = 0;
  for (auto _ : state) {
    const EditorDocument current = session.document();
    const auto* before = blockAs<TableBlock>(current.blocks()[index]);
    const auto a = Clock::now();
    auto copy = std::make_shared<TableBlock>(*before);
    copy->cells[250][5] += u'x';
    EditorDocument bare = BlockTree::replaceAt(current, BlockPath(index), copy);
    benchmark::DoNotOptimize(bare);
    const auto b = Clock::now();
    const QString text = table.text(250, 5) + u'x';
    const auto c = Clock::now();
    table.editCell(250, 5, text);
    const auto d = Clock::now();
    benchmark::DoNotOptimize(holder);
    floor += seconds(b - a);
    ours += seconds(d - c);
    state.SetIterationTime(seconds(d - c));
    if (++n % 200 == 0) {
      state.PauseTiming();
      table.editCell(250, 5, u"x"_s);
      state.ResumeTiming();
    }
  }
  state.counters["vs_replace"] = ours / floor;
}

}  // namespace

BENCHMARK(BM_TableCellKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
