/*
 * Checks where the main window opens and which placement is kept for the next start.
 * placementBounds() is tested as plain arithmetic over made-up screens. DesktopWindowService is
 * then run with a real QWindow: init() places it from the store, and later moves and state changes
 * travel back through the service into the store. Moves wait for a quiet period while changes of
 * window state are stored at once, so some checks poll and others compare directly.
 */
#include "app/shell/desktop_session_store.h"
#include "app/shell/desktop_window_service.h"
#include "app/shell/window_placement.h"
#include "core/database/database_test_support.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QSize kMinimum = DesktopWindowService::kMinimumSize;

// A laptop panel on the left as primary, a 2560 px monitor to its right.
QList<ScreenArea> twoScreens() {
  // Each entry gives the whole screen, its free area and whether it is primary. The first screen
  // keeps 32 px at the top out of the free area.
  return {ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048), true},
          ScreenArea{QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1440), false}};
}

QList<ScreenArea> laptopOnly() {
  return {twoScreens().first()};
}

// The service asks for screens through the lambda, so a test can replace the list before init().
// The window is declared last and goes first, while the service that watches it still exists.
struct Fixture {
  TempDatabase t;
  DesktopSessionStore store{*t.db};
  QList<ScreenArea> screens = laptopOnly();
  DesktopWindowService service{store, [this] { return screens; }, 300ms};
  QWindow window;

  // Saves are not awaited by the service: let them land before the database goes.
  ~Fixture() { t.barrier(); }

  // Reads through a second store, so the answer comes from the database and not from the memory of
  // the store under test. The barrier first lets saves still under way land.
  std::optional<WindowPlacement> storedPlacement() {
    t.barrier();
    DesktopSessionStore reader(*t.db);
    if (!test::wait(reader.load()))
      return std::nullopt;
    return reader.windowPlacement();
  }
};

}  // namespace

Q_DECLARE_METATYPE(ScreenArea)
Q_DECLARE_METATYPE(WindowPlacement)

class TestWindowPlacement : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A placement that fits a screen is kept. Otherwise the window moves to the primary screen's
  // free area, shrinks to it if larger and is centred there. The minimum size applies even where
  // the screen cannot hold it.
  void bounds_data() {
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<WindowPlacement>("placement");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("fits the primary screen: kept")
        << laptopOnly() << WindowPlacement{100, 80, 1200, 800, false, false} << QRect(100, 80, 1200, 800);
    QTest::newRow("fits the second screen: kept")
        << twoScreens() << WindowPlacement{2100, 200, 1600, 900, false, false} << QRect(2100, 200, 1600, 900);
    // Centred in the free area, not the whole screen: x = (1920 - 1600) / 2 = 160 and y = 32 +
    // (1048 - 900) / 2 = 106.
    QTest::newRow("second screen unplugged: centred on the primary")
        << laptopOnly() << WindowPlacement{2100, 200, 1600, 900, false, false} << QRect(160, 106, 1600, 900);
    // The right edge would be at 1000 + 1200 = 2200, past 1920.
    QTest::newRow("hanging over the edge: centred")
        << laptopOnly() << WindowPlacement{1000, 500, 1200, 800, false, false} << QRect(360, 156, 1200, 800);
    // The second screen could hold 2400 x 1400, but the position lies on neither screen, so the
    // primary decides and cuts the size to 1920 x 1048.
    QTest::newRow("larger than the primary's free area: fitted to it")
        << twoScreens() << WindowPlacement{-3000, 0, 2400, 1400, false, false} << QRect(0, 32, 1920, 1048);
    QTest::newRow("no position: centred with the saved size")
        << twoScreens() << WindowPlacement{{}, {}, 1000, 700, false, false} << QRect(460, 206, 1000, 700);
    QTest::newRow("below the minimum size: grown to it")
        << laptopOnly() << WindowPlacement{10, 40, 300, 200, false, false} << QRect(10, 40, 720, 560);
    // The primary flag decides, not the order in the list: x = (1600 - 800) / 2 = 400 and y = (860
    // - 600) / 2 = 130.
    QTest::newRow("primary listed second")
        << QList<ScreenArea>{ScreenArea{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024), false},
                             ScreenArea{QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 860), true}}
        << WindowPlacement{5000, 5000, 800, 600, false, false} << QRect(400, 130, 800, 600);
    // Centring 720 in a width of 640 would give x = -40 and push the window's top-left corner off
    // the screen, so the corner of the free area is used.
    QTest::newRow("screen smaller than the minimum: top-left of its free area")
        << QList<ScreenArea>{ScreenArea{QRect(0, 0, 640, 480), QRect(0, 24, 640, 456), true}}
        << WindowPlacement{{}, {}, 1200, 800, false, false} << QRect(0, 24, 720, 560);
    QTest::newRow("no screens at all: the saved bounds")
        << QList<ScreenArea>{} << WindowPlacement{50, 60, 1000, 700, false, false}
        << QRect(50, 60, 1000, 700);
    // Infinity and NaN count as missing, so the result matches the row without a position.
    QTest::newRow("non-finite numbers are no position")
        << laptopOnly() << WindowPlacement{qInf(), qQNaN(), 1000, 700, false, false}
        << QRect(460, 206, 1000, 700);
  }

  void bounds() {
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(WindowPlacement, placement);
    QTEST(placementBounds(placement, screens, kMinimum), "expected");
  }

  void opensWherePlacedAndFramelessWithMinimumSize() {
    Fixture f;
    QVERIFY(test::wait(f.store.saveWindowPlacement(WindowPlacement{30, 60, 900, 650, false, false})));
    f.service.init(&f.window);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QVERIFY(f.window.flags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(f.window.minimumSize(), kMinimum);
    QCOMPARE(f.window.geometry(), QRect(30, 60, 900, 650));
    QVERIFY(!f.service.isMaximized());
    QVERIFY(!f.service.isFullScreen());
  }

  void firstStartIsCentredAndAMoveIsSavedOnce() {
    Fixture f;
    f.screens = {ScreenArea{QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000), true}};
    f.service.init(&f.window);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // With nothing stored the size is 1200 x 800, centred: (1600 - 1200) / 2 = 200 and (1000 -
    // 800) / 2 = 100.
    QCOMPARE(f.window.geometry(), QRect(200, 100, 1200, 800));
    // Each move restarts the quiet period: nothing is saved while they keep coming.
    for (int i = 1; i <= 20; ++i) {
      f.window.setPosition(200 + i, 100 + i);
      QTest::qWait(i % 4 == 0 ? 15 : 0);
      QVERIFY(!f.store.windowPlacement());
    }
    QTRY_VERIFY(f.store.windowPlacement());
    QCOMPARE(f.storedPlacement(),
             std::optional<WindowPlacement>(WindowPlacement{220, 120, 1200, 800, false, false}));
  }

  void maximisingSavesAtOnceKeepingTheNormalBounds() {
    Fixture f;
    QVERIFY(test::wait(f.store.saveWindowPlacement(WindowPlacement{30, 60, 900, 650, false, false})));
    f.service.init(&f.window);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy maximized(&f.service, &DesktopWindowService::isMaximizedChanged);
    f.window.showMaximized();
    QTRY_VERIFY(f.service.isMaximized());
    // Compared without polling, because the store must already hold the new state. The bounds are
    // still the normal ones, so leaving the maximised state after a restart has a size to return
    // to.
    QCOMPARE(f.store.windowPlacement(),
             std::optional<WindowPlacement>(WindowPlacement{30, 60, 900, 650, true, false}));
    QCOMPARE(maximized.size(), 1);

    f.window.showFullScreen();
    QTRY_VERIFY(f.service.isFullScreen());
    // Full screen replaces the maximised flag in the saved placement, and the normal bounds
    // survive this change as well.
    QCOMPARE(f.store.windowPlacement(),
             std::optional<WindowPlacement>(WindowPlacement{30, 60, 900, 650, false, true}));

    f.window.showNormal();
    // Bounds that differ from the first ones show that saving normal geometry resumes after full
    // screen.
    f.window.setGeometry(40, 70, 900, 650);
    QTRY_VERIFY(!f.service.isFullScreen() && !f.service.isMaximized());
    QTRY_COMPARE(f.storedPlacement(),
                 std::optional<WindowPlacement>(WindowPlacement{40, 70, 900, 650, false, false}));
  }

  // Both flags are stored as true, and full screen is the one that takes effect.
  void fullScreenWinsOverMaximised() {
    Fixture f;
    QVERIFY(test::wait(f.store.saveWindowPlacement(WindowPlacement{30, 60, 900, 650, true, true})));
    f.service.init(&f.window);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QTRY_VERIFY(f.service.isFullScreen());
    QVERIFY(f.window.windowStates().testFlag(Qt::WindowFullScreen));
  }

  // The capture of a move made just before an account switch is written while the old database is still
  // open, and nothing reaches that database afterwards.
  void disposeWritesAPendingCaptureAtOnceAndNothingLater() {
    Fixture f;
    f.service.init(&f.window);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.setPosition(61, 62);
    QTRY_COMPARE(f.window.x(), 61);
    // Much shorter than the 300 ms quiet period, so the move has been noticed but its capture is
    // still pending.
    QTest::qWait(20);
    QVERIFY(!f.store.windowPlacement());  // still waiting for the quiet period
    // dispose() stores the pending capture before it returns, so the next line can read it without
    // waiting.
    f.service.dispose();
    QCOMPARE(f.store.windowPlacement()->x, std::optional<double>(61));
    f.window.setPosition(99, 99);
    QTest::qWait(120);
    QCOMPARE(f.store.windowPlacement()->x, std::optional<double>(61));
    QCOMPARE(f.storedPlacement()->x, std::optional<double>(61));
  }

  void reattachFollowsTheWindowWithoutMovingIt() {
    Fixture f;
    f.service.init(&f.window);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.service.dispose();
    const QRect before = f.window.geometry();

    Account next;
    // A service for another store takes over a window that is already open. Its quiet period is 40
    // ms, so the save checked below comes quickly.
    DesktopWindowService fresh(
        next.store, [] { return laptopOnly(); }, 40ms);
    // Unlike init(), this must leave the geometry alone, although the new store has no placement
    // and init() would centre the window.
    fresh.reattach(&f.window);
    QCOMPARE(f.window.geometry(), before);
    f.window.setPosition(before.x() + 5, before.y());
    QTRY_VERIFY(next.store.windowPlacement().has_value());
    QCOMPARE(next.store.windowPlacement()->x, std::optional<double>(before.x() + 5));
    // Account has no destructor that waits, unlike Fixture, so the save is given time to land here
    // before its database goes.
    next.t.barrier();
  }

 private:
  struct Account {
    TempDatabase t;
    DesktopSessionStore store{*t.db};
  };
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
