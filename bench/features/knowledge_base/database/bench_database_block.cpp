// A database block of 10,000 records over eight columns: one cell edit through to the updated row model,
// board grouping and timeline placement, each timed beside a floor in the same run and reported as a ratio;
// and a host page scrolled over the block's table, 10,000 records against 100.
#include "features/knowledge_base/database/database_block_model.h"
#include "features/knowledge_base/database/db_board_groups.h"
#include "features/knowledge_base/database/db_timeline_placement.h"

#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <tuple>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_DatabasePlugin)

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

constexpr int kRows = 10000;
constexpr int kOptions = 6;

QString dateText(int dayOffset, int minutes) {
  const QDateTime start =
      QDateTime(QDate(2026, 6, 1).addDays(dayOffset), QTime(0, 0)).addSecs(qint64(minutes) * 60);
  return start.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

// Title, text, number, select, multi-select, date (with ends), checkbox and a second text column.
DatabaseBlockPtr bigBlock(int rowCount = kRows) {
  std::mt19937 random(7);
  QList<DbOption> options;
  for (int i = 0; i < kOptions; ++i) {
    options.append(DbOption(u"Stage %1"_s.arg(i), i, u"o%1"_s.arg(i)));
  }
  DatabaseBlock::Fields f;
  f.title = u"Big"_s;
  f.columns = {std::make_shared<const DbColumn>(u"Name"_s, DbPropertyType::text, 240, QList<DbOption>{},
                                                false, false, u"title"_s),
               std::make_shared<const DbColumn>(u"Notes"_s, DbPropertyType::text, 180, QList<DbOption>{},
                                                false, false, u"notes"_s),
               std::make_shared<const DbColumn>(u"Points"_s, DbPropertyType::number, 120, QList<DbOption>{},
                                                false, false, u"points"_s),
               std::make_shared<const DbColumn>(u"Status"_s, DbPropertyType::select, 160, options, false,
                                                false, u"status"_s),
               std::make_shared<const DbColumn>(u"Tags"_s, DbPropertyType::multiSelect, 160, options, false,
                                                false, u"tags"_s),
               std::make_shared<const DbColumn>(u"When"_s, DbPropertyType::date, 180, QList<DbOption>{}, true,
                                                true, u"when"_s),
               std::make_shared<const DbColumn>(u"Done"_s, DbPropertyType::checkbox, 100, QList<DbOption>{},
                                                false, false, u"done"_s),
               std::make_shared<const DbColumn>(u"Owner"_s, DbPropertyType::text, 140, QList<DbOption>{},
                                                false, false, u"owner"_s)};
  for (int i = 0; i < rowCount; ++i) {
    Json values = Json::object();
    values["notes"] = "note " + std::to_string(i);
    values["points"] = int(random() % 100);
    values["status"] = "o" + std::to_string(random() % (kOptions + 1));  // some name no option
    values["tags"] = Json::array({"o" + std::to_string(random() % kOptions)});
    const int day = int(random() % 60) - 30;
    const int minutes = int(random() % (24 * 60));
    values["when"] = (dateText(day, minutes) + u"/"_s + dateText(day, minutes + 45)).toStdString();
    values["done"] = random() % 2 == 0;
    values["owner"] = "owner " + std::to_string(random() % 50);
    f.rows.append(std::make_shared<const DbRow>(u"Record %1"_s.arg(i), u"page%1"_s.arg(i), std::move(values),
                                                u"row%1"_s.arg(i)));
  }
  f.views = {std::make_shared<const DbView>(DbViewType::table, QString(), true, u"v"_s)};
  f.activeViewId = u"v"_s;
  return std::make_shared<const DatabaseBlock>(std::move(f), u"db"_s);
}

// One cell edit on row 5,000 until the row model holds the changed row, against copying the 10,000 row
// pointers one by one.
void BM_CellEditToRowModel(benchmark::State& state) {
  DatabaseBlockPtr held = bigBlock();
  DatabaseBlockModel model(held, u"host"_s, [&](const DatabaseBlockPtr& next, bool) { held = next; }, {});
  const QString rowId = u"row5000"_s;
  double floor = 0;
  double ours = 0;
  int n = 0;
  QList<DbRowPtr> copy;
  for (auto _ : state) {
    const auto a = Clock::now();
    copy.clear();
    copy.reserve(kRows);
    for (const DbRowPtr& row : held->rows()) {
      copy.append(row);
    }
    benchmark::DoNotOptimize(copy.data());
    const auto b = Clock::now();
    model.setCellValue(rowId, u"notes"_s, DbCellValue(DbValue("edit " + std::to_string(n++))));
    const auto c = Clock::now();
    floor += seconds(b - a);
    ours += seconds(c - b);
    state.SetIterationTime(seconds(c - b));
  }
  state.counters["vs_copy"] = ours / floor;
}

// The board's columns for 10,000 records over six options, against one pass looking each record's value up
// in a hash of the options.
void BM_BoardGrouping(benchmark::State& state) {
  const DatabaseBlockPtr block = bigBlock();
  QHash<QString, int> byOption;
  for (int i = 0; i < kOptions; ++i) {
    byOption.insert(u"o%1"_s.arg(i), i);
  }
  double floor = 0;
  double ours = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    std::array<int, kOptions + 1> counts{};
    for (const DbRowPtr& row : block->rows()) {
      const DbValue* v = row->valueOf(u"status"_s);
      const QString key = v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
      ++counts[size_t(byOption.value(key, kOptions))];
    }
    benchmark::DoNotOptimize(counts);
    const auto b = Clock::now();
    const QList<DbBoardGroup> groups = DbBoard::buildGroups(*block);
    benchmark::DoNotOptimize(groups.size());
    const auto c = Clock::now();
    floor += seconds(b - a);
    ours += seconds(c - b);
    state.SetIterationTime(seconds(c - b));
  }
  state.counters["vs_hash_pass"] = ours / floor;
}

// Placing 10,000 dated records (parse, sort, lanes), against parsing the same texts with QDateTime and
// sorting (day, hours, index) tuples.
void BM_TimelinePlacement(benchmark::State& state) {
  const DatabaseBlockPtr block = bigBlock();
  QStringList texts;
  for (const DbRowPtr& row : block->rows()) {
    const QString text = QString::fromStdString(row->valueOf(u"when"_s)->get<std::string>());
    texts.append(text.section(u'/', 0, 0));
  }
  const CalendarDate base(2026, 6, 1);
  const QDate baseDate(2026, 6, 1);
  double floor = 0;
  double ours = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    std::vector<std::tuple<qint64, double, int>> tuples;
    tuples.reserve(size_t(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
      const QDateTime t = QDateTime::fromString(texts[i], Qt::ISODateWithMs);
      tuples.emplace_back(baseDate.daysTo(t.date()), t.time().hour() + t.time().minute() / 60.0, i);
    }
    std::sort(tuples.begin(), tuples.end());
    benchmark::DoNotOptimize(tuples.data());
    const auto b = Clock::now();
    const DbTimelineLayout layout = DbTimeline::placeRows(*block, base);
    benchmark::DoNotOptimize(layout.lanes);
    const auto c = Clock::now();
    floor += seconds(b - a);
    ours += seconds(c - b);
    state.SetIterationTime(seconds(c - b));
  }
  state.counters["vs_qdatetime_sort"] = ours / floor;
}

// A host page over a table of `rows` records, shown and rendered once.
struct ScrolledTable {
  DatabaseBlockPtr held;
  std::unique_ptr<DatabaseBlockModel> model;
  std::unique_ptr<QQuickView> view;
  QQuickItem* page = nullptr;
  QQuickItem* rowsContent = nullptr;
  double y = 0;

  explicit ScrolledTable(int rows) : held(bigBlock(rows)) {
    model = std::make_unique<DatabaseBlockModel>(
        held, u"host"_s, [this](const DatabaseBlockPtr& next, bool) { held = next; }, DbChildPages{});
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(u"qrc:/qt/qml"_s);
    view->setInitialProperties({{u"block"_s, QVariant::fromValue(static_cast<QObject*>(model.get()))}});
    view->setSource(QUrl::fromLocalFile(QStringLiteral(SCROLL_TABLE_QML)));
    view->show();
    page = view->rootObject();
    auto* list = page->property("table").value<QObject*>()->property("list").value<QQuickItem*>();
    rowsContent = list->property("contentItem").value<QQuickItem*>();
    view->grabWindow();
  }

  // One scroll step of 37 px over the same stretch of the first records, whatever their number; answers
  // its time and counts the row items it made.
  double step(int& made) {
    y += 37;
    if (y > 2000) {
      y = 0;
    }
    const QList<QQuickItem*> before = rowsContent->childItems();
    const auto t0 = Clock::now();
    page->setProperty("contentY", y);
    QCoreApplication::sendPostedEvents();  // the table's deferred measuring
    const QImage frame = view->grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
    const double took = seconds(Clock::now() - t0);
    for (QQuickItem* item : rowsContent->childItems()) {
      made += before.contains(item) ? 0 : 1;
    }
    return took;
  }
};

// The cost of a scroll step over 10,000 records against 100: the rows near the visible area, not the
// number of records, set it.
void BM_ScrollTable(benchmark::State& state) {
  ScrolledTable many(kRows);
  ScrolledTable few(100);
  double ours = 0;
  double floor = 0;
  int madeMany = 0;
  int madeFew = 0;
  for (auto _ : state) {
    const double o = many.step(madeMany);
    floor += few.step(madeFew);
    ours += o;
    state.SetIterationTime(o);
  }
  const double n = double(state.iterations());
  state.counters["vs_100_rows"] = ours / floor;
  state.counters["made_per_step"] = madeMany / n;
  state.counters["made_per_step_100"] = madeFew / n;
}

}  // namespace

BENCHMARK(BM_CellEditToRowModel)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardGrouping)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimelinePlacement)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTable)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
