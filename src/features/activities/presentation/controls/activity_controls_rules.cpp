/*
 * Pure functions behind the activities headers' controls: where the calendar card goes, the limits
 * and texts of the progress fill and days slider, and the tabs, collapsed menu and date label for
 * the display modes. They hold no state, and odd input such as NaN, a maximum below one or an
 * unknown key is turned into a usable value. Both mode lists start from the same sanitised order,
 * so the tabs and the collapsed menu agree on their keys.
 */
#include "features/activities/presentation/controls/activity_controls_rules.h"

#include "core/settings/settings.h"
#include "core/settings/time_formatting.h"
#include "features/activities/presentation/activity_mode_spec.h"
#include "features/activities/presentation/shell/day_range_label.h"

#include <algorithm>
#include <cmath>

namespace quelta::ActivityControlsRules {

CalendarCardPlacement placeCalendarCard(const QRectF& pill, const QSizeF& overlay, double gap) {
  const double centre = pill.x() + pill.width() / 2;
  // In an overlay too narrow for the card the rightmost position would fall below the margin.
  // Raising it to the margin keeps the bounds of the clamp below in order, which std::clamp
  // requires.
  const double highest =
      std::max(overlay.width() - kCalendarCardWidth - kCalendarCardMargin, kCalendarCardMargin);
  CalendarCardPlacement placement;
  // The card is centred under the pill until an edge stops it. If the card were 300 wide with a
  // margin of 10, an overlay of 800 would give a highest left of 490, so a pill centred at 780
  // gets 490 instead of 630.
  placement.left = std::clamp(centre - kCalendarCardWidth / 2, kCalendarCardMargin, highest);
  placement.top = pill.y() + pill.height() + gap;
  placement.maxHeight = std::max(overlay.height() - placement.top - kCalendarCardMargin, 0.0);
  // Gives the pill's centre across the card as -1 (left edge) to 1 (right edge), with 0 for a card
  // that wasn't shifted. In the example above it is (780 - 490) / 300 * 2 - 1, about 0.93.
  placement.anchorX = std::clamp((centre - placement.left) / kCalendarCardWidth * 2 - 1, -1.0, 1.0);
  return placement;
}

double progressFillFraction(double progress) {
  // NaN needs its own test because it fails each comparison and would pass through std::min
  // unchanged.
  if (std::isnan(progress) || progress <= 0)
    return 0;
  return std::min(progress, 1.0);
}

int daysSliderMax(std::optional<int> maxDays) {
  return maxDays ? *maxDays : 7;
}

int clampDaysValue(int value, int max) {
  // A maximum below one would make the range empty; the slider then stands at its one value.
  return std::clamp(value, 1, std::max(max, 1));
}

// Days run from 1 to max, so a maximum of 7 has 6 steps between its 7 stops. With a maximum of 1
// or less there is no step to make.
int daysSliderDivisions(int max) {
  return max >= 2 ? max - 1 : 0;
}

int roundSliderValue(double value) {
  // Halves round away from zero, so 2.5 becomes 3. NaN has no defined integer result and gives the
  // lowest day; the range is left to clampDaysValue.
  return std::isnan(value) ? 1 : int(std::lround(value));
}

QString daysSliderLabel(int value, std::optional<int> maxDays, bool russian) {
  if (maxDays)
    return QString::number(value) + u'/' + QString::number(*maxDays);
  return QString::number(value) + u' ' + (russian ? QStringLiteral("дн.") : QStringLiteral("d."));
}

DesktopDisplayMode desktopModeForKey(const QString& key) {
  if (key == u"list")
    return DesktopDisplayMode::list;
  if (key == u"days")
    return DesktopDisplayMode::days;
  if (key == u"calendar")
    return DesktopDisplayMode::calendar;
  return DesktopDisplayMode::timeline;
}

QList<ModeTab> modeSwitcherTabs(const QStringList& modeOrder, bool russian) {
  QList<ModeTab> tabs;
  for (const QString& key : sanitizeActivityModeOrder(modeOrder)) {
    const DesktopDisplayMode mode = desktopModeForKey(key);
    switch (mode) {
      case DesktopDisplayMode::list:
        tabs.append({key, mode, russian ? QStringLiteral("Список") : QStringLiteral("List"),
                     QStringLiteral("view_list_rounded")});
        break;
      case DesktopDisplayMode::days:
        tabs.append({key, mode, russian ? QStringLiteral("Дни") : QStringLiteral("Days"),
                     QStringLiteral("view_week_rounded")});
        break;
      case DesktopDisplayMode::calendar:
        tabs.append({key, mode, russian ? QStringLiteral("Календарь") : QStringLiteral("Calendar"),
                     QStringLiteral("calendar_month_rounded")});
        break;
      case DesktopDisplayMode::timeline:
        tabs.append({key, mode, russian ? QStringLiteral("Таймлайн") : QStringLiteral("Timeline"),
                     QStringLiteral("timeline")});
        break;
    }
  }
  return tabs;
}

CollapsedModeKeys collapsedModeKeys(ViewMode viewMode, TimelineDisplayMode displayMode,
                                    const QStringList& modeOrder) {
  const QStringList keys = sanitizeActivityModeOrder(modeOrder);
  CollapsedModeKeys out;
  for (const QString& key : keys) {
    // Only `selected` is read here, so the callbacks are left empty and onTap must not be called
    // on this spec.
    if (activityModeSpec(displayMode, key, {}, {}, viewMode).selected) {
      out.current = key;
      break;
    }
  }
  // With no key selected the first one stands in; value(0) gives an empty string for an empty
  // list, where at(0) would be out of range.
  if (out.current.isEmpty())
    out.current = keys.value(0);
  // The menu keeps the user's order without the current key: list, days, calendar with days
  // current leaves list, calendar.
  for (const QString& key : keys) {
    if (key != out.current)
      out.menu.append(key);
  }
  return out;
}

QString dayNavigationLabel(DesktopDisplayMode mode, int daysCount, const CalendarDate& selectedDay,
                           int calendarYear, CalendarZoom zoom, const CalendarDate& calendarMonth,
                           const CalendarDate& today, const QString& locale) {
  if (mode == DesktopDisplayMode::calendar) {
    if (zoom == CalendarZoom::year)
      return QString::number(calendarYear);
    QString text = DateFormatHelper::format(calendarMonth, QStringLiteral("MMMM yyyy"), locale);
    // Some locales, Russian among them, write month names in lower case, but here the name starts
    // a label. An empty text has no first character to change.
    if (!text.isEmpty())
      text[0] = text[0].toUpper();
    return text;
  }
  // The days mode names its range even for one day; the other modes name the selected day.
  return dayRangeLabel(selectedDay, std::max(daysCount, 1), today, locale, mode != DesktopDisplayMode::days);
}

}  // namespace quelta::ActivityControlsRules
