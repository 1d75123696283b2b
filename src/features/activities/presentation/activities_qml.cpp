/*
 * Answers the QML views' questions about modes, labels, dates and layout by asking the C++ rules
 * and packing the results into types QML can read. It keeps no state, so calls can come in any
 * order. Incoming dates are cut to their local calendar day by dayOf and go back out through toQt.
 * Enums arrive as numbers and pass through clamped, and the language is a flag that picks Russian
 * or English.
 */
#include "features/activities/presentation/activities_qml.h"

#include "core/settings/time_formatting.h"
#include "core/time/calendar_date.h"
#include "core/time/wall_clock.h"
#include "features/activities/presentation/activity_mode_spec.h"
#include "features/activities/presentation/activity_visuals.h"
#include "features/activities/presentation/desktop_calendar_rules.h"
#include "features/activities/presentation/desktop_month_rules.h"
#include "features/activities/presentation/shared_views/activity_view_rules.h"
#include "shared/l10n/app_localizations.h"

#include <QLocale>

namespace quelta {

namespace {

CalendarDate dayOf(const QDateTime& value) {
  const QDate date = value.toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

// The epoch count is in microseconds while QDateTime takes milliseconds, hence the division; the
// result is a local date-time.
QDateTime toQt(const CalendarDate& day) {
  return QDateTime::fromMSecsSinceEpoch(day.value().toLocal().microsecondsSinceEpoch() / 1000);
}

const AppLocalizations& l10nFor(bool russian) {
  return russian ? appLocalizationsRu() : appLocalizationsEn();
}

QString displayModeName(TimelineDisplayMode mode) {
  switch (mode) {
    case TimelineDisplayMode::days:
      return QStringLiteral("days");
    case TimelineDisplayMode::calendar:
      return QStringLiteral("calendar");
    // Leaves the switch for the shared return, so a value outside the enum is also named
    // "timeline".
    case TimelineDisplayMode::timeline:
      break;
  }
  return QStringLiteral("timeline");
}

// Reverses displayModeName; an unknown name becomes the timeline.
TimelineDisplayMode displayModeOf(const QString& name) {
  if (name == u"days")
    return TimelineDisplayMode::days;
  if (name == u"calendar")
    return TimelineDisplayMode::calendar;
  return TimelineDisplayMode::timeline;
}

// A number that enumFromPosition does not accept becomes E{}, the value 0, and not the nearest
// enumerator.
template <typename E>
E clamped(int value) {
  return enumFromPosition<E>(value).value_or(E{});
}

}  // namespace

QVariantMap ActivitiesQml::initialMode(bool loaded, const QStringList& order) const {
  // Before the settings load the order is withheld, so the default order decides; a loaded order
  // is passed on even when empty.
  const InitialActivitiesMode mode =
      ActivitiesPageRules::resolveInitialMode(loaded ? std::optional(order) : std::nullopt);
  return {{QStringLiteral("viewIsList"), mode.viewIsList},
          {QStringLiteral("displayMode"), displayModeName(mode.displayMode)}};
}

QVariantMap ActivitiesQml::modeSpec(const QString& displayMode, const QString& modeKey,
                                    const QString& viewMode) const {
  QString tap;
  // The callbacks only record a name in `tap`, so running onTap below reveals what the button
  // would do without switching anything: key "days" gives "days", key "list" gives "list". They
  // hold `tap` by reference, so the spec must not outlive this call.
  const ActivityModeSpec modeSpec = activityModeSpec(
      displayModeOf(displayMode), modeKey, [&tap](TimelineDisplayMode mode) { tap = displayModeName(mode); },
      [&tap] { tap = QStringLiteral("list"); }, viewMode == u"list" ? ViewMode::list : ViewMode::timeline);
  modeSpec.onTap();
  return {{QStringLiteral("icon"), modeSpec.icon},
          {QStringLiteral("selected"), modeSpec.selected},
          {QStringLiteral("tap"), tap}};
}

QString ActivitiesQml::priorityLabel(int priority, bool russian) const {
  return ActivityVisuals::getPriorityLabel(clamped<ActivityPriority>(priority), l10nFor(russian));
}

QString ActivitiesQml::statusLabel(int status, bool russian) const {
  return ActivityVisuals::getStatusLabel(clamped<ActivityStatus>(status), l10nFor(russian));
}

QString ActivitiesQml::typeLabel(int type, bool russian) const {
  return ActivityVisuals::getDetailTypeLabel(clamped<ActivityType>(type), l10nFor(russian));
}

QString ActivitiesQml::periodicityLabel(int periodicity, bool russian) const {
  return ActivityVisuals::getPeriodicityLabel(clamped<ActivityPeriodicity>(periodicity), l10nFor(russian));
}

QVariantMap ActivitiesQml::yearLayout(double width) const {
  const YearLayout layout = DesktopCalendarRules::yearLayout(width);
  return {{QStringLiteral("monthsPerRow"), layout.monthsPerRow},
          {QStringLiteral("cellSize"), layout.cellSize}};
}

QVariantList ActivitiesQml::monthWeeks(int year, int month) const {
  const QList<CalendarDate> days = DesktopCalendarRules::monthGridDays(year, month);
  QVariantList weeks;
  // Takes full rows only: 42 days give rows starting at 0, 7 and so on up to 35, while a shorter
  // rest would be left out.
  for (qsizetype row = 0; row + 7 <= days.size(); row += 7) {
    const QList<CalendarDate> week = days.mid(row, 7);
    QVariantList cells;
    for (const CalendarDate& date : week) {
      cells.append(QVariantMap{{QStringLiteral("date"), toQt(date)},
                               {QStringLiteral("day"), date.day()},
                               {QStringLiteral("inMonth"), date.month() == month},
                               {QStringLiteral("weekend"), date.weekday() >= 6},
                               {QStringLiteral("key"), DateTimeExtensions::dayKey(date)}});
    }
    weeks.append(QVariantMap{{QStringLiteral("week"), DesktopCalendarRules::weekNumberOfRow(week, month)},
                             {QStringLiteral("days"), cells}});
  }
  return weeks;
}

QString ActivitiesQml::dayKey(const QDateTime& day) const {
  return DateTimeExtensions::dayKey(dayOf(day));
}

QString ActivitiesQml::formatDay(const QDateTime& day, const QString& pattern, bool russian) const {
  QString text =
      DateFormatHelper::format(dayOf(day), pattern, russian ? QStringLiteral("ru") : QStringLiteral("en"));
  // An empty text has no first character to write to. The step matters for Russian, where month
  // names are lower-case: "май" becomes "Май".
  if (!text.isEmpty())
    text[0] = text[0].toUpper();
  return text;
}

// The week starts on Monday, and a label's position is its only link to a weekday, so the order
// must hold.
QStringList ActivitiesQml::weekdayLabels(bool russian) const {
  if (russian)
    return {QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
            QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс")};
  return {QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
          QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};
}

double ActivitiesQml::monthRowHeight(int largestEntryCount) const {
  return DesktopMonthRules::rowHeight(largestEntryCount);
}

// An invalid value needs no check here, because activity() then gives the empty activity.
QString ActivitiesQml::childMarker(const ActivityValue& activity) const {
  return DesktopMonthRules::childMarker(activity.activity());
}

QString ActivitiesQml::timeText(const ActivityValue& activity, const QString& timeFormat,
                                bool russian) const {
  const auto& due = activity.activity().dueTime;
  if (!due)
    return {};
  // An empty name is passed on as no format at all instead of being parsed as one.
  const std::optional<TimeFormat> format =
      timeFormat.isEmpty() ? std::nullopt : std::optional(timeFormatFromText(timeFormat));
  return DateFormattingX::formatTime(*due, format, russian ? QStringLiteral("ru") : QStringLiteral("en"));
}

QColor ActivitiesQml::typeColor(const ActivityValue& value, const AppColors& colors) const {
  return ActivityCard::typeColorFor(value.activity(), colors);
}

// The time of day is dropped before counting, so 5 March 23:30 plus 1 gives 6 March without the
// 23:30.
QDateTime ActivitiesQml::addDays(const QDateTime& day, int days) const {
  return toQt(dayOf(day).addDays(days));
}

// Two moments of the same local day give equal results, which lets views compare days directly.
QDateTime ActivitiesQml::calendarDay(const QDateTime& day) const {
  return toQt(dayOf(day));
}

}  // namespace quelta

#include "moc_activities_qml.cpp"
