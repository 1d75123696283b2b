/*
 * Holds the detail page's logic as plain functions and one value type, free of signals and QML.
 * The menu part maps entries to mode keys and calls the matching handler, the section part keeps
 * the view mode with its day range, and the rules part filters and reorders lists by copying them.
 * A mode key from the menu ends up in applyModeKey, and modeKey turns the resulting state back
 * into the key that marks the selected entry.
 */
#include "features/tags/presentation/tag_detail_rules.h"

#include "core/time/calendar_date.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {

namespace TagDetailMenu {

// Entries that are not view modes give no key, so in menuGroups they can never match the current
// mode.
std::optional<QString> modeKeyOf(TagDetailMenuItem item) {
  switch (item) {
    case TagDetailMenuItem::modeList:
      return u"list"_s;
    case TagDetailMenuItem::modeTimeline:
      return u"timeline"_s;
    case TagDetailMenuItem::modeDays:
      return u"days"_s;
    case TagDetailMenuItem::modeCalendar:
      return u"calendar"_s;
    default:
      return std::nullopt;
  }
}

QList<QList<TagMenuEntry>> menuGroups(const QString& currentModeKey, bool graphShown, bool russian) {
  const auto mode = [&](TagDetailMenuItem item, const QString& en, const QString& ru, const QString& icon) {
    return TagMenuEntry{item, russian ? ru : en, icon, modeKeyOf(item) == currentModeKey};
  };
  return {
      {mode(TagDetailMenuItem::modeList, u"List"_s, u"Список"_s, u"view_list"_s),
       mode(TagDetailMenuItem::modeTimeline, u"Timeline"_s, u"Таймлайн"_s, u"timeline"_s),
       mode(TagDetailMenuItem::modeDays, u"Days"_s, u"Дни"_s, u"view_week"_s),
       mode(TagDetailMenuItem::modeCalendar, u"Calendar"_s, u"Календарь"_s, u"calendar_month"_s)},
      {{TagDetailMenuItem::templates, russian ? u"Шаблоны"_s : u"Templates"_s, u"space_dashboard"_s, false}},
      {{TagDetailMenuItem::favorites, russian ? u"Избранное"_s : u"Favorites"_s, u"star"_s, false},
       {TagDetailMenuItem::kbGraph, russian ? u"Граф"_s : u"Graph"_s, u"hub"_s, graphShown}},
      {{TagDetailMenuItem::editTag, russian ? u"Редактировать тег"_s : u"Edit tag"_s, u"edit"_s, false}},
  };
}

// A dismissed menu does nothing, and a handler left empty is skipped.
void dispatch(const std::optional<TagDetailMenuItem>& chosen, const Actions& actions) {
  if (!chosen)
    return;
  const auto run = [](const std::function<void()>& action) {
    if (action)
      action();
  };
  switch (*chosen) {
    case TagDetailMenuItem::templates:
      run(actions.templates);
      return;
    case TagDetailMenuItem::favorites:
      run(actions.favorites);
      return;
    case TagDetailMenuItem::kbGraph:
      run(actions.graph);
      return;
    case TagDetailMenuItem::editTag:
      run(actions.editTag);
      return;
    default:
      // Only the four mode entries get here, so modeKeyOf has a value to dereference. A new entry
      // that is not a mode needs its own case above.
      if (actions.mode)
        actions.mode(*modeKeyOf(*chosen));
  }
}

}  // namespace TagDetailMenu

// Moves the date and keeps the local time of day: 31 January 09:30 plus 1 gives 1 February 09:30.
// Adding 24-hour spans instead would shift the hour across a daylight saving change.
DateTime shiftByCalendarDays(const DateTime& value, int days) {
  const DateTime local = value.toLocal();
  const CalendarDate date = CalendarDate(local.year(), local.month(), local.day()).addDays(days);
  return DateTime::local(date.year(), date.month(), date.day(), local.hour(), local.minute(), local.second(),
                         local.millisecond(), local.microsecond());
}

TagActivitiesSection TagActivitiesSection::startingAt(const DateTime& now) {
  TagActivitiesSection section;
  section.startDay = now.toLocal();
  section.calendarYear = section.startDay.year();
  section.applyModeKey(u"list"_s);
  return section;
}

// An unknown key falls through to the timeline.
void TagActivitiesSection::applyModeKey(const QString& key) {
  if (key == u"list"_s) {
    displayMode = DesktopDisplayMode::list;
    timelineView = false;
  } else if (key == u"days"_s) {
    displayMode = DesktopDisplayMode::days;
    timelineView = true;
    // Brings back the count last chosen for the days view, as the other modes overwrite daysCount:
    // 5 days, then calendar (30), then days again gives 5.
    daysCount = std::clamp(rememberedDaysCount, 1, 7);
  } else if (key == u"calendar"_s) {
    displayMode = DesktopDisplayMode::calendar;
    timelineView = true;
    daysCount = 30;
    // Opening the calendar starts at the year of the start day, dropping any year paged to
    // earlier.
    calendarYear = startDay.year();
  } else {
    displayMode = DesktopDisplayMode::timeline;
    timelineView = true;
    daysCount = 1;
  }
}

// The calendar pages by year and leaves startDay alone. Timeline and days move by the whole
// visible span, so -1 with 5 days shown goes back 5 days; the list moves one day per step.
void TagActivitiesSection::shiftPage(int delta) {
  if (displayMode == DesktopDisplayMode::calendar && timelineView) {
    calendarYear += delta;
    return;
  }
  startDay = shiftByCalendarDays(startDay, timelineView ? delta * daysCount : delta);
}

void TagActivitiesSection::setDaysCount(int count) {
  daysCount = count;
  // Remembered apart from daysCount so that it survives a visit to the timeline or calendar.
  rememberedDaysCount = count;
}

// Shows the chosen day alone but leaves rememberedDaysCount as it is, so the days view later
// returns to its former width.
void TagActivitiesSection::chooseDay(const DateTime& day) {
  startDay = day.toLocal();
  displayMode = DesktopDisplayMode::timeline;
  daysCount = 1;
}

QString TagActivitiesSection::modeKey() const {
  // The list is recognised by timelineView alone, so this test must come before displayMode is
  // looked at.
  if (!timelineView)
    return u"list"_s;
  switch (displayMode) {
    case DesktopDisplayMode::days:
      return u"days"_s;
    case DesktopDisplayMode::calendar:
      return u"calendar"_s;
    default:
      return u"timeline"_s;
  }
}

// Joins the shown day with the current time, down to the second: with 12 March shown and the clock
// at 3 March 14:05:30, the result is 12 March 14:05:30. List and calendar give none.
std::optional<DateTime> TagActivitiesSection::initialDueDateForNewActivity(const DateTime& now) const {
  if (!timelineView ||
      (displayMode != DesktopDisplayMode::timeline && displayMode != DesktopDisplayMode::days))
    return std::nullopt;
  const DateTime clock = now.toLocal();
  return DateTime::local(startDay.year(), startDay.month(), startDay.day(), clock.hour(), clock.minute(),
                         clock.second());
}

namespace TagDetailRules {

QList<Activity> taggedActivities(const QList<Activity>& activities, const QString& tagId) {
  QList<Activity> tagged;
  for (const Activity& activity : activities) {
    if (activity.tagIds.contains(tagId))
      tagged.append(activity);
  }
  return tagged;
}

QList<ActivityException> taggedExceptionRows(const QList<ActivityException>& rows,
                                             const QList<Activity>& tagged) {
  // A set, because several tagged activities may share a series and each row is then checked with
  // one lookup.
  QSet<QString> series;
  for (const Activity& activity : tagged)
    series.insert(activity.seriesId());
  QList<ActivityException> kept;
  for (const ActivityException& row : rows) {
    if (series.contains(row.seriesId))
      kept.append(row);
  }
  return kept;
}

QList<KnowledgeItem> taggedPages(const QList<KnowledgeItem>& pages, const QString& tagId) {
  QList<KnowledgeItem> tagged;
  for (const KnowledgeItem& page : pages) {
    if (page.tagIds.contains(tagId))
      tagged.append(page);
  }
  return tagged;
}

std::optional<QList<KnowledgeItem>> reorderPages(const QList<KnowledgeItem>& pages, const QString& draggedId,
                                                 const QString& targetId) {
  const auto indexOf = [&](const QString& id) -> qsizetype {
    const auto found =
        std::find_if(pages.begin(), pages.end(), [&](const KnowledgeItem& p) { return p.id == id; });
    return found == pages.end() ? -1 : found - pages.begin();
  };
  const qsizetype from = indexOf(draggedId);
  const qsizetype to = indexOf(targetId);
  // A missing id gives no list, so the caller sends nothing. Dropping a page on itself does return
  // a list, in unchanged order.
  if (from < 0 || to < 0)
    return std::nullopt;
  QList<KnowledgeItem> next = pages;
  // The dragged page ends up at the target's old index. In A, B, C, D, dragging A onto C gives B,
  // C, A, D, and dragging D onto B gives A, D, B, C: after the target when moving down, before it
  // when moving up.
  next.move(from, to);
  return next;
}

}  // namespace TagDetailRules

}  // namespace quelta
