// Reading and writing stored page documents against a plain parse and dump of the same text, and the cost
// of one edit deep in a large document.
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/block_tree.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/divider_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

using Clock = std::chrono::steady_clock;

QString words(std::mt19937& random, int count) {
  static const QStringList vocabulary{u"plan"_s,      u"заметка"_s, u"review"_s, u"the"_s,
                                      u"quarterly"_s, u"идея"_s,    u"draft"_s,  u"notes"_s,
                                      u"meeting"_s,   u"🙂"_s,    u"budget"_s, u"список"_s};
  QStringList parts;
  for (int i = 0; i < count; ++i) {
    parts.append(vocabulary[static_cast<qsizetype>(random() % vocabulary.size())]);
  }
  return parts.join(u' ');
}

BlockPtr paragraph(std::mt19937& random) {
  const QString text = words(random, 8 + static_cast<int>(random() % 20));
  TextMarks marks;
  if (text.size() > 12) {
    marks = {{0, 4, TextMarkType::bold, std::nullopt},
             {6, 12, TextMarkType::link, u"https://example.org/x"_s}};
  }
  static const TextBlockType types[] = {TextBlockType::paragraph, TextBlockType::heading2,
                                        TextBlockType::bulletList, TextBlockType::checkbox,
                                        TextBlockType::quote};
  return std::make_shared<const TextBlock>(text, types[random() % 5], random() % 2 == 0, marks);
}

// One section of a realistic page: text, a toggle holding columns, a table, code and smaller blocks.
BlockList section(std::mt19937& random) {
  BlockList blocks;
  for (int i = 0; i < 6; ++i) {
    blocks.append(paragraph(random));
  }
  const auto columns = std::make_shared<const ColumnContainerBlock>(
      ColumnList{std::make_shared<const LayoutColumn>(BlockList{paragraph(random), paragraph(random)}),
                 std::make_shared<const LayoutColumn>(BlockList{paragraph(random)}, 1.5)});
  blocks.append(
      std::make_shared<const ToggleBlock>(BlockList{paragraph(random), columns}, true, words(random, 3)));
  blocks.append(std::make_shared<const TableBlock>(
      QList<QStringList>{{u"a"_s, words(random, 2), u"12.5"_s}, {words(random, 1), u"b"_s, u"c"_s}},
      QList<double>{160.0, 212.5, 98.25}, true));
  blocks.append(
      std::make_shared<const CodeBlock>(u"for (int i = 0; i < n; ++i) {\n  sum += i;\n}"_s, u"cpp"_s));
  blocks.append(std::make_shared<const CalloutBlock>(CalloutVariant::warning, words(random, 6)));
  blocks.append(std::make_shared<const DividerBlock>());
  blocks.append(std::make_shared<const ImageBlock>(
      u"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"_s, QString(), 0.75));
  blocks.append(std::make_shared<const PageRefBlock>(u"1700000000000"_s, words(random, 2), u"book"_s));
  return blocks;
}

// A stored page of about `bytes` bytes, the same on every run.
QString pageOfSize(qsizetype bytes) {
  std::mt19937 random(42);
  BlockList blocks;
  qsizetype estimate = 0;
  while (estimate < bytes) {
    for (const BlockPtr& block : section(random)) {
      estimate += static_cast<qsizetype>(writeJson(block->toJson()).size()) + 1;
      blocks.append(block);
    }
  }
  return BlockSerializer::serialize(EditorDocument(blocks));
}

const QString& page(int64_t megabytes) {
  static const QString one = pageOfSize(1'000'000);
  static const QString ten = pageOfSize(10'000'000);
  return megabytes == 1 ? one : ten;
}

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Each iteration times the plain parse of the same text and our read; the benchmark's time is ours, and
// "vs_parse" is our time over the plain parse's time.
void BM_Read(benchmark::State& state) {
  const QString& text = page(state.range(0));
  const QByteArray utf8 = text.toUtf8();
  double ours = 0;
  double floor = 0;
  qsizetype blocks = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    Json parsed = Json::parse(utf8.cbegin(), utf8.cend());
    benchmark::DoNotOptimize(parsed);
    const auto b = Clock::now();
    auto document = BlockSerializer::deserialize(text);
    benchmark::DoNotOptimize(document);
    const auto c = Clock::now();
    blocks = document->blocks().size();
    floor += seconds(b - a);
    ours += seconds(c - b);
    state.SetIterationTime(seconds(c - b));
  }
  state.counters["vs_parse"] = ours / floor;
  state.counters["top_blocks"] = static_cast<double>(blocks);
  state.SetBytesProcessed(state.iterations() * utf8.size());
}

void BM_Write(benchmark::State& state) {
  const QString& text = page(state.range(0));
  const QByteArray utf8 = text.toUtf8();
  const Json parsed = Json::parse(utf8.cbegin(), utf8.cend());
  const EditorDocument document = *BlockSerializer::deserialize(text);
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    std::string dumped = parsed.dump();
    benchmark::DoNotOptimize(dumped);
    const auto b = Clock::now();
    QString written = BlockSerializer::serialize(document);
    benchmark::DoNotOptimize(written);
    const auto c = Clock::now();
    floor += seconds(b - a);
    ours += seconds(c - b);
    state.SetIterationTime(seconds(c - b));
  }
  state.counters["vs_dump"] = ours / floor;
  state.SetBytesProcessed(state.iterations() * utf8.size());
}

// One block of an unknown kind holding an object of 100,000 members, against a page whose unknown block
// holds an array of 100,000 numbers instead: reading must stay linear in the text, so "vs_array" stays
// near 1 (a member search per member made it quadratic).
void BM_ReadWideObject(benchmark::State& state) {
  QString object = u"{\"version\":1,\"blocks\":[{\"type\":\"later\",\"id\":\"w\",\"x\":{"_s;
  QString array = u"{\"version\":1,\"blocks\":[{\"type\":\"later\",\"id\":\"w\",\"x\":["_s;
  for (int i = 0; i < 100'000; ++i) {
    const QString n = QString::number(i);
    object += (i > 0 ? u",\"m"_s : u"\"m"_s) + n + u"\":"_s + n;
    array += (i > 0 ? u","_s : QString()) + n;
  }
  object += u"}}]}"_s;
  array += u"]}]}"_s;
  double ours = 0;
  double floor = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    auto fromArray = BlockSerializer::deserialize(array);
    benchmark::DoNotOptimize(fromArray);
    const auto b = Clock::now();
    auto fromObject = BlockSerializer::deserialize(object);
    benchmark::DoNotOptimize(fromObject);
    const auto c = Clock::now();
    floor += seconds(b - a);
    ours += seconds(c - b);
    state.SetIterationTime(seconds(c - b));
  }
  state.counters["vs_array"] = ours / floor;
}

// A tree of paragraphs under toggles with ten entries in every list; `depth` levels give 10^depth leaves.
BlockPtr subtree(int depth, int& counter) {
  if (depth == 0) {
    return std::make_shared<const TextBlock>(u"leaf "_s + QString::number(counter++));
  }
  BlockList children;
  for (int i = 0; i < 10; ++i) {
    children.append(subtree(depth - 1, counter));
  }
  return std::make_shared<const ToggleBlock>(std::move(children), true);
}

// One replace at the deepest level of a document of 10^levels leaves: the cost follows the depth of the
// path (ten pointers copied per level), not the number of blocks.
void BM_DeepReplace(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  int counter = 0;
  BlockList top;
  for (int i = 0; i < 10; ++i) {
    top.append(subtree(levels - 1, counter));
  }
  const EditorDocument document(top);
  QList<BlockStep> steps;
  for (int i = 1; i < levels; ++i) {
    steps.append(BlockStep{0, 7});
  }
  const BlockPath path(3, steps);
  const BlockPtr replacement = std::make_shared<const TextBlock>(u"new"_s);
  for (auto _ : state) {
    EditorDocument edited = BlockTree::replaceAt(document, path, replacement);
    benchmark::DoNotOptimize(edited);
  }
  state.counters["blocks"] = counter;
}

}  // namespace

BENCHMARK(BM_Read)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWideObject)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepReplace)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
