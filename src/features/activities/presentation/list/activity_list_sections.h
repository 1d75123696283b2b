#pragma once

#include "core/domain/activity.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/activities/presentation/activity_ref.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quelta {

// The sections of the activities list of one day, shared by the desktop and the compact list so the two
// cannot drift: "Overdue" (open one-off activities whose last day lies before the day), the day's own
// activities, and "No date".
namespace ActivityListSections {

enum class Section { overdue, day, noDate };

// The activity as a day shows it (the day's overrides applied).
using Resolve = std::function<Activity(const Activity&, const DateTime&)>;

// Each section's activities as the day shows them: references into the walked list, or into a list of
// their own where the day's overrides changed a record, so listing copies no activity that is unchanged.
struct Buckets {
  QList<ActivityRef> overdue;
  QList<ActivityRef> day;
  QList<ActivityRef> noDate;
  bool operator==(const Buckets&) const = default;
};

// The activities a section's references name, in order.
QList<Activity> activitiesOf(const QList<ActivityRef>& refs);

// Where the activity stands on `day`, or none when the list does not show it there.
std::optional<Section> sectionFor(const Activity& activity, const ActivityExceptionIndex& index,
                                  const DateTime& day, bool showCompleted);

// The walk over `activities` in their order: a recurring id is listed once; the day's and the overdue
// activities pass through `resolve` (none: the index's overrides) and are put in time order; undated ones
// stay as stored, in their sort order.
Buckets sortIntoSections(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                         const DateTime& day, bool showCompleted, const Resolve& resolve = {});

// Exactly whether some section of `sortIntoSections` would not be empty.
bool hasVisibleActivities(const QList<Activity>& activities, const DateTime& day,
                          const ActivityExceptionIndex& index, bool showCompleted);

// Minutes of the day ascending, ties newer first; untimed activities last, newer first.
bool byTime(const Activity& a, const Activity& b);

struct Row {
  // The activity as the buckets the rows were made from refer to it.
  ActivityRef activity;
  int depth = 0;
  int childCount = 0;
  // The stored title of the parent, on top-level rows whose parent exists anywhere in the list.
  std::optional<QString> parentTitle;
  bool operator==(const Row&) const = default;
};

struct Rows {
  QList<Row> overdue;
  QList<Row> day;
  QList<Row> noDate;
  bool operator==(const Rows&) const = default;
};

// The rows of each section: the day's and the overdue activities nested under their parents (children
// of a collapsed parent left out), the undated ones flat. `activities` gives the parents' titles.
Rows rowsFor(const Buckets& buckets, const QList<Activity>& activities,
             const std::function<bool(const QString&)>& isExpanded);

// The undated row at `oldIndex` dropped at `newIndex` (the slot before the removal, as the list reports
// it): the desktop sends every other activity first and then the moved list, so the undated ones it
// does not show keep the first places; none when the indexes fall outside the list.
std::optional<QList<Activity>> desktopReorder(const QList<Activity>& activities,
                                              const QList<Activity>& noDate, int oldIndex, int newIndex);
// The compact list sends the moved list alone.
QList<Activity> mobileReorder(const QList<Activity>& noDate, int oldIndex, int newIndex);

}  // namespace ActivityListSections

}  // namespace quelta
