#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"
#include "core/domain/knowledge_item.h"
#include "core/time/date_time.h"
#include "features/activities/presentation/activity_view_modes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quelta {

enum class TagDetailMenuItem {
  modeList,
  modeTimeline,
  modeDays,
  modeCalendar,
  templates,
  favorites,
  kbGraph,
  editTag
};

struct TagMenuEntry {
  TagDetailMenuItem item;
  QString label;
  QString icon;
  bool selected = false;
  bool operator==(const TagMenuEntry&) const = default;
};

namespace TagDetailMenu {

// The mode key of a mode item ("list", "timeline", "days", "calendar"), else none.
std::optional<QString> modeKeyOf(TagDetailMenuItem item);

// The four groups: the modes (the current one marked), templates, favourites and graph (marked while
// the graph shows), and "Edit tag".
QList<QList<TagMenuEntry>> menuGroups(const QString& currentModeKey, bool graphShown, bool russian);

struct Actions {
  std::function<void()> editTag;
  std::function<void()> favorites;
  std::function<void(const QString&)> mode;
  std::function<void()> templates;
  std::function<void()> graph;
};

// Runs the action of the chosen entry; a dismissed menu (none) runs nothing.
void dispatch(const std::optional<TagDetailMenuItem>& chosen, const Actions& actions);

}  // namespace TagDetailMenu

// Where the tag page's desktop activities section stands: which view, how many days from which day, and
// the year of the calendar. It opens in list view at the given moment.
struct TagActivitiesSection {
  int daysCount = 1;
  int rememberedDaysCount = 1;
  DateTime startDay;
  int calendarYear = 1970;
  bool timelineView = true;
  DesktopDisplayMode displayMode = DesktopDisplayMode::timeline;

  static TagActivitiesSection startingAt(const DateTime& now);

  void applyModeKey(const QString& key);
  // One page back (-1) or on (+1): a year in the calendar, else the days shown (one day in list view).
  void shiftPage(int delta);
  // The days slider.
  void setDaysCount(int count);
  // A day chosen in the year calendar opens its timeline.
  void chooseDay(const DateTime& day);
  QString modeKey() const;
  // The start day's date at the current time of day, in the timeline and days modes; none elsewhere.
  std::optional<DateTime> initialDueDateForNewActivity(const DateTime& now) const;

  bool operator==(const TagActivitiesSection&) const = default;
};

// Moves a local date-time by whole calendar days, keeping its time of day, also across a change of the
// clocks (where a day has 23 or 25 hours).
DateTime shiftByCalendarDays(const DateTime& value, int days);

namespace TagDetailRules {

// The activities that carry the tag, in list order (a single occurrence's tags do not count).
QList<Activity> taggedActivities(const QList<Activity>& activities, const QString& tagId);
// The exception rows of the tagged activities' series only.
QList<ActivityException> taggedExceptionRows(const QList<ActivityException>& rows,
                                             const QList<Activity>& tagged);
// The pages whose own `tagIds` hold the tag (the legacy `tags` texts do not count), in list order.
QList<KnowledgeItem> taggedPages(const QList<KnowledgeItem>& pages, const QString& tagId);
// The whole page list with `draggedId` moved to the place of `targetId`; none when either is missing.
std::optional<QList<KnowledgeItem>> reorderPages(const QList<KnowledgeItem>& pages, const QString& draggedId,
                                                 const QString& targetId);

}  // namespace TagDetailRules

}  // namespace quelta
