/*
 * Checks the pure functions behind popup placement, UI scale, pull-to-refresh and the side
 * navigation style. The tests are mostly data-driven: a _data slot fills a table, and the slot of
 * the same name runs once per row, fetching columns by the names given there, so a renamed column
 * must change in both. The functions take plain values and the fixture holds no state, so rows can
 * be added or reordered freely. The pull-to-refresh rows are single transitions that name their
 * own starting state, not steps of one continuous gesture.
 */
#include "shared/navigation/navigation_rules.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace quelta;

class NavigationRulesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Both axes keep a margin of 8, so on the 1000 x 700 screen a popup may reach x = 992 and y =
  // 692. The axes differ: x flips to the other side of the anchor when the popup crosses the
  // margin, while y is pushed up just far enough to fit.
  void popupPlacement_data() {
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("popup");
    QTest::addColumn<QPointF>("expected");
    const QSizeF screen(1000, 700);
    QTest::newRow("room right and below")
        << QPointF(100, 100) << screen << QSizeF(200, 150) << QPointF(100, 100);
    // 850 + 200 crosses 992: the popup's right edge lies at the anchor.
    QTest::newRow("right edge flips left")
        << QPointF(850, 100) << screen << QSizeF(200, 150) << QPointF(650, 100);
    // 792 + 200 = 992 touches the limit without crossing it, so the comparison has to be strict.
    QTest::newRow("exactly at right margin stays")
        << QPointF(792, 100) << screen << QSizeF(200, 150) << QPointF(792, 100);
    // Near the bottom: keeps x, ends 8 above the bottom edge (not flipped above the anchor).
    QTest::newRow("bottom pushes up") << QPointF(100, 650) << screen << QSizeF(200, 150) << QPointF(100, 542);
    // The axes are resolved independently: 990 - 200 = 790 for x, and 700 - 8 - 150 = 542 for y.
    QTest::newRow("corner flips and pushes")
        << QPointF(990, 690) << screen << QSizeF(200, 150) << QPointF(790, 542);
    QTest::newRow("top-left corner") << QPointF(0, 0) << screen << QSizeF(200, 150) << QPointF(8, 8);
    // Wider than the screen minus margins: x becomes 8; taller: y becomes 8.
    QTest::newRow("wider than screen")
        << QPointF(300, 100) << QSizeF(180, 700) << QSizeF(250, 150) << QPointF(8, 100);
    // 200 - 8 - 400 = -208 would put the top off screen, so the lower bound of 8 must be applied
    // last and win.
    QTest::newRow("taller than screen")
        << QPointF(100, 300) << QSizeF(1000, 200) << QSizeF(200, 400) << QPointF(100, 8);
    // 150 + 200 = 350 crosses 292, and flipping gives 150 - 200 = -50, so the flipped x still
    // needs raising to 8.
    QTest::newRow("flipped past left edge clamps")
        << QPointF(150, 100) << QSizeF(300, 700) << QSizeF(200, 150) << QPointF(8, 100);
  }
  void popupPlacement() {
    QFETCH(QPointF, anchor);
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, popup);
    QFETCH(QPointF, expected);
    QCOMPARE(anchoredPopupPosition(anchor, screen, popup), expected);
  }

  // The origin maps the anchor from 0..size to -1..1 on each axis, as 2 * anchor / size - 1. The
  // quarter row gives 2 * 250 / 1000 - 1 = -0.5 and 2 * 525 / 700 - 1 = 0.5.
  void scaleOrigin_data() {
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("top-left") << QPointF(0, 0) << QPointF(-1, -1);
    QTest::newRow("centre") << QPointF(500, 350) << QPointF(0, 0);
    QTest::newRow("bottom-right") << QPointF(1000, 700) << QPointF(1, 1);
    QTest::newRow("quarter") << QPointF(250, 525) << QPointF(-0.5, 0.5);
    // Unclamped this would be -1.1 and about 1.57, so both axes end at their limits.
    QTest::newRow("outside clamps") << QPointF(-50, 900) << QPointF(-1, 1);
  }
  void scaleOrigin() {
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, expected);
    QCOMPARE(anchoredScaleOrigin(anchor, QSizeF(1000, 700)), expected);
  }

  // A zero size would make the mapping divide by zero, so the centre is expected in place of NaN
  // or infinity.
  void scaleOriginOfEmptyScreenIsCentre() { QCOMPARE(anchoredScaleOrigin({10, 10}, {0, 0}), QPointF(0, 0)); }

  // Two rules meet here: a value that is no usable scale (zero, negative, NaN, infinite) becomes
  // 1.0, while a finite positive one is limited to 0.5..3.0. Infinity therefore gives 1.0 and not
  // the upper limit, which means the validity check has to come before the clamp.
  void uiScaleClamp_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("expected");
    QTest::newRow("normal") << 1.25 << 1.25;
    QTest::newRow("zero") << 0.0 << 1.0;
    QTest::newRow("negative") << -2.0 << 1.0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
    QTest::newRow("tiny") << 0.01 << 0.5;
    QTest::newRow("huge") << 40.0 << 3.0;
  }
  void uiScaleClamp() {
    QFETCH(double, scale);
    QFETCH(double, expected);
    QCOMPARE(clampUiScale(scale), expected);
  }

  void syncReaction_data() {
    // The expected integer value of the enumerator, written out by hand so that reordering
    // SyncOutcome or inserting a value in the middle fails here.
    QTest::addColumn<int>("position");
    QTest::addColumn<SyncOutcome>("outcome");
    QTest::addColumn<PullSyncReaction>("reaction");
    QTest::newRow("synced") << 0 << SyncOutcome::synced << PullSyncReaction::tick;
    QTest::newRow("skipped") << 1 << SyncOutcome::skipped << PullSyncReaction::tick;
    QTest::newRow("offline") << 2 << SyncOutcome::offline << PullSyncReaction::offlineToast;
    QTest::newRow("noAccount") << 3 << SyncOutcome::noAccount << PullSyncReaction::nothing;
    QTest::newRow("disabled") << 4 << SyncOutcome::disabled << PullSyncReaction::nothing;
    QTest::newRow("busy") << 5 << SyncOutcome::busy << PullSyncReaction::nothing;
    QTest::newRow("failed") << 6 << SyncOutcome::failed << PullSyncReaction::failedToast;
  }
  void syncReaction() {
    QFETCH(int, position);
    QFETCH(SyncOutcome, outcome);
    QFETCH(PullSyncReaction, reaction);
    // The name and the position in the declaration order must agree.
    QCOMPARE(static_cast<int>(outcome), position);
    QCOMPARE(pullSyncReaction(outcome), reaction);
  }

  // The rows put the trigger at 100 and the resting extent of the spinner at 60. A sync starts
  // only on the step that enters armed, from idle or drag. Presence is pulled / 100 while
  // dragging, a full 1.0 while armed or refreshing, and pulled / 60 once done.
  void pullMachine_data() {
    QTest::addColumn<PullState>("from");
    QTest::addColumn<double>("pulled");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<PullState>("to");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<double>("presence");
    QTest::newRow("idle at rest") << PullState::idle << 0.0 << false << PullState::idle << false << 0.0;
    QTest::newRow("idle pulled") << PullState::idle << 30.0 << false << PullState::drag << false << 0.3;
    // A single large movement may skip drag altogether, and the sync must still start.
    QTest::newRow("idle straight past trigger")
        << PullState::idle << 120.0 << false << PullState::armed << true << 1.0;
    QTest::newRow("drag grows") << PullState::drag << 99.0 << false << PullState::drag << false << 0.99;
    QTest::newRow("drag released") << PullState::drag << 0.0 << false << PullState::idle << false << 0.0;
    // The trigger is inclusive: 99 is still drag with presence 0.99, and 100 arms.
    QTest::newRow("drag reaches trigger")
        << PullState::drag << 100.0 << false << PullState::armed << true << 1.0;
    // The start flag marks the transition and not the state; otherwise each further movement of a
    // held pull would start another sync.
    QTest::newRow("armed held further starts nothing")
        << PullState::armed << 140.0 << false << PullState::armed << false << 1.0;
    QTest::newRow("armed released to extent")
        << PullState::armed << 60.0 << false << PullState::refresh << false << 1.0;
    // A sync may end while the pull is still held at 90, so armed can go to done without passing
    // through refresh.
    QTest::newRow("armed and finished")
        << PullState::armed << 90.0 << true << PullState::done << false << 1.0;
    QTest::newRow("refresh holds") << PullState::refresh << 60.0 << false << PullState::refresh << false
                                   << 1.0;
    QTest::newRow("refresh finished")
        << PullState::refresh << 60.0 << true << PullState::done << false << 1.0;
    QTest::newRow("done springs back") << PullState::done << 30.0 << true << PullState::done << false << 0.5;
    // The step lands in idle with 10 still pulled, and presence stays 10 / 60 rather than
    // switching to the drag scale of 10 / 100, so the fading spinner does not jump.
    QTest::newRow("done near rest") << PullState::done << 10.0 << true << PullState::idle << false
                                    << 10.0 / 60;
  }
  void pullMachine() {
    QFETCH(PullState, from);
    QFETCH(double, pulled);
    QFETCH(bool, finished);
    QFETCH(PullState, to);
    QFETCH(bool, starts);
    QFETCH(double, presence);
    const PullStep step = nextPullState(from, pulled, finished);
    QCOMPARE(step.state, to);
    QCOMPARE(step.startSync, starts);
    // Presence is taken for the state after the step, not the one before. The absolute tolerance
    // is there because some rows expect 0.0, where the relative comparison of QCOMPARE allows no
    // slack.
    QVERIFY(std::abs(syncSpinnerPresence(step.state, pulled) - presence) < 1e-9);
  }

  // Three spellings count as narrow, two of them older values that must keep working. A string
  // that is not recognised falls back to wide.
  void sideNavStyle_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("narrow") << u"narrow"_qs << true;
    QTest::newRow("old full height") << u"fullHeightCompact"_qs << true;
    QTest::newRow("old floating") << u"floatingCompact"_qs << true;
    QTest::newRow("wide") << u"wide"_qs << false;
    QTest::newRow("unknown") << u"sideways"_qs << false;
  }
  void sideNavStyle() {
    QFETCH(QString, style);
    QFETCH(bool, narrow);
    QCOMPARE(sideNavIsNarrow(style), narrow);
  }
};

// The functions under test need no application object, so none is created.
QTEST_APPLESS_MAIN(NavigationRulesTest)
#include "tst_navigation_rules.moc"
