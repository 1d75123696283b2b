// The block editor's cost per keystroke and per history step on a large page, each as a ratio to the bare
// tree edit it cannot avoid, measured in the same run.
#include "features/knowledge_base/editor/block_editor_session.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/page_content.h"
#include "support/block_pages.h"

#include <QCoreApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace Qt::StringLiterals;
using namespace quelta;
using namespace quelta::bench;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The index of the first plain paragraph at or after `from`.
int paragraphFrom(const EditorDocument& document, int from) {
  for (int i = from; i < document.blocks().size(); ++i) {
    const auto* text = blockAs<TextBlock>(document.blocks()[i]);
    if (text != nullptr && text->type == TextBlockType::paragraph) {
      return i;
    }
  }
  return -1;
}

// A keystroke in the middle of the page, from the live controller's edit until the page's state holder holds
// the new page, against BlockTree::replaceAt of that one block. The holder keeps what the page's state
// holder keeps: the snapshot and its revision, unserialised.
void BM_Keystroke(benchmark::State& state) {
  const int count = int(state.range(0));
  const EditorDocument document = pageOf(count);
  BlockEditorSession session(PageContent::ofDocument(document, 0), u"Title"_s, u"page"_s,
                             appLocalizationsEn());
  PageContent holder;
  session.onContentChanged = [&holder](const EditorDocument& page, quint64 revision) {
    holder = PageContent::ofDocument(page, revision);
  };
  const int index = paragraphFrom(session.document(), int(session.document().blocks().size()) / 2);
  const QString id = session.document().blocks()[index]->id;
  session.activateBlock(id, 0);
  session.runFrame();
  session.runFrame();
  BlockTextEditingController* live = session.blocks().controller(id);
  double ours = 0;
  double floor = 0;
  int n = 0;
  for (auto _ : state) {
    // The floor: the same block replaced by path, nothing else.
    const EditorDocument current = session.document();
    const auto* before = blockAs<TextBlock>(current.blocks()[index]);
    const BlockPtr replacement = edited(*before, [](TextBlock& b) { b.text += u'x'; });
    const auto a = Clock::now();
    EditorDocument bare = BlockTree::replaceAt(current, BlockPath(index), replacement);
    benchmark::DoNotOptimize(bare);
    const auto b = Clock::now();
    const QString logical = live->logicalText();
    const int caret = live->logicalCaret();
    const auto c = Clock::now();
    live->setValue(TextEditingValue::collapsedAt(
        BlockTextEditingController::kSentinel + logical.left(caret) + u'x' + logical.mid(caret), caret + 2));
    const auto d = Clock::now();
    benchmark::DoNotOptimize(holder);
    floor += seconds(b - a);
    ours += seconds(d - c);
    state.SetIterationTime(seconds(d - c));
    // A paragraph that grows without end measures typing into ever longer text; start it over now and then.
    if (++n % 200 == 0) {
      state.PauseTiming();
      live->setLogical(u"x"_s, 1);
      state.ResumeTiming();
    }
  }
  state.counters["vs_replace"] = ours / floor;
  state.counters["top_blocks"] = double(document.blocks().size());
}

// The memory of block objects and lists reachable from the documents, each counted once.
struct Footprint {
  QSet<const void*> seen;
  qint64 bytes = 0;

  void list(const BlockList& blocks) {
    if (!seen.contains(blocks.constData())) {
      seen.insert(blocks.constData());
      bytes += blocks.size() * qint64(sizeof(BlockPtr));
    }
    for (const BlockPtr& block : blocks) {
      add(block);
    }
  }
  void add(const BlockPtr& block) {
    if (seen.contains(block.get())) {
      return;
    }
    seen.insert(block.get());
    bytes += 64;
    if (const auto* text = blockAs<TextBlock>(block)) {
      bytes +=
          qint64(sizeof(TextBlock)) + text->text.size() * 2 + text->marks.size() * qint64(sizeof(TextMark));
    }
    for (const BlockList& children : childListsOf(block)) {
      list(children);
    }
  }
};

// Undo and redo alternating over a history of 50 structural edits spread over the page, each step with its
// controller reconcile, first-change walk and hand-out, against the same block replacements by BlockTree.
void BM_HistorySteps(benchmark::State& state) {
  const EditorDocument document = pageOf(10'000);
  BlockEditorSession session(PageContent::ofDocument(document, 0), u"Title"_s, u"page"_s,
                             appLocalizationsEn());
  PageContent holder;
  session.onContentChanged = [&holder](const EditorDocument& page, quint64 revision) {
    holder = PageContent::ofDocument(page, revision);
  };
  session.runFrame();
  const int top = int(session.document().blocks().size());
  QList<int> edited;
  for (int i = 0; i < 50; ++i) {
    const int index = paragraphFrom(session.document(), (top - 1) * i / 50);
    edited.append(index);
    session.setTextBlockType(session.document().blocks()[index]->id, TextBlockType::quote);
  }
  session.runFrame();
  // The footprint of the history beyond the page itself.
  Footprint one;
  one.list(session.document().blocks());
  Footprint all;
  for (const EditorDocument& snapshot : session.history().undoStack()) {
    all.list(snapshot.blocks());
  }
  const BlockPtr replacement = std::make_shared<const TextBlock>(u"bare"_s);
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    for (int step = 0; step < 1000; ++step) {
      const EditorDocument current = session.document();
      const auto a = Clock::now();
      EditorDocument bare = BlockTree::replaceAt(current, BlockPath(edited[step % 50]), replacement);
      benchmark::DoNotOptimize(bare);
      const auto b = Clock::now();
      if (step % 2 == 0) {
        session.undo();
      } else {
        session.redo();
      }
      const auto c = Clock::now();
      floor += seconds(b - a);
      ours += seconds(c - b);
      // The work after the frame is the view's; it is not part of the step.
      session.runFrame();
    }
    state.SetIterationTime(ours);
  }
  state.counters["vs_replace"] = ours / floor;
  state.counters["history_vs_page"] = double(all.bytes - one.bytes) / double(one.bytes);
}

}  // namespace

BENCHMARK(BM_Keystroke)->Arg(1'000)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistorySteps)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
