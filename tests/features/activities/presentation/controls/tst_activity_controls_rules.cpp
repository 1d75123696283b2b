/*
 * Checks the static rules behind the activity header's controls as tables of input and expected
 * output, with no widget or window created. A slot whose name ends in _data fills the rows, and Qt
 * Test then runs the slot of the same name once per row, where QFETCH reads the columns by name.
 * The expected numbers stand in the rows, so a change to a margin, a limit or a label shows up as
 * a named failing row. Today's date is passed in as an argument, which keeps the labels
 * independent of the day the tests run.
 */
#include "features/activities/presentation/controls/activity_controls_rules.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Reduces the tabs to their keys, in order, so that modeTabs can compare plain string lists;
// labels, modes and icon names are compared in modeTabLabels.
QStringList keysOf(const QList<ModeTab>& tabs) {
  QStringList out;
  for (const ModeTab& tab : tabs)
    out.append(tab.key);
  return out;
}

}  // namespace

// The header controls' rules: where the day pill's card stands, the progress fill, the days sliders,
// the mode switchers' keys and the desktop day pill's label.
class TestActivityControlsRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The rows imply a card 296 wide: for the centred pill the middle is 500 + 60 = 560, and 560 −
  // 148 = 412. The top is the pill's bottom plus the gap, 100 + 32 + 8 = 140, and the height limit
  // keeps 8 free at the foot, 800 − 140 − 8 = 652. anchorX runs from −1 at the card's left side to
  // 1 at its right, so 0 is its middle.
  void cardPlacement_data() {
    QTest::addColumn<QRectF>("pill");
    QTest::addColumn<QSizeF>("overlay");
    // Qt Test matches a row's values to the columns by position and exact type, so a double has to
    // be written 8.0 and not 8.
    QTest::addColumn<double>("gap");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("maxHeight");
    QTest::addColumn<double>("anchorX");
    // Centred under the pill, growing from its middle.
    QTest::newRow("centred") << QRectF(500, 100, 120, 32) << QSizeF(1200, 800) << 8.0 << 412.0 << 140.0
                             << 652.0 << 0.0;
    // Near the left edge the card stays 8 inside; it grows from under the pill's centre.
    QTest::newRow("left edge") << QRectF(10, 20, 60, 32) << QSizeF(1200, 800) << 8.0 << 8.0 << 60.0 << 732.0
                               << (40.0 - 8.0) / 148.0 - 1.0;
    // The pill's centre, 5, lies left of the card's edge at 8. The formula would give (5 − 8) /
    // 148 − 1, about −1.02, so the anchor is held at −1 to stay on the card.
    QTest::newRow("left corner clamped")
        << QRectF(0, 20, 10, 32) << QSizeF(1200, 800) << 8.0 << 8.0 << 60.0 << 732.0 << -1.0;
    // Centring would put the card at 1170 − 148 = 1022, but it has to end 8 before the overlay's
    // right side: 1200 − 296 − 8 = 896. The wider gap moves only the top, to 68; the margin at the
    // foot stays 8, so 800 − 68 − 8 = 724 is left.
    QTest::newRow("right edge") << QRectF(1150, 20, 40, 32) << QSizeF(1200, 800) << 16.0 << 896.0 << 68.0
                                << 724.0 << (1170.0 - 896.0) / 148.0 - 1.0;
    // The mirror of the left corner: the centre is 1197.5 and (1197.5 − 896) / 148 − 1 is about
    // 1.04, held at 1.
    QTest::newRow("right corner clamped")
        << QRectF(1195, 20, 5, 32) << QSizeF(1200, 800) << 8.0 << 896.0 << 60.0 << 732.0 << 1.0;
    // An overlay narrower than the card keeps the left margin.
    QTest::newRow("narrow overlay") << QRectF(100, 20, 50, 32) << QSizeF(250, 800) << 8.0 << 8.0 << 60.0
                                    << 732.0 << (125.0 - 8.0) / 148.0 - 1.0;
    // Little room below: the space left minus the margin, and never negative.
    QTest::newRow("little room") << QRectF(500, 700, 100, 32) << QSizeF(1200, 800) << 8.0 << 402.0 << 740.0
                                 << 52.0 << 0.0;
    // The top, 760 + 32 + 16 = 808, is already past the overlay's 800 and is not pulled back up.
    // The height would be 800 − 808 − 8 = −16 and becomes 0.
    QTest::newRow("no room") << QRectF(500, 760, 100, 32) << QSizeF(1200, 800) << 16.0 << 402.0 << 808.0
                             << 0.0 << 0.0;
  }
  void cardPlacement() {
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, maxHeight);
    QFETCH(double, anchorX);
    QFETCH(QRectF, pill);
    QFETCH(QSizeF, overlay);
    QFETCH(double, gap);
    // In the narrow overlay the right-hand limit is 250 − 296 − 8 = −54, below the left margin of
    // 8. The two limits cross there, and the left margin has to win.
    const CalendarCardPlacement placement = ActivityControlsRules::placeCalendarCard(pill, overlay, gap);
    QCOMPARE(placement.left, left);
    QCOMPARE(placement.top, top);
    QCOMPARE(placement.maxHeight, maxHeight);
    // An absolute tolerance is used because QCOMPARE on doubles is relative, which is of no use
    // around the expected 0.0, and because the anchor comes out of a division by 148.
    QVERIFY2(std::abs(placement.anchorX - anchorX) < 1e-9, qPrintable(QString::number(placement.anchorX)));
  }

  // NaN compares false with both ends of a range, so an ordinary clamp would hand it on; the rule
  // has to turn it into an empty bar. Infinity is simply more than 1 and fills the bar.
  void progressFill_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("fraction");
    QTest::newRow("none") << 0.0 << 0.0;
    QTest::newRow("negative") << -0.3 << 0.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    QTest::newRow("part") << 0.25 << 0.25;
    QTest::newRow("all") << 1.0 << 1.0;
    QTest::newRow("over") << 1.4 << 1.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
  }
  void progressFill() {
    QFETCH(double, fraction);
    QFETCH(double, progress);
    QCOMPARE(ActivityControlsRules::progressFillFraction(progress), fraction);
  }

  // Without a column count the slider runs from 1 to 7, which makes 6 divisions, one fewer than
  // its values. With 5 columns it runs from 1 to 5 with 4 divisions, and with one column no
  // division is left. The label changes form too, from "3 d." to "3/5".
  void daysSlider_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maxDays");  // 0: none given
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("divisions");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("zero shows one") << 0 << 0 << 1 << 6 << u"1 d."_s << u"1 дн."_s;
    QTest::newRow("twelve shows a week") << 12 << 0 << 7 << 6 << u"7 d."_s << u"7 дн."_s;
    QTest::newRow("inside") << 3 << 0 << 3 << 6 << u"3 d."_s << u"3 дн."_s;
    QTest::newRow("columns") << 3 << 5 << 3 << 4 << u"3/5"_s << u"3/5"_s;
    QTest::newRow("columns over the days") << 6 << 5 << 5 << 4 << u"5/5"_s << u"5/5"_s;
    QTest::newRow("one column") << 1 << 1 << 1 << 0 << u"1/1"_s << u"1/1"_s;
  }
  void daysSlider() {
    QFETCH(int, shown);
    QFETCH(int, divisions);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QFETCH(int, value);
    QFETCH(int, maxDays);
    // The table's 0 becomes an empty optional here. The label needs the optional itself and not
    // only the resulting maximum, because "7 d." and "7/7" would otherwise look the same to it.
    const std::optional<int> given = maxDays > 0 ? std::optional(maxDays) : std::nullopt;
    const int max = ActivityControlsRules::daysSliderMax(given);
    // The value is clamped before the label is made, so 6 days over 5 columns reads "5/5".
    const int clamped = ActivityControlsRules::clampDaysValue(value, max);
    QCOMPARE(clamped, shown);
    QCOMPARE(ActivityControlsRules::daysSliderDivisions(max), divisions);
    QCOMPARE(ActivityControlsRules::daysSliderLabel(clamped, given, false), english);
    QCOMPARE(ActivityControlsRules::daysSliderLabel(clamped, given, true), russian);
  }

  // A half goes up, 2.5 to 3, where rounding to the even neighbour would give 2. NaN gives 1, the
  // slider's lowest value, since turning NaN into an int directly is undefined in C++.
  void roundsTheEndValue() {
    QCOMPARE(ActivityControlsRules::roundSliderValue(2.49), 2);
    QCOMPARE(ActivityControlsRules::roundSliderValue(2.5), 3);
    QCOMPARE(ActivityControlsRules::roundSliderValue(5.9), 6);
    QCOMPARE(ActivityControlsRules::roundSliderValue(std::numeric_limits<double>::quiet_NaN()), 1);
  }

  // A saved order is only a wish: whatever it holds, the four known keys come out once each. An
  // empty order gives the default one.
  void modeTabs_data() {
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("default") << QStringList()
                             << QStringList{u"timeline"_s, u"list"_s, u"days"_s, u"calendar"_s};
    QTest::newRow("user order") << QStringList{u"list"_s, u"timeline"_s, u"days"_s, u"calendar"_s}
                                << QStringList{u"list"_s, u"timeline"_s, u"days"_s, u"calendar"_s};
    // Duplicates and unknown texts dropped, the missing keys appended in the default order.
    QTest::newRow("cleaned") << QStringList{u"calendar"_s, u"calendar"_s, u"weeks"_s, u"days"_s}
                             << QStringList{u"calendar"_s, u"days"_s, u"timeline"_s, u"list"_s};
    // Keys match by exact case, so "Days" is dropped as unknown. That leaves "list" in front, and
    // the other three follow in the default order, with "days" among them.
    QTest::newRow("case matters") << QStringList{u"Days"_s, u"list"_s}
                                  << QStringList{u"list"_s, u"timeline"_s, u"days"_s, u"calendar"_s};
  }
  void modeTabs() {
    QFETCH(QStringList, keys);
    QFETCH(QStringList, order);
    QCOMPARE(keysOf(ActivityControlsRules::modeSwitcherTabs(order, false)), keys);
  }

  // Compares whole tabs, so a wrong mode or icon name fails here even when the key is right. The
  // empty order makes the positions 0 to 3 those of the default order.
  void modeTabLabels() {
    const QList<ModeTab> english = ActivityControlsRules::modeSwitcherTabs({}, false);
    // The extra parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas inside the braces.
    QCOMPARE(english[0],
             (ModeTab{u"timeline"_s, DesktopDisplayMode::timeline, u"Timeline"_s, u"timeline"_s}));
    QCOMPARE(english[1], (ModeTab{u"list"_s, DesktopDisplayMode::list, u"List"_s, u"view_list_rounded"_s}));
    QCOMPARE(english[2], (ModeTab{u"days"_s, DesktopDisplayMode::days, u"Days"_s, u"view_week_rounded"_s}));
    QCOMPARE(english[3], (ModeTab{u"calendar"_s, DesktopDisplayMode::calendar, u"Calendar"_s,
                                  u"calendar_month_rounded"_s}));
    QStringList russian;
    for (const ModeTab& tab : ActivityControlsRules::modeSwitcherTabs({}, true))
      russian.append(tab.label);
    QCOMPARE(russian, (QStringList{u"Таймлайн"_s, u"Список"_s, u"Дни"_s, u"Календарь"_s}));
  }

  // The current key comes from the view and the display mode together, and the menu is the cleaned
  // order without that key. So the menu holds three keys in these rows.
  void collapsedKeys_data() {
    QTest::addColumn<ViewMode>("view");
    QTest::addColumn<TimelineDisplayMode>("display");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("menu");
    const QStringList tagOrder{u"list"_s, u"timeline"_s, u"days"_s, u"calendar"_s};
    QTest::newRow("timeline") << ViewMode::timeline << TimelineDisplayMode::timeline << QStringList()
                              << u"timeline"_s << QStringList{u"list"_s, u"days"_s, u"calendar"_s};
    QTest::newRow("days") << ViewMode::timeline << TimelineDisplayMode::days << QStringList() << u"days"_s
                          << QStringList{u"timeline"_s, u"list"_s, u"calendar"_s};
    QTest::newRow("calendar") << ViewMode::timeline << TimelineDisplayMode::calendar << tagOrder
                              << u"calendar"_s << QStringList{u"list"_s, u"timeline"_s, u"days"_s};
    // The list view is current whatever display mode is remembered; the others in the user's order.
    QTest::newRow("list over days") << ViewMode::list << TimelineDisplayMode::days << QStringList()
                                    << u"list"_s << QStringList{u"timeline"_s, u"days"_s, u"calendar"_s};
    QTest::newRow("list, tag order") << ViewMode::list << TimelineDisplayMode::calendar << tagOrder
                                     << u"list"_s << QStringList{u"timeline"_s, u"days"_s, u"calendar"_s};
    // The order goes through the same cleaning as the tabs: days, days, x becomes days, timeline,
    // list, calendar. Taking out the current timeline leaves days, list, calendar.
    QTest::newRow("messy order") << ViewMode::timeline << TimelineDisplayMode::timeline
                                 << QStringList{u"days"_s, u"days"_s, u"x"_s} << u"timeline"_s
                                 << QStringList{u"days"_s, u"list"_s, u"calendar"_s};
  }
  void collapsedKeys() {
    QFETCH(QString, current);
    QFETCH(QStringList, menu);
    QFETCH(ViewMode, view);
    QFETCH(TimelineDisplayMode, display);
    QFETCH(QStringList, order);
    const CollapsedModeKeys keys = ActivityControlsRules::collapsedModeKeys(view, display, order);
    QCOMPARE(keys.current, current);
    QCOMPARE(keys.menu, menu);
  }

  // The mode decides which arguments count. The timeline and the list write the day alone, so the
  // list's count of 5 has no effect; the days mode writes first and last day; the calendar ignores
  // both and writes the year or month it shows.
  void dayNavigationLabel_data() {
    QTest::addColumn<DesktopDisplayMode>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<CalendarDate>("day");
    QTest::addColumn<CalendarZoom>("zoom");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("label");
    const CalendarDate today(2025, 5, 12);
    const CalendarDate tomorrow(2025, 5, 13);
    QTest::newRow("timeline today") << DesktopDisplayMode::timeline << 1 << today << CalendarZoom::month
                                    << u"en"_s << u"Today, 12 May 2025"_s;
    QTest::newRow("list tomorrow") << DesktopDisplayMode::list << 5 << tomorrow << CalendarZoom::month
                                   << u"en"_s << u"13 May 2025"_s;
    // The days mode writes the range even for one day.
    QTest::newRow("one day as a range")
        << DesktopDisplayMode::days << 1 << tomorrow << CalendarZoom::month << u"en"_s << u"13–13 May 2025"_s;
    QTest::newRow("three days") << DesktopDisplayMode::days << 3 << today << CalendarZoom::month << u"en"_s
                                << u"12–14 May 2025"_s;
    // The count includes the first day: 30 and 31 May, 1 and 2 June make four. Across a month or
    // year border the year is written once, after the last day.
    QTest::newRow("across months") << DesktopDisplayMode::days << 4 << CalendarDate(2025, 5, 30)
                                   << CalendarZoom::month << u"en"_s << u"30 May – 2 Jun 2025"_s;
    QTest::newRow("across years") << DesktopDisplayMode::days << 7 << CalendarDate(2025, 12, 28)
                                  << CalendarZoom::month << u"en"_s << u"28 Dec – 3 Jan 2026"_s;
    // The clocks go back on 26 October in Berlin; the week still ends on its seventh date.
    QTest::newRow("clocks go back") << DesktopDisplayMode::days << 7 << CalendarDate(2025, 10, 26)
                                    << CalendarZoom::month << u"en"_s << u"26 Oct – 1 Nov 2025"_s;
    // The calendar's own year, 2024, is passed apart from the selected day in 2025, so this row
    // fails if the label is taken from the day. The month row does the same with March 2024.
    QTest::newRow("year") << DesktopDisplayMode::calendar << 30 << today << CalendarZoom::year << u"en"_s
                          << u"2024"_s;
    QTest::newRow("month") << DesktopDisplayMode::calendar << 30 << today << CalendarZoom::month << u"en"_s
                           << u"March 2024"_s;
    QTest::newRow("russian today") << DesktopDisplayMode::timeline << 1 << today << CalendarZoom::month
                                   << u"ru"_s << u"Сегодня, 12 мая 2025"_s;
    QTest::newRow("russian days in one month")
        << DesktopDisplayMode::days << 3 << today << CalendarZoom::month << u"ru"_s << u"12–14 мая 2025"_s;
  }
  void dayNavigationLabel() {
    QFETCH(QString, label);
    QFETCH(DesktopDisplayMode, mode);
    QFETCH(int, count);
    QFETCH(CalendarDate, day);
    QFETCH(CalendarZoom, zoom);
    QFETCH(QString, locale);
    QCOMPARE(ActivityControlsRules::dayNavigationLabel(mode, count, day, 2024, zoom, CalendarDate(2024, 3, 1),
                                                       CalendarDate(2025, 5, 12), locale),
             label);
  }

  // Month names are lower case in Russian running text, but here the name opens the label and has
  // to start with a capital. Only the first letter and the year are checked, not the name's exact
  // form.
  void russianMonthIsCapitalised() {
    const QString label = ActivityControlsRules::dayNavigationLabel(
        DesktopDisplayMode::calendar, 30, CalendarDate(2025, 5, 12), 2025, CalendarZoom::month,
        CalendarDate(2025, 5, 1), CalendarDate(2025, 5, 12), u"ru"_s);
    QVERIFY2(label.front().isUpper(), qPrintable(label));
    QVERIFY2(label.endsWith(u" 2025"_s), qPrintable(label));
  }
};

// Lets a shared runner start this class, as there is no main here. qExec finds the slots through
// the meta-object that the moc include below supplies, and returns 0 when no test failed.
int runActivityControlsRules(int argc, char** argv) {
  TestActivityControlsRules test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_activity_controls_rules.moc"
