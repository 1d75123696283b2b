/*
 * Turns plain values from the views into typed arguments for ActivityControlsRules and packs the
 * results back into maps, lists and strings, so the rules themselves never handle a QVariant. The
 * helpers at the top do the conversions both ways, and an unknown mode key falls back to the
 * timeline. The second half keeps the statistics behind the day card: a new snapshot or a change
 * of the active flag raises a generation number, views then ask again for a day's figures, and the
 * first such request builds the index. Nothing is built while the card is inactive.
 */
#include "features/activities/presentation/controls/activity_controls_qml.h"

#include "core/time/calendar_date.h"
#include "features/activities/presentation/activity_mode_spec.h"
#include "features/activities/presentation/controls/activity_controls_rules.h"
#include "features/activities/views/day_stats_summaries.h"
#include "shared/pickers/pickers_qml.h"

namespace quelta {

namespace {

// The day is read in local time, so an instant late in the UTC evening can belong to the next
// date: 22:30 UTC is 01:30 the following day at UTC+3. An invalid value has year, month and day 0,
// so the statistics methods check isValid() before calling this.
CalendarDate dayOf(const QDateTime& value) {
  const QDate date = value.toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

// An undefined value arrives as an invalid QVariant and a null one as a null QVariant; both mean
// "no number". Text that doesn't parse as an integer is treated the same way instead of turning
// into 0.
std::optional<int> optionalInt(const QVariant& value) {
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  bool ok = false;
  const int number = value.toInt(&ok);
  return ok ? std::optional(number) : std::nullopt;
}

QString modeKey(DesktopDisplayMode mode) {
  switch (mode) {
    case DesktopDisplayMode::list:
      return QStringLiteral("list");
    case DesktopDisplayMode::days:
      return QStringLiteral("days");
    case DesktopDisplayMode::calendar:
      return QStringLiteral("calendar");
    // Timeline shares the return after the switch, which leaves the switch without a default and
    // still gives the function a result on each path.
    case DesktopDisplayMode::timeline:
      break;
  }
  return QStringLiteral("timeline");
}

// "list" isn't a TimelineDisplayMode, so it lands on timeline here along with unknown keys;
// whether the list is showing travels separately as the view mode.
TimelineDisplayMode displayModeOf(const QString& key) {
  if (key == u"days")
    return TimelineDisplayMode::days;
  if (key == u"calendar")
    return TimelineDisplayMode::calendar;
  return TimelineDisplayMode::timeline;
}

}  // namespace

QVariantMap ActivityControlsQml::cardPlacement(const QRectF& pill, const QSizeF& overlay, double gap) const {
  const CalendarCardPlacement placement = ActivityControlsRules::placeCalendarCard(pill, overlay, gap);
  return {{QStringLiteral("left"), placement.left},
          {QStringLiteral("top"), placement.top},
          {QStringLiteral("maxHeight"), placement.maxHeight},
          {QStringLiteral("anchorX"), placement.anchorX}};
}

double ActivityControlsQml::progressFraction(double progress) const {
  return ActivityControlsRules::progressFillFraction(progress);
}

// Without a usable number in maxDays the rules supply their own default maximum.
int ActivityControlsQml::sliderMax(const QVariant& maxDays) const {
  return ActivityControlsRules::daysSliderMax(optionalInt(maxDays));
}

int ActivityControlsQml::clampDays(int value, int max) const {
  return ActivityControlsRules::clampDaysValue(value, max);
}

int ActivityControlsQml::sliderDivisions(int max) const {
  return ActivityControlsRules::daysSliderDivisions(max);
}

int ActivityControlsQml::roundValue(double value) const {
  return ActivityControlsRules::roundSliderValue(value);
}

QString ActivityControlsQml::sliderLabel(int value, const QVariant& maxDays, bool russian) const {
  return ActivityControlsRules::daysSliderLabel(value, optionalInt(maxDays), russian);
}

QVariantList ActivityControlsQml::modeTabs(const QStringList& modeOrder, bool russian) const {
  QVariantList out;
  for (const ModeTab& tab : ActivityControlsRules::modeSwitcherTabs(modeOrder, russian)) {
    out.append(QVariantMap{{QStringLiteral("key"), tab.key},
                           {QStringLiteral("mode"), modeKey(tab.mode)},
                           {QStringLiteral("label"), tab.label},
                           {QStringLiteral("icon"), tab.icon}});
  }
  return out;
}

// The view mode and the display mode are separate inputs: the first tells list from timeline, the
// second which timeline display is chosen. Any view mode other than "list" counts as timeline.
QVariantMap ActivityControlsQml::collapsedKeys(const QString& viewMode, const QString& displayMode,
                                               const QStringList& modeOrder) const {
  const ViewMode view = viewMode == u"list" ? ViewMode::list : ViewMode::timeline;
  const TimelineDisplayMode display = displayModeOf(displayMode);
  const CollapsedModeKeys keys = ActivityControlsRules::collapsedModeKeys(view, display, modeOrder);
  const auto entry = [&](const QString& key) {
    // The spec describes a tap as an action, while the view needs a plain name. Both callbacks
    // therefore only write to `tap`, and running onTap() once shows which one the key leads to.
    // The callbacks hold a reference to this local, so the spec must not outlive the lambda call.
    QString tap;
    const ActivityModeSpec choice = activityModeSpec(
        display, key,
        [&tap](TimelineDisplayMode mode) {
          tap = mode == TimelineDisplayMode::days       ? QStringLiteral("days")
                : mode == TimelineDisplayMode::calendar ? QStringLiteral("calendar")
                                                        : QStringLiteral("timeline");
        },
        [&tap] { tap = QStringLiteral("list"); }, view);
    choice.onTap();
    return QVariantMap{
        {QStringLiteral("key"), key}, {QStringLiteral("icon"), choice.icon}, {QStringLiteral("tap"), tap}};
  };
  QVariantList menu;
  for (const QString& key : keys.menu)
    menu.append(entry(key));
  // The current key goes through the same entry() as the menu, but only its icon is kept.
  return {{QStringLiteral("current"), keys.current},
          {QStringLiteral("currentIcon"), entry(keys.current).value(QStringLiteral("icon"))},
          {QStringLiteral("menu"), menu}};
}

QString ActivityControlsQml::dayNavigationLabel(const QString& mode, int daysCount,
                                                const QDateTime& selectedDay, int calendarYear,
                                                const QString& zoom, const QDateTime& calendarMonth,
                                                const QDateTime& now, bool russian) const {
  // A view that passes no valid time gets the system clock, so "today" is still defined for the
  // label.
  const QDateTime current = now.isValid() ? now : QDateTime::currentDateTime();
  // An invalid calendar month falls back to the selected day, whose month is then the one named.
  // Zoom values other than "year" count as month.
  return ActivityControlsRules::dayNavigationLabel(
      ActivityControlsRules::desktopModeForKey(mode), daysCount, dayOf(selectedDay), calendarYear,
      zoom == u"year" ? CalendarZoom::year : CalendarZoom::month,
      calendarMonth.isValid() ? dayOf(calendarMonth) : dayOf(selectedDay), dayOf(current),
      russian ? QStringLiteral("ru") : QStringLiteral("en"));
}

void CalendarPillStats::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  // The snapshot counts as unchanged only when both the revision and the object's address match.
  // Assigning the same one again then neither emits signals nor makes the views redraw.
  if (snapshot.snapshot().revision == snapshot_.snapshot().revision &&
      &snapshot.snapshot() == &snapshot_.snapshot())
    return;
  snapshot_ = snapshot;
  Q_EMIT snapshotChanged();
  touch();
}

// Closing also calls touch(), so views ask again and receive the empty answers of an inactive
// card.
void CalendarPillStats::setActive(bool active) {
  if (active == active_)
    return;
  active_ = active;
  Q_EMIT activeChanged();
  touch();
}

// The figures come from invokable calls, which have no change signal of their own; a binding that
// also reads the generation is evaluated again when it moves.
void CalendarPillStats::touch() {
  ++generation_;
  Q_EMIT generationChanged();
}

// Gives null while inactive, so callers must test the result. The index is memoised by the
// snapshot's revision, which lets many days be drawn from one build. Callers use the pointer
// within their own call and don't store it.
const ActivityStatsIndex* CalendarPillStats::index() const {
  if (!active_)
    return nullptr;
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  return memo_
      .call(data.revision,
            [&] {
              // Counted without emitting generationChanged: a signal here would rerun the very
              // bindings that are asking for the index.
              ++builds_;
              return std::make_shared<const ActivityStatsIndex>(
                  ActivityStatsIndex::build(data.activities, data.exceptions));
            })
      .get();
}

QVariant CalendarPillStats::dayColor(const QDateTime& day, const AppColors& colors) const {
  const ActivityStatsIndex* stats = index();
  if (!stats || !day.isValid())
    return {};
  const DayStats dayStats = stats->dayStats(dayOf(day));
  const auto color = colors.completionColor(int(dayStats.completed.size()), int(dayStats.planned.size()));
  return color ? QVariant(*color) : QVariant();
}

QVariantMap CalendarPillStats::daySummary(const QDateTime& day, bool russian) const {
  const ActivityStatsIndex* stats = index();
  // A closed card or an invalid day reads as a day with nothing planned, so the view receives a
  // map either way.
  if (!stats || !day.isValid())
    return {{QStringLiteral("nothingPlanned"), true}};
  return PickersQml::summaryToVariant(DayStatsSummaries::summarize(stats->dayStats(dayOf(day)), 4, russian));
}

}  // namespace quelta

#include "moc_activity_controls_qml.cpp"
