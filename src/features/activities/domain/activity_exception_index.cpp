/*
 * Resolves what one occurrence of an activity looks like once its exception rows are taken into
 * account. of() sorts the rows once into a hash of winning live rows and a set of removed
 * occurrences, both keyed by series and day number. Queries turn a date-time into that number and
 * go through the ByKey lookups, and the effective values and applyException functions lay the
 * found row's overrides over the activity. Removal is a separate question: a live row can be found
 * for an occurrence that is also marked removed, so callers ask both.
 */
#include "features/activities/domain/activity_exception_index.h"

namespace quelta {

ActivityExceptionIndex::ActivityExceptionIndex() : data_(empty().data_) {}

// The instance is made with the nullptr constructor because the default constructor calls empty()
// itself and would re-enter the initialization of this static.
const ActivityExceptionIndex& ActivityExceptionIndex::empty() {
  // Built once, never changed: sharing it between threads is safe.
  static const ActivityExceptionIndex instance = [] {
    ActivityExceptionIndex index(nullptr);
    index.data_ = std::make_shared<const Data>();
    return index;
  }();
  return instance;
}

// 5 March 2024 becomes 20240305. Month and day take at most four digits, so two different days
// never share a key, and the time of day plays no part.
int ActivityExceptionIndex::dayKeyOf(const DateTime& day) {
  const DateFields f = day.fields();
  return f.year * 10000 + f.month * 100 + f.day;
}

ActivityExceptionIndex ActivityExceptionIndex::of(const QList<ActivityException>& rows) {
  auto data = std::make_shared<Data>();
  data->rows = rows;
  for (const ActivityException& row : rows) {
    const Key key{row.seriesId, dayKeyOf(row.originalDate)};
    // One deleted row is enough to mark the occurrence removed, whatever the update times of other
    // rows for the same key. It never competes for the live slot.
    if (row.isDeleted) {
      data->removed.insert(key);
      continue;
    }
    auto held = data->live.find(key);
    if (held == data->live.end()) {
      // The latest update wins, and at equal times the greater id does, so the winner does not
      // depend on the order in which the rows arrive.
      data->live.insert(key, row);
    } else if (row.updatedAt.isAfter(held->updatedAt) ||
               (row.updatedAt.isAtSameMomentAs(held->updatedAt) && row.id > held->id)) {
      *held = row;
    }
  }
  // The nullptr constructor leaves data_ unset, and the queries dereference it unchecked, so it
  // must be filled before the index is handed out.
  ActivityExceptionIndex index(nullptr);
  index.data_ = std::move(data);
  return index;
}

// The pointer leads into the shared data and stays valid only while some index holding that data
// is alive. Copy the row to keep it longer.
const ActivityException* ActivityExceptionIndex::findForSeriesByKey(const QString& seriesId,
                                                                    int dayKey) const {
  if (data_->live.isEmpty())
    return nullptr;
  const auto found = data_->live.constFind(Key{seriesId, dayKey});
  return found == data_->live.constEnd() ? nullptr : &found.value();
}

bool ActivityExceptionIndex::isOccurrenceDeletedByKey(const QString& seriesId, int dayKey) const {
  return !data_->removed.isEmpty() && data_->removed.contains(Key{seriesId, dayKey});
}

std::optional<ActivityException> ActivityExceptionIndex::findForSeries(const QString& seriesId,
                                                                       const DateTime& day) const {
  // Leaves before the day's fields are computed, which an index without live rows does not need.
  if (data_->live.isEmpty())
    return std::nullopt;
  const ActivityException* row = findForSeriesByKey(seriesId, dayKeyOf(day));
  return row ? std::optional<ActivityException>(*row) : std::nullopt;
}

std::optional<ActivityException> ActivityExceptionIndex::findForActivity(const Activity& activity,
                                                                         const DateTime& day) const {
  return findForSeries(activity.seriesId(), day);
}

bool ActivityExceptionIndex::isOccurrenceDeleted(const QString& seriesId, const DateTime& day) const {
  if (data_->removed.isEmpty())
    return false;
  return isOccurrenceDeletedByKey(seriesId, dayKeyOf(day));
}

// Falls back to the activity's own title both when the day has no row and when its row leaves the
// title alone; the next three functions work the same way. Each of these calls copies the whole
// row, so applyExceptionTo suits callers that need several fields.
QString ActivityExceptionIndex::effectiveTitleFor(const Activity& activity, const DateTime& day) const {
  const auto row = findForActivity(activity, day);
  return row && row->overrideTitle ? *row->overrideTitle : activity.title;
}

QString ActivityExceptionIndex::effectiveDescriptionFor(const Activity& activity, const DateTime& day) const {
  const auto row = findForActivity(activity, day);
  return row && row->overrideDescription ? *row->overrideDescription : activity.description;
}

std::optional<DateTime> ActivityExceptionIndex::effectiveDueTimeFor(const Activity& activity,
                                                                    const DateTime& day) const {
  const auto row = findForActivity(activity, day);
  return row && row->overrideDueTime ? row->overrideDueTime : activity.dueTime;
}

std::optional<qint64> ActivityExceptionIndex::effectiveNotificationMinutesFor(const Activity& activity,
                                                                              const DateTime& day) const {
  const auto row = findForActivity(activity, day);
  return row && row->overrideNotificationMinutesBefore ? row->overrideNotificationMinutesBefore
                                                       : activity.notificationMinutesBefore;
}

namespace {

// An override comes first. Without one, a recurring activity starts from notStarted, while a
// one-off activity keeps its own status.
ActivityStatus statusFor(const Activity& activity, const ActivityException* row) {
  if (row && row->overrideStatus)
    return *row->overrideStatus;
  return activity.isRecurring() ? ActivityStatus::notStarted : activity.status;
}

}  // namespace

ActivityStatus ActivityExceptionIndex::effectiveStatusFor(const Activity& activity,
                                                          const DateTime& day) const {
  return statusFor(activity, findForSeriesByKey(activity.seriesId(), dayKeyOf(day)));
}

Activity ActivityExceptionIndex::applyExceptionTo(const Activity& activity, const DateTime& day) const {
  return applyExceptionByKey(activity, dayKeyOf(day));
}

Activity ActivityExceptionIndex::applyExceptionByKey(const Activity& activity, int dayKey) const {
  const ActivityException* row = findForSeriesByKey(activity.seriesId(), dayKey);
  const ActivityStatus status = statusFor(activity, row);
  if (!row) {
    // Even without a row the status may differ: a recurring activity whose own status is completed
    // is shown as notStarted on this day, so it needs a changed copy.
    if (status == activity.status)
      return activity;
    Activity copy = activity;
    copy.status = status;
    return copy;
  }
  Activity shown = activity;
  // An absent override means "keep the activity's value", so a row can replace a field but cannot
  // clear an optional one such as the due time.
  if (row->overrideDueTime)
    shown.dueTime = row->overrideDueTime;
  if (row->overrideEndTime)
    shown.endTime = row->overrideEndTime;
  if (row->overrideTitle)
    shown.title = *row->overrideTitle;
  if (row->overrideIconName)
    shown.iconName = row->overrideIconName;
  if (row->overrideNotificationMinutesBefore)
    shown.notificationMinutesBefore = row->overrideNotificationMinutesBefore;
  if (row->overrideDescription)
    shown.description = *row->overrideDescription;
  if (row->overrideType)
    shown.type = *row->overrideType;
  if (row->overridePriority)
    shown.priority = *row->overridePriority;
  if (row->overrideColorValue)
    shown.colorValue = row->overrideColorValue;
  if (row->overrideTagIds)
    shown.tagIds = *row->overrideTagIds;
  if (row->overrideKnowledgeItemIds)
    shown.knowledgeItemIds = *row->overrideKnowledgeItemIds;
  // Taken from statusFor and not from the row alone, so that a row which overrides only the title
  // still hides the series' status.
  shown.status = status;
  return shown;
}

}  // namespace quelta
