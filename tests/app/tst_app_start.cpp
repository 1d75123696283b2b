#include "app/app_fonts.h"
#include "app/bootstrap/app_launch.h"
#include "app/bootstrap/app_runtime.h"
#include "app/di/app_desktop_window.h"
#include "app/shell/desktop_session_store.h"
#include "app_test_environment.h"
#include "shared/theme/theme_cubit.h"
#include "support/wait.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// The first visible item of that name in the window's visual tree (pages made by views have no object
// parent to be found by).
QQuickItem* visibleItem(QQuickItem* under, const QString& name) {
  for (QQuickItem* item : under->childItems()) {
    if (!item->isVisible())
      continue;
    if (item->objectName() == name && item->width() > 0)
      return item;
    if (QQuickItem* found = visibleItem(item, name))
      return found;
  }
  return nullptr;
}

QQuickItem* visibleItem(QQuickWindow* window, const QString& name) {
  return visibleItem(window->contentItem(), name);
}

// Clicks the middle of the item of that name once it shows and the splash no longer takes the input.
bool clickWhenShown(QQuickWindow* window, const QString& name) {
  QQuickItem* item = nullptr;
  if (!QTest::qWaitFor(
          [&] {
            item = visibleItem(window, name);
            QQuickItem* splash = visibleItem(window, u"appSplash"_s);
            return item && item->isEnabled() && splash && !splash->property("showing").toBool();
          },
          8000))
    return false;
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  return true;
}

// The environment of the tests with the app's own window service: it frames, places and shows the window.
AccountEnvironment startEnvironment(const QString& home) {
  AccountEnvironment environment = test::testEnvironment(home, std::make_shared<test::Journal>());
  environment.makeDesktopWindow = [](AccountServices& services) {
    return std::make_shared<AppDesktopWindow>(services.desktopSessionStore(),
                                              &AppDesktopWindow::findAppWindow);
  };
  return environment;
}

// How a window looked when it was first shown.
struct FirstShow {
  bool shown = false;
  Qt::WindowFlags flags;
  QRect geometry;
  QColor color;
  // The start window was on screen then.
  bool startWindowShown = false;
};

void recordFirstShow(QQuickWindow* window, FirstShow& first, const AppLaunch& launch) {
  const auto record = [window, &first, &launch] {
    if (first.shown || !window->isVisible())
      return;
    first = {true, window->flags(), window->geometry(), window->color(),
             launch.startWindow() && launch.startWindow()->isVisible()};
  };
  QObject::connect(window, &QWindow::visibleChanged, window, record);
  record();
}

// Starts the app as main() does: the start window, then the app's window once it has drawn. `start` records
// the start window as it first shows, `first` the app's window.
QQuickWindow* loadAndStart(QQmlApplicationEngine& engine, AppRuntime& runtime, AppLaunch& launch,
                           FirstShow& start, FirstShow& first, const QString& shot) {
  QObject::connect(&launch, &AppLaunch::appWindowLoaded, &launch, [&](QQuickWindow* window) {
    if (window)
      recordFirstShow(window, first, launch);
  });
  launch.begin();
  if (QQuickWindow* window = launch.startWindow()) {
    recordFirstShow(window, start, launch);
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s);
    QDir().mkpath(shots);
    window->grabWindow().save(QDir(shots).filePath(u"start_window_%1.png"_s.arg(shot)));
  }
  if (!QTest::qWaitFor([&] { return launch.appWindow() != nullptr; }, 5000) ||
      engine.rootObjects().size() != 1)
    return nullptr;
  if (!QTest::qWaitFor([&] { return runtime.shell().phase() == AppShell::Phase::Ready; }, 20000))
    return nullptr;
  return launch.appWindow();
}

}  // namespace

// The real app from an empty home directory, used by mouse as a new user would, then started again.
class TestAppStart : public QObject {
  Q_OBJECT

  QTemporaryDir home_;

 private Q_SLOTS:
  // The sign-in page's guest choice, then the welcome's "Continue", lead to the main page.
  void aFreshInstallReachesTheMainPageWithClicksAlone() {
    AppRuntime runtime(startEnvironment(home_.path()));
    QQmlApplicationEngine engine;
    AppLaunch launch(engine, runtime);
    FirstShow start;
    FirstShow first;
    QQuickWindow* window = loadAndStart(engine, runtime, launch, start, first, u"first"_s);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Nothing kept yet: the start window shows in the light default.
    QVERIFY(start.shown);
    QVERIFY2(start.color.lightnessF() > 0.75, qPrintable(start.color.name()));
    QTRY_COMPARE(runtime.shell().router()->location(), u"/login"_s);

    const int generation = runtime.shell().generation();
    QVERIFY2(clickWhenShown(window, u"guestButton"_s), "the guest choice on the sign-in page");
    QTRY_VERIFY_WITH_TIMEOUT(runtime.shell().generation() > generation, 8000);
    QCOMPARE(runtime.shell().phase(), AppShell::Phase::Ready);
    QTRY_COMPARE_WITH_TIMEOUT(runtime.shell().router()->location(), u"/welcome"_s, 5000);
    QVERIFY2(clickWhenShown(window, u"continueButton"_s), "the welcome's Continue");
    QTRY_COMPARE(runtime.shell().router()->location(), u"/"_s);
    QTRY_VERIFY(visibleItem(window, u"mainPage"_s));
    QVERIFY(!visibleItem(window, u"routeFrame"_s));
    QVERIFY(visibleItem(window, u"desktopTabBar"_s));

    // What the next start finds: a dark theme and a place of the user's.
    AccountServices* services = runtime.bootstrap().services();
    test::wait(services->themeCubit()->setTheme(AppThemeMode::dark));
    WindowPlacement placement;
    placement.x = 12;
    placement.y = 20;
    placement.width = 730;
    placement.height = 570;
    QVERIFY(test::wait(services->desktopSessionStore().saveWindowPlacement(placement)).has_value());
    runtime.shutdown();
  }

  // The start window shows at once in the background the device showed last; the app's window shows
  // once, frameless, where the user left it and in the theme's background (no frame, default place or
  // light frame comes first), while the start window still stands, which goes once the app's window drew.
  void theWindowFirstShowsFramedPlacedAndThemed() {
    AppRuntime runtime(startEnvironment(home_.path()));
    QQmlApplicationEngine engine;
    AppLaunch launch(engine, runtime);
    FirstShow start;
    FirstShow first;
    QQuickWindow* window = loadAndStart(engine, runtime, launch, start, first, u"kept_dark"_s);
    QVERIFY(window);
    QVERIFY(start.shown);
    QVERIFY(start.flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY2(start.color.lightnessF() < 0.25, qPrintable(start.color.name()));
    QVERIFY(first.shown);
    QVERIFY(first.startWindowShown);
    QTRY_VERIFY(launch.startWindow() == nullptr);
    QVERIFY(first.flags.testFlag(Qt::FramelessWindowHint));
    QCOMPARE(first.geometry, QRect(12, 20, 730, 570));
    QVERIFY2(first.color.lightnessF() < 0.25, qPrintable(first.color.name()));
    QTRY_COMPARE(runtime.shell().router()->location(), u"/"_s);
    // The splash ends before the window goes, so no image of it is still on its way to the window.
    QTRY_VERIFY(visibleItem(window, u"appSplash"_s) &&
                !visibleItem(window, u"appSplash"_s)->property("showing").toBool());
    runtime.shutdown();
  }
};

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(u"Basic"_s);
  loadBundledFonts();
  TestAppStart test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_app_start.moc"
