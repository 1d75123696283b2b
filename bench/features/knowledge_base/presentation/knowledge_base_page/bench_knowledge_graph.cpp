// One step of the page graph's layout against the same arithmetic over plain arrays of doubles (the step
// may cost at most 1.5 times that), and whole settle runs for 200 and 1,000 pages.
#include "features/knowledge_base/presentation/knowledge_base_page/graph_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quelta;

namespace {

// Pages in a tree: every page after the first is a child of the one a third of its index.
QList<KnowledgeItem> pages(int count) {
  QList<KnowledgeItem> items;
  for (int i = 0; i < count; ++i) {
    KnowledgeItem item;
    item.id = QString::number(i);
    item.title = QStringLiteral("Page ") + item.id;
    if (i > 0)
      item.parentId = QString::number(i / 3);
    items.append(item);
  }
  return items;
}

void BM_GraphStep(benchmark::State& state) {
  Graph graph = buildGraph(pages(int(state.range(0))), {});
  for (auto _ : state) {
    benchmark::DoNotOptimize(stepPhysics(graph.nodes, graph.edges, 230));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GraphStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same pair, spring and gravity arithmetic over plain arrays.
void BM_PlainArraysStep(benchmark::State& state) {
  const Graph graph = buildGraph(pages(int(state.range(0))), {});
  const size_t n = size_t(graph.nodes.size());
  std::vector<double> x(n), y(n), vx(n), vy(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = graph.nodes[qsizetype(i)].x;
    y[i] = graph.nodes[qsizetype(i)].y;
  }
  std::vector<std::pair<size_t, size_t>> edges;
  for (const GraphEdge& e : graph.edges)
    edges.emplace_back(size_t(e.source), size_t(e.target));
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        const double dx = x[i] - x[j];
        const double dy = y[i] - y[j];
        const double q = std::max(dx * dx + dy * dy, 1156.0);
        const double f = 11000 / q / std::sqrt(q);
        vx[i] += dx * f;
        vy[i] += dy * f;
        vx[j] -= dx * f;
        vy[j] -= dy * f;
      }
    }
    for (const auto& [s, t] : edges) {
      const double dx = x[t] - x[s];
      const double dy = y[t] - y[s];
      const double l = std::clamp(std::sqrt(dx * dx + dy * dy), 1.0, 10000.0);
      const double f = (l - 125) * 0.038 / l;
      vx[s] += dx * f;
      vy[s] += dy * f;
      vx[t] -= dx * f;
      vy[t] -= dy * f;
    }
    bool moving = false;
    for (size_t i = 0; i < n; ++i) {
      vx[i] = (vx[i] + (2500 - x[i]) * 0.012) * 0.84;
      vy[i] = (vy[i] + (2500 - y[i]) * 0.012) * 0.84;
      const double v = std::sqrt(vx[i] * vx[i] + vy[i] * vy[i]);
      if (v > 230) {
        vx[i] *= 230 / v;
        vy[i] *= 230 / v;
      }
      x[i] += vx[i];
      y[i] += vy[i];
      moving = moving || std::min(v, 230.0) > 0.5;
    }
    benchmark::DoNotOptimize(moving);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainArraysStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// From the spiral seeds until the run stops.
void BM_GraphSettle(benchmark::State& state) {
  const Graph start = buildGraph(pages(int(state.range(0))), {});
  for (auto _ : state) {
    Graph graph = start;
    GraphSimulation run;
    while (run.tick(graph)) {
    }
    state.counters["ticks"] = run.ticks();
  }
}
BENCHMARK(BM_GraphSettle)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
