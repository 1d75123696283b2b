#pragma once

#include "core/time/calendar_date.h"
#include "features/activities/presentation/activity_view_modes.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelta {

// Where the calendar card of a day pill stands in the window's overlay, in overlay coordinates.
struct CalendarCardPlacement {
  double left = 0;
  double top = 0;
  // Never negative: with no room below the pill the card's content scrolls in no height at all.
  double maxHeight = 0;
  // Where on its top edge the card grows from, -1 (left corner) .. 1 (right corner).
  double anchorX = 0;
  bool operator==(const CalendarCardPlacement&) const = default;
};

// What the mode switcher shows for one mode key.
struct ModeTab {
  QString key;
  DesktopDisplayMode mode = DesktopDisplayMode::timeline;
  QString label;
  QString icon;
  bool operator==(const ModeTab&) const = default;
};

// The collapsed mode picker's button and the keys of its menu, in order.
struct CollapsedModeKeys {
  QString current;
  QStringList menu;
  bool operator==(const CollapsedModeKeys&) const = default;
};

// The small controls of the activities headers: the day pill's card, the days sliders, the mode
// switchers and the desktop day navigation's label. Plain rules, so they are tested without a window.
namespace ActivityControlsRules {

inline constexpr double kCalendarCardWidth = 296;
inline constexpr double kCalendarCardMargin = 8;

// The card is centred under the pill and kept inside the overlay by the margin.
CalendarCardPlacement placeCalendarCard(const QRectF& pill, const QSizeF& overlay, double gap);

// The share of the pill the progress fill covers: none for 0, a negative value or not a number, and at
// most the whole pill.
double progressFillFraction(double progress);

// The days slider's top end: the given maximum, else a week.
int daysSliderMax(std::optional<int> maxDays);
// The value the slider shows for what its caller passes: 1 .. max.
int clampDaysValue(int value, int max);
// Steps between whole numbers; none when the slider has a single value.
int daysSliderDivisions(int max);
// The end value of a drag, as reported.
int roundSliderValue(double value);
// "3 d." (Russian "3 дн.") without a maximum, "3/5" with one.
QString daysSliderLabel(int value, std::optional<int> maxDays, bool russian);

// The switcher's tabs in the cleaned order.
QList<ModeTab> modeSwitcherTabs(const QStringList& modeOrder, bool russian);
// The mode a key names on the desktop ("list", "days", "calendar"; anything else is the timeline).
DesktopDisplayMode desktopModeForKey(const QString& key);

// The current key is the first selected one in the cleaned order, else that order's first key; the menu
// holds the other three.
CollapsedModeKeys collapsedModeKeys(ViewMode viewMode, TimelineDisplayMode displayMode,
                                    const QStringList& modeOrder);

// The desktop day pill's text: the single-day form in the timeline and list modes, the range form in the
// days mode (also for one day), the year in the year zoom, the month ("May 2025") in the month zoom.
QString dayNavigationLabel(DesktopDisplayMode mode, int daysCount, const CalendarDate& selectedDay,
                           int calendarYear, CalendarZoom zoom, const CalendarDate& calendarMonth,
                           const CalendarDate& today, const QString& locale);

}  // namespace ActivityControlsRules

}  // namespace quelta
