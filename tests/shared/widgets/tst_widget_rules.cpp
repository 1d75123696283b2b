/*
 * Checks the rules behind the shared widgets as numbers, colours, text and object state, without
 * drawing anything. Where a test has a _data slot, that slot fills a table and the slot of the
 * same name runs once per row, fetching columns by name, so renaming a column means changing both.
 * Highlight timing comes from fixed times or a clock moved by hand, so those checks don't depend
 * on how fast the machine is. The row list test drives a small model, written as text, and watches
 * its signals and persistent indexes.
 */
#include "shared/widgets/hairline.h"
#include "shared/widgets/pending_invites.h"
#include "shared/widgets/pressed_feedback.h"
#include "shared/widgets/row_list_model.h"
#include "shared/widgets/segmented_digits_formatter.h"
#include "shared/widgets/view_utils.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quelta;
using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// A row written "key" or "key:value"; rows of one key are the same row.
struct KeyedRow {
  QString text;
  QString key() const { return text.section(u':', 0, 0); }
  // Compares the whole text, so "b:1" and "b:2" share the key b yet are unequal; that difference
  // is what makes a row count as changed in place.
  bool operator==(const KeyedRow&) const = default;
};

// Gives the row list model the shortest possible rows, so a whole list can be written as "a b:1 c"
// and read back the same way through text().
class KeyedRows final : public RowListModel<KeyedRow> {
 public:
  QVariant data(const QModelIndex& index, int role) const override {
    return index.isValid() && role == Qt::DisplayRole ? QVariant(rows_[index.row()].text) : QVariant();
  }
  // Returns what applyRows reports: true when rows came, went or moved or the model was reset,
  // false when at most the contents of rows changed.
  bool apply(const QString& rows) {
    QList<KeyedRow> next;
    // Skipping empty parts makes an empty string an empty list instead of one row with an empty
    // key.
    for (const QString& text : rows.split(u' ', Qt::SkipEmptyParts)) {
      next.append({text});
    }
    return applyRows(next, [](const KeyedRow& row) { return row.key(); });
  }
  QString text() const {
    QStringList texts;
    for (const KeyedRow& row : rows_) {
      texts.append(row.text);
    }
    return texts.join(u' ');
  }
};

}  // namespace

class TestWidgetRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // An account's holder that goes after the next account's came leaves the new count alone.
  void pendingInvitesClearOnlyByTheirLastSource() {
    PendingInvites& invites = PendingInvites::instance();
    // Both hold 0 on purpose: the two sources can be told apart only by address, so they must be
    // separate objects that live through the calls.
    const int oldAccount = 0;
    const int newAccount = 0;
    invites.setCount(&oldAccount, 2);
    invites.setCount(&newAccount, 3);
    invites.clear(&oldAccount);
    QCOMPARE(invites.count(), 3);
    // The count drops only for the source that set it last. This also leaves the shared instance
    // at 0 once the test is over.
    invites.clear(&newAccount);
    QCOMPARE(invites.count(), 0);
  }

  void hairlineSizes_data();
  void hairlineSizes();
  void dottedRuns_data();
  void dottedRuns();
  void snappedEdgesLandOnDevicePixelsInsideTheBox();
  void unsnappedEdgesHugTheBoxSides();
  void pressedHighlightTiming_data();
  void pressedHighlightTiming();
  void pressedFeedbackKeepsQuickTapsVisible();
  void sizeClasses_data();
  void sizeClasses();
  void responsiveValues();
  void plateGeometry_data();
  void plateGeometry();
  void toastDurations();
  void undoCountdown_data();
  void undoCountdown();
  void segmentedDigits_data();
  void segmentedDigits();
  void tagColours();
  void readFileBytesStopsAtTheLimit();
  void keyedRows_data();
  void keyedRows();
};

void TestWidgetRules::hairlineSizes_data() {
  QTest::addColumn<double>("dpr");
  QTest::addColumn<double>("width");
  QTest::addColumn<double>("dot");
  QTest::newRow("1x") << 1.0 << 1.0 << 1.0;
  QTest::newRow("2x") << 2.0 << 0.5 << 1.0;  // 2 device pixels
  QTest::newRow("1.5x") << 1.5 << 1 / 1.5 << 2 / 1.5;
  QTest::newRow("0.4x") << 0.4 << 2.5 << 2.5;  // one device pixel, never zero
}

void TestWidgetRules::hairlineSizes() {
  QFETCH(double, dpr);
  QFETCH(double, width);
  QFETCH(double, dot);
  QCOMPARE(hairlineWidth(dpr), width);
  QCOMPARE(hairlineDotSize(dpr), dot);
  QCOMPARE(snapToPixel(10.25, 2), 10.5);  // 20.5 device pixels round away from zero
  QCOMPARE(snapToPixel(-10.25, 2), -10.5);
}

// Dots repeat every 4 logical pixels and one is placed only if it fits whole: a length of 5 holds
// dots at 0 to 1 and 4 to 5, with centres 0.5 and 4.5, while a length of 0.5 holds none.
void TestWidgetRules::dottedRuns_data() {
  QTest::addColumn<double>("dpr");
  QTest::addColumn<double>("origin");
  QTest::addColumn<double>("length");
  QTest::addColumn<QList<double>>("centres");
  QTest::newRow("shorter than a dot") << 1.0 << 0.0 << 0.5 << QList<double>{};
  QTest::newRow("exactly one dot") << 1.0 << 0.0 << 1.0 << QList<double>{0.5};
  QTest::newRow("four plus one dot") << 1.0 << 0.0 << 5.0 << QList<double>{0.5, 4.5};
  QTest::newRow("2x dots of one logical px") << 2.0 << 0.0 << 9.0 << QList<double>{0.5, 4.5, 8.5};
  // At 0.3 px from the device grid each dot starts on the next whole pixel.
  QTest::newRow("fractional origin") << 1.0 << 0.3 << 6.0 << QList<double>{0.2, 4.2};
}

void TestWidgetRules::dottedRuns() {
  QFETCH(double, dpr);
  QFETCH(double, origin);
  QFETCH(double, length);
  QFETCH(QList<double>, centres);
  std::vector<QPointF> points;
  points.reserve(1);
  const int count = appendDottedRun(points, true, origin, 3.0, dpr, length);
  QCOMPARE(count, centres.size());
  QCOMPARE(static_cast<qsizetype>(points.size()), centres.size());
  for (int i = 0; i < count; ++i) {
    QVERIFY2(qAbs(points[i].x() - centres[i]) < 1e-9, qPrintable(QString::number(points[i].x())));
    // The 3.0 passed in is the near edge of the dots across the run, so their centre lies half a
    // dot further on.
    QCOMPARE(points[i].y(), 3.0 + hairlineDotSize(dpr) / 2);
  }
  std::vector<QPointF> vertical;
  // A vertical run is the horizontal one with x and y swapped. The count check guards front(),
  // which is undefined on an empty vector, as in the row shorter than a dot.
  appendDottedRun(vertical, false, origin, 3.0, dpr, length);
  if (count > 0)
    QCOMPARE(vertical.front(), QPointF(points.front().y(), points.front().x()));
}

void TestWidgetRules::snappedEdgesLandOnDevicePixelsInsideTheBox() {
  const double dpr = 2;
  const QPointF at(10.3, 20.3);  // a fractional logical position
  const QList<HairlineEdge> edges =
      hairlineEdges({100, 30.2}, {true, true, true, true}, dpr, true, false, at);
  QCOMPARE(edges.size(), 4);
  for (const HairlineEdge& edge : edges) {
    // Bands are relative to the box, so they have to be moved by the box's position before they
    // can be compared with the device pixel grid.
    const QRectF absolute = edge.band.translated(at);
    const double start = edge.horizontal ? absolute.top() : absolute.left();
    QVERIFY2(qAbs(start * dpr - qRound(start * dpr)) < 1e-9, qPrintable(QString::number(start)));
    QCOMPARE(edge.horizontal ? edge.band.height() : edge.band.width(), 0.5);
  }
  const HairlineEdge bottom = edges.last();
  // 20.3 + 30.2 = 50.5 → floor(101) / 2 = 50.5, so the band is [50, 50.5) absolute, inside the box.
  QCOMPARE(bottom.band.top() + at.y(), 50.0);
  // In box coordinates the band's end is 50.5 - 20.3 = 30.2, a subtraction that may be off in the
  // last bits, hence the tolerance.
  QVERIFY(bottom.band.bottom() <= 30.2 + 1e-9);
  // The top band covers the device pixel the box's top edge falls in: [20, 20.5) absolute.
  QCOMPARE(edges.first().band.top() + at.y(), 20.0);
}

// With snapping off the position {3.7, 1.2} has no effect: the right band starts at 100 - 1 = 99
// and the bottom one at 40 - 1 = 39. Only the sides that are switched on yield an edge, right
// before bottom.
void TestWidgetRules::unsnappedEdgesHugTheBoxSides() {
  const QList<HairlineEdge> solid =
      hairlineEdges({100, 40}, {false, false, true, true}, 1, false, false, {3.7, 1.2});
  QCOMPARE(solid.size(), 2);
  QCOMPARE(solid[0].band, QRectF(99, 0, 1, 40));
  QCOMPARE(solid[1].band, QRectF(0, 39, 100, 1));
  // Dotted far sides end at the boundary: a 2-device-pixel dot at 1.5x sits flush with the bottom edge.
  const QList<HairlineEdge> dotted =
      hairlineEdges({100, 40}, {false, false, false, true}, 1.5, false, true, {});
  QCOMPARE(dotted[0].dotCross + hairlineDotSize(1.5), 40.0);
}

// The highlight lasts at least 110 ms. A tap held for 20 ms still owes 110 - 20 = 90, and from 110
// on the remainder stays at 0 instead of going negative.
void TestWidgetRules::pressedHighlightTiming_data() {
  QTest::addColumn<int>("heldMs");
  QTest::addColumn<int>("remainingMs");
  QTest::newRow("quick tap") << 20 << 90;
  QTest::newRow("just under") << 109 << 1;
  QTest::newRow("exactly the minimum") << 110 << 0;
  QTest::newRow("long press") << 300 << 0;
}

void TestWidgetRules::pressedHighlightTiming() {
  QFETCH(int, heldMs);
  QFETCH(int, remainingMs);
  const DateTime down = DateTime::fromMicrosecondsSinceEpoch(1'000'000);
  QCOMPARE(remainingPressed(down, down.add(milliseconds(heldMs))), milliseconds(remainingMs));
}

// Walks one object through a quick tap, a new press during the hide delay, a cancel and a delayed
// tap. The steps build on each other, so their order matters.
void TestWidgetRules::pressedFeedbackKeepsQuickTapsVisible() {
  // Declared before feedback, which holds a pointer to it, so that it is destroyed after feedback.
  ManualClock clock(DateTime::fromMicrosecondsSinceEpoch(0));
  PressedFeedback feedback(&clock);
  feedback.tapDown();
  QVERIFY(feedback.pressed());
  clock.advance(milliseconds(20));
  feedback.tapUp();
  QVERIFY(feedback.pressed());
  QVERIFY(feedback.hideTimerActive());
  QCOMPARE(feedback.hideTimerInterval(), 90);

  // A new contact while the hide timer runs keeps the highlight and stops the timer.
  feedback.tapDown();
  QVERIFY(!feedback.hideTimerActive());
  // The hold is timed from the second press. 300 ms is past the minimum, so the release hides the
  // highlight at once, without the timer.
  clock.advance(milliseconds(300));
  feedback.tapUp();
  QVERIFY(!feedback.pressed());

  feedback.tapDown();
  // A cancel skips the minimum time: no time has passed since the press, yet the highlight goes
  // immediately and no timer starts.
  feedback.tapCancel();
  QVERIFY(!feedback.pressed());
  QVERIFY(!feedback.hideTimerActive());

  QSignalSpy tapped(&feedback, &PressedFeedback::tapped);
  feedback.setTapDelay(0);
  feedback.tap();
  QCOMPARE(tapped.count(), 0);  // never synchronous
  // Even a delay of 0 goes through the event loop, which this macro keeps running until the signal
  // arrives or the wait times out.
  QTRY_COMPARE(tapped.count(), 1);
}

// Each class starts exactly at its lower bound of 600, 840 or 1024. Widths are not rounded first,
// so 599.9 is still compact and 1023.9 still expanded.
void TestWidgetRules::sizeClasses_data() {
  QTest::addColumn<double>("width");
  QTest::addColumn<WindowSizeClass>("sizeClass");
  QTest::newRow("599") << 599.0 << WindowSizeClass::compact;
  QTest::newRow("599.9") << 599.9 << WindowSizeClass::compact;
  QTest::newRow("600") << 600.0 << WindowSizeClass::medium;
  QTest::newRow("839") << 839.0 << WindowSizeClass::medium;
  QTest::newRow("840") << 840.0 << WindowSizeClass::expanded;
  QTest::newRow("1023") << 1023.0 << WindowSizeClass::expanded;
  QTest::newRow("1023.9") << 1023.9 << WindowSizeClass::expanded;
  QTest::newRow("1024") << 1024.0 << WindowSizeClass::wide;
}

void TestWidgetRules::sizeClasses() {
  QFETCH(double, width);
  QFETCH(WindowSizeClass, sizeClass);
  QCOMPARE(sizeClassFor(width), sizeClass);
  QCOMPARE(isDesktopOverlay(sizeClassFor(width)), sizeClass == WindowSizeClass::wide);
}

// The first value is for compact and the second for larger windows. The optional third applies to
// medium alone: medium falls back to the second without it, and wide ignores it.
void TestWidgetRules::responsiveValues() {
  QCOMPARE(responsive(WindowSizeClass::compact, 1, 2), 1);
  QCOMPARE(responsive(WindowSizeClass::medium, 1, 2), 2);
  QCOMPARE(responsive(WindowSizeClass::medium, 1, 2, std::optional(3)), 3);
  QCOMPARE(responsive(WindowSizeClass::wide, 1, 2, std::optional(3)), 2);
  QCOMPARE(sizeClassText(WindowSizeClass::expanded), u"WindowSizeClass.expanded"_s);
  // The second argument is a scale multiplied into the first, 2 * 1.25 = 2.5; without one the
  // first is returned unchanged.
  QCOMPARE(effectiveDpr(2, 1.25), 2.5);
  QCOMPARE(effectiveDpr(1.5, std::nullopt), 1.5);
}

// The first two numbers are the left edge and the width. A compact window leaves 20 on each side,
// 500 - 40 = 460; the larger ones centre a 420 wide plate, (1400 - 420) / 2 = 490. At 30 the width
// would be -10 and is held at 0.
void TestWidgetRules::plateGeometry_data() {
  QTest::addColumn<double>("window");
  QTest::addColumn<PlateGeometry>("geometry");
  QTest::newRow("compact") << 500.0 << PlateGeometry{20, 460, 100, 24, 16};
  QTest::newRow("medium, narrower than the maximum") << 600.0 << PlateGeometry{90, 420, 110, 20, 12};
  QTest::newRow("wide, centred") << 1400.0 << PlateGeometry{490, 420, 110, 20, 12};
  QTest::newRow("no room") << 30.0 << PlateGeometry{20, 0, 100, 24, 16};
}

void TestWidgetRules::plateGeometry() {
  QFETCH(double, window);
  QFETCH(PlateGeometry, geometry);
  QCOMPARE(notificationPlateGeometry(window), geometry);
}

// The rows of undoCountdown_data are worked out for 5000 ms, so a change to the undo duration has
// to be carried over there too.
void TestWidgetRules::toastDurations() {
  QCOMPARE(kErrorToastDuration, milliseconds(3000));
  QCOMPARE(kSuccessToastDuration, milliseconds(2000));
  QCOMPARE(kInfoToastDuration, milliseconds(2000));
  QCOMPARE(kUndoToastDuration, milliseconds(5000));
}

// Seconds are the remaining time rounded to the nearest whole, progress is the remaining share. At
// 1600 ms, 3400 are left: 3.4 gives 3 and 3400 / 5000 gives 0.68. So the number reaches 0 at 4600
// ms while progress is still 0.08, and both stay at 0 past the end.
void TestWidgetRules::undoCountdown_data() {
  QTest::addColumn<int>("elapsed");
  QTest::addColumn<int>("seconds");
  QTest::addColumn<double>("progress");
  QTest::newRow("start") << 0 << 5 << 1.0;
  QTest::newRow("half a second, a half rounds up") << 500 << 5 << 0.9;
  QTest::newRow("just after") << 501 << 4 << 0.8998;
  QTest::newRow("1.6 s") << 1600 << 3 << 0.68;
  QTest::newRow("4.4 s") << 4400 << 1 << 0.12;
  QTest::newRow("4.6 s") << 4600 << 0 << 0.08;
  QTest::newRow("end") << 5000 << 0 << 0.0;
  QTest::newRow("past the end") << 7000 << 0 << 0.0;
}

void TestWidgetRules::undoCountdown() {
  QFETCH(int, elapsed);
  QFETCH(int, seconds);
  QFETCH(double, progress);
  // The namespace is required: inside the class the plain name finds this test slot, which hides
  // the free function.
  const Countdown c = quelta::undoCountdown(milliseconds(elapsed), kUndoToastDuration);
  QCOMPARE(c.secondsLeft, seconds);
  QVERIFY(qAbs(c.progress - progress) < 1e-9);
}

// Everything but ASCII digits is dropped, the digits are grouped again from the left, and a
// separator appears only once a digit follows it. That is why "9:5" becomes "95": the typed colon
// does not end the first group. Digits beyond the sum of the segments, 2 + 2 + 4 = 8 for a date,
// are cut off.
void TestWidgetRules::segmentedDigits_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QList<int>>("segments");
  QTest::addColumn<QString>("separator");
  QTest::addColumn<QString>("formatted");
  const QList<int> date{2, 2, 4};
  const QList<int> time{2, 2};
  QTest::newRow("full date") << u"12345678"_s << date << u"."_s << u"12.34.5678"_s;
  QTest::newRow("no separator after a complete group") << u"123"_s << date << u"."_s << u"12.3"_s;
  QTest::newRow("two digits") << u"12"_s << date << u"."_s << u"12"_s;
  QTest::newRow("pasted with letters") << u"12a34"_s << date << u"."_s << u"12.34"_s;
  QTest::newRow("ninth digit dropped") << u"123456789"_s << date << u"."_s << u"12.34.5678"_s;
  QTest::newRow("retyped over separators") << u"12.34.56"_s << date << u"."_s << u"12.34.56"_s;
  QTest::newRow("time") << u"9:5"_s << time << u":"_s << u"95"_s;
  QTest::newRow("non-ascii digits dropped") << u"١٢34"_s << time << u":"_s << u"34"_s;
  QTest::newRow("empty separator") << u"1234"_s << time << QString() << u"1234"_s;
  QTest::newRow("empty") << QString() << time << u":"_s << QString();
}

void TestWidgetRules::segmentedDigits() {
  QFETCH(QString, typed);
  QFETCH(QList<int>, segments);
  QFETCH(QString, separator);
  QFETCH(QString, formatted);
  QCOMPARE(formatSegmentedDigits(typed, segments, separator), formatted);
  SegmentedDigitsFormatter formatter;
  formatter.setSegments(segments);
  formatter.setSeparator(separator);
  // The old text shares nothing with the typed one, which shows that the result depends on the new
  // text alone.
  QCOMPARE(formatter.formatEditUpdate(u"99.99"_s, typed), formatted);
}

void TestWidgetRules::tagColours() {
  const QColor fallback = QColor::fromRgba(0xFF34C759);
  QCOMPARE(resolveTagColorOr(std::nullopt, fallback), fallback);
  QCOMPARE(resolveTagColorOr(0x80FF0000, fallback).rgba(), 0x80FF0000u);  // alpha kept
  // Zero is a colour of its own, fully transparent black, and must not be taken for a missing
  // value.
  QCOMPARE(resolveTagColorOr(0, fallback).rgba(), 0u);
  QCOMPARE(resolveTagColor(std::nullopt, AppColors::darkGray()).rgba(), 0xFF1AD648u);
}

void TestWidgetRules::readFileBytesStopsAtTheLimit() {
  QTemporaryDir dir;
  // Makes a file of the given size without writing its contents, and returns a null name on
  // failure. The file is closed when the lambda returns, before it is read.
  const auto sized = [&dir](const QString& name, qint64 size) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
      return QString();
    return file.fileName();
  };
  // The limit is inclusive: a file of exactly that many bytes is read, one byte more gives no
  // value.
  const std::optional<QByteArray> exact = readFileBytes(sized(u"exact"_s, kMaxReadFileBytes));
  QVERIFY(exact);
  QCOMPARE(exact->size(), kMaxReadFileBytes);
  QVERIFY(!readFileBytes(sized(u"over"_s, kMaxReadFileBytes + 1)));
  QVERIFY(!readFileBytes(dir.filePath(u"missing"_s)));
  QVERIFY(!readFileBytes(dir.path()));  // a directory is not a file
  // An empty file gives a value holding an empty array, so callers can tell it from a failed read,
  // which gives no value.
  QCOMPARE(readFileBytes(sized(u"empty"_s, 0)), std::optional<QByteArray>(QByteArray()));
}

// A new row list reaches the view as removals, moves, inserts and changes that keep every row that stays
// (its persistent index follows it), or as a reset when a key repeats and names no single row.
void TestWidgetRules::keyedRows_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("changes");  // rows changed in place
  QTest::addColumn<bool>("structural");
  QTest::addColumn<bool>("reset");
  QTest::newRow("same") << u"a b"_s << u"a b"_s << 0 << false << false;
  QTest::newRow("typing changes one row") << u"a b:1 c"_s << u"a b:2 c"_s << 1 << false << false;
  QTest::newRow("opening") << QString() << u"a b c"_s << 0 << true << false;
  QTest::newRow("clearing") << u"a b"_s << QString() << 0 << true << false;
  QTest::newRow("insert") << u"a b"_s << u"a n b"_s << 0 << true << false;
  QTest::newRow("a run inserted at the end") << u"a"_s << u"a x y"_s << 0 << true << false;
  QTest::newRow("remove") << u"a b c d"_s << u"a d"_s << 0 << true << false;
  QTest::newRow("move down") << u"a b c"_s << u"b c a"_s << 0 << true << false;
  QTest::newRow("move up") << u"a b c"_s << u"c a b"_s << 0 << true << false;
  QTest::newRow("moved and changed") << u"a:1 b c"_s << u"b c a:2"_s << 1 << true << false;
  // Here a and c go, d moves ahead of b, x and y come in, and b gets new contents, which is the
  // one change counted.
  QTest::newRow("mixed") << u"a b c d"_s << u"d x b:1 y"_s << 1 << true << false;
  // Repeated keys need no reset as long as the keys match position by position, so only the second
  // row is reported as changed.
  QTest::newRow("a repeated key stays in place") << u"a a"_s << u"a a:1"_s << 1 << false << false;
  QTest::newRow("a key comes twice") << u"a b"_s << u"a a"_s << 0 << true << true;
  QTest::newRow("a repeat goes") << u"a b a"_s << u"a b"_s << 0 << true << true;
  QTest::newRow("repeats before and after") << u"a b a"_s << u"b a c a"_s << 0 << true << true;
}

void TestWidgetRules::keyedRows() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  QFETCH(int, changes);
  QFETCH(bool, structural);
  QFETCH(bool, reset);
  KeyedRows model;
  model.apply(before);
  // Attached after the first list is in place, like the spies below, so only the step from before
  // to after is watched. It fails the test if the model's signals and its contents disagree.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QList<QPersistentModelIndex> kept;
  for (int i = 0; i < model.rowCount(); ++i) {
    kept.append(QPersistentModelIndex(model.index(i)));
  }
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QCOMPARE(model.apply(after), structural);
  // text() joins rows with single spaces, so the expected text is brought to the same form.
  QCOMPARE(model.text(), after.simplified());
  QCOMPARE(resets.size(), reset ? 1 : 0);
  if (reset) {
    // A reset invalidates persistent indexes, so there are no kept rows to follow.
    return;
  }
  QCOMPARE(changed.size(), changes);
  // Each row that stayed is still the row its index names; the rows that went have no index. Rows of a
  // repeated key kept in place stay where they were.
  const QStringList had = before.split(u' ', Qt::SkipEmptyParts);
  const QStringList wanted = after.split(u' ', Qt::SkipEmptyParts);
  const auto keyAt = [](const QString& row) { return row.section(u':', 0, 0); };
  for (qsizetype i = 0; i < kept.size(); ++i) {
    const QString key = keyAt(had[i]);
    const auto at =
        std::find_if(wanted.begin(), wanted.end(), [&](const QString& row) { return keyAt(row) == key; });
    // The search above finds only the first row of a key. For "a a" it would give 0 for both rows,
    // so a repeated key is expected at its old position instead.
    const bool repeated =
        std::count_if(had.begin(), had.end(), [&](const QString& row) { return keyAt(row) == key; }) > 1;
    // Going from "a b c" to "b c a", the index of a moves from 0 to 2. A row that went has an
    // invalid index, whose row is -1.
    QCOMPARE(kept[i].row(), repeated ? int(i) : at == wanted.end() ? -1 : int(at - wanted.begin()));
  }
}

// Runs without a GUI application, so no display is needed, but still provides the event loop that
// the delayed tap waits on.
QTEST_GUILESS_MAIN(TestWidgetRules)
#include "tst_widget_rules.moc"
