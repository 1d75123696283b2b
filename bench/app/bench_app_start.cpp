// Start to first frame of the activities page with 10,000 activities and 2,000 pages in the account's
// database, against a floor measured in the same run: a bare Qt Quick window holding one rectangle plus a
// raw sqlite3 read of the same rows. One step builds the app as main() does (the start sequence, the
// account's services, the window and its first path) and renders the first frame once the activities
// page shows its loaded activities; the splash playing over it is not waited for. The counter "ratio" is
// that time over the floor's; "splash_ratio" is the time to the first frame on screen (the start window
// with the logo) over the bare window's alone. The account is a guest who has seen the welcome, as on every
// start after the first; the secure store is held in memory: the keyring is not what is measured.

#include "app/app_fonts.h"
#include "app/bootstrap/app_launch.h"
#include "app/bootstrap/app_runtime.h"
#include "app/di/account_services.h"
#include "core/api/auth_service.h"
#include "core/database/activities_dao.h"
#include "core/database/activities_table.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/knowledge_items_table.h"
#include "core/services/first_run/first_run_service.h"
#include "core/services/notifications/local_notifications.h"
#include "core/storage/in_memory_key_value_store.h"
#include "core/time/clock.h"
#include "shared/widgets/scene_items.h"
#include "support/activity_rows.h"
#include "support/bench_run.h"
#include "support/raw_sqlite.h"

#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActivities = 10'000;
constexpr int kPages = 2'000;

class SilentNotifier final : public DesktopNotifier {
 public:
  void notify(const PendingReminder&) override {}
};

struct Home {
  QTemporaryDir dir;
  std::shared_ptr<InMemoryKeyValueStore> store = std::make_shared<InMemoryKeyValueStore>();

  AccountEnvironment environment() const {
    AccountEnvironment environment;
    environment.databaseDirectory = dir.filePath(u"data"_s);
    environment.preferencesPath = dir.filePath(u"preferences.ini"_s);
    environment.origin = CloudOrigin::parse(QString());
    auto shared = store;
    environment.makeKeyValueStore = [shared] { return shared; };
    environment.makeNotifier = [] { return std::make_unique<SilentNotifier>(); };
    environment.clock = std::make_shared<SystemClock>();
    return environment;
  }
};

// The guest database with the rows, in the workspace the first start makes.
void fill(const Home& home) {
  QDir().mkpath(home.dir.filePath(u"data"_s));
  AppDatabase database(u"quelta_guest"_s, home.dir.filePath(u"data"_s));
  const QList<ActivityModel> activities = bench::activityRows(kActivities);
  QList<KnowledgeItemModel> pages;
  for (int i = 0; i < kPages; ++i) {
    KnowledgeItemModel page;
    page.id = QString::number(1'700'000'000'000LL + i);
    page.title = u"Page "_s + QString::number(i);
    page.content = uR"({"blocks":[{"type":"text","text":"A line of the page"}]})"_s;
    page.createdAt = DateTime::local(2024, 1, 1);
    page.sortOrder = i;
    pages << page;
  }
  if (!QCoro::waitFor(database.activitiesDao().putAllActivities(activities, QString())) ||
      !QCoro::waitFor(database.knowledgeDao().putAll(pages, QString())))
    qFatal("the rows could not be stored");
  QCoro::waitFor(database.close());
}

using Clock = std::chrono::steady_clock;

QString databasePath(const Home& home) {
  return QDir(home.dir.filePath(u"data"_s)).filePath(u"quelta_guest.sqlite"_s);
}

struct StartTimes {
  double firstFrame = 0;
  double content = 0;
};

// From nothing to the first frame on screen (the start window), and to the first rendered frame of the
// account's content in the app's window.
StartTimes startApp(const Home& home) {
  const auto t0 = Clock::now();
  AppRuntime runtime(home.environment());
  QQmlApplicationEngine engine;
  AppLaunch launch(engine, runtime);
  launch.begin();
  std::optional<Clock::time_point> firstFrame;
  if (QQuickWindow* start = launch.startWindow()) {
    QObject::connect(start, &QQuickWindow::frameSwapped, start, [&firstFrame] {
      if (!firstFrame)
        firstFrame = Clock::now();
    });
  }
  // The activities page shown with the account's activities loaded; the sign-in or welcome page instead
  // would be a start that measures the wrong page.
  QPointer<QQuickItem> page;
  auto shown = [&launch, &page] {
    QQuickWindow* window = launch.appWindow();
    if (window == nullptr)
      return false;
    if (page == nullptr)
      page = sceneItemNamed(window->contentItem(), u"activitiesPage"_s);
    if (page == nullptr || !page->isVisible() || page->width() <= 0)
      return false;
    const auto* feed = page->property("feed").value<QObject*>();
    return feed != nullptr && feed->property("loaded").toBool();
  };
  while (!shown()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const AppRouter* current = runtime.shell().router();
    if (current && (current->location() == u"/login"_s || current->location() == u"/welcome"_s))
      qFatal("the start opened %s instead of the activities page", qPrintable(current->location()));
  }
  const QImage frame = launch.appWindow()->grabWindow();
  benchmark::DoNotOptimize(frame.constBits());
  const auto end = Clock::now();
  runtime.shutdown();
  return {std::chrono::duration<double>(firstFrame.value_or(end) - t0).count(),
          std::chrono::duration<double>(end - t0).count()};
}

double startBareWindow() {
  const auto t0 = Clock::now();
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData(
      "import QtQuick\nWindow { width: 1280; height: 800; visible: true\n"
      "Rectangle { anchors.fill: parent; color: \"#fafafa\" } }",
      QUrl());
  std::unique_ptr<QObject> object(component.create());
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  if (!window)
    qFatal("the bare window did not load");
  const QImage frame = window->grabWindow();
  benchmark::DoNotOptimize(frame.constBits());
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The rows the start shows, read through a second bare connection.
double rawRead(const Home& home) {
  const auto t0 = Clock::now();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(databasePath(home).toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  {
    const bench::RawRows activities(raw, ActivitiesTable::sqlName().toUtf8().constData());
    const bench::RawRows pages(raw, KnowledgeItemsTable::sqlName().toUtf8().constData());
  }
  sqlite3_close(raw);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The first start: the guest choice and the welcome done, and the rows adopted into the new personal
// workspace, so the measured starts open the activities page as every later start of the app does.
void firstStart(const Home& home) {
  AppRuntime runtime(home.environment());
  if (!QCoro::waitFor(runtime.shell().start()))
    qFatal("the app did not start");
  AccountServices* services = runtime.bootstrap().services();
  QCoro::waitFor(services->authService()->setGuestMode());
  QCoro::waitFor(services->firstRun().markWelcomeCompleted());
  runtime.shutdown();
}

void BM_StartToFirstFrame(benchmark::State& state) {
  Home home;
  fill(home);
  firstStart(home);
  // One unmeasured start warms what the process loads once (QML types, fonts, shaders).
  startApp(home);
  double oursSeconds = 0;
  double splashSeconds = 0;
  double bareSeconds = 0;
  double readSeconds = 0;
  for (auto _ : state) {
    const StartTimes ours = startApp(home);
    bareSeconds += startBareWindow();
    readSeconds += rawRead(home);
    oursSeconds += ours.content;
    splashSeconds += ours.firstFrame;
    state.SetIterationTime(ours.content);
  }
  const double n = double(state.iterations());
  const double floorSeconds = bareSeconds + readSeconds;
  state.counters["ms_to_first_frame"] = oursSeconds * 1e3 / n;
  state.counters["floor_ms"] = floorSeconds * 1e3 / n;
  state.counters["ratio"] = floorSeconds > 0 ? oursSeconds / floorSeconds : 0;
  state.counters["ms_to_splash"] = splashSeconds * 1e3 / n;
  state.counters["bare_window_ms"] = bareSeconds * 1e3 / n;
  state.counters["splash_ratio"] = bareSeconds > 0 ? splashSeconds / bareSeconds : 0;
}

}  // namespace

BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(u"Quelta"_s);
  QQuickStyle::setStyle(u"Basic"_s);
  loadBundledFonts();
  return bench::runBenchmarks(argc, argv);
}
