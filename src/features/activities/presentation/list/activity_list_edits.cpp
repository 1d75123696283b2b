/*
 * Builds the changed records behind the list's row actions; nothing is saved here, so each result
 * is handed back for the caller to write. The functions hold no state: they copy their input,
 * change the copy and stamp it with the caller's `now`. The toggle looks the stored record up
 * itself, while the `with...` functions take it as an argument, so callers run storedOf first.
 */
#include "features/activities/presentation/list/activity_list_edits.h"

#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/occurrence_queries.h"

using namespace Qt::Literals::StringLiterals;

namespace quelta::ActivityListEdits {

Activity storedOf(const QList<Activity>& activities, const Activity& activity) {
  for (const Activity& a : activities) {
    // The first record with the id wins.
    if (a.id == activity.id)
      return a;
  }
  return activity;
}

bool isAlreadyCompleted(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                        const Activity& activity, const DateTime& day) {
  const Activity stored = storedOf(activities, activity);
  return ActivityCompletion::isActivityCompleted(stored, day) || isOccurrenceCompletedOn(stored, index, day);
}

InProgressWrite inProgressToggle(const QList<Activity>& activities, const ActivityExceptionIndex& index,
                                 const Activity& shown, const DateTime& day, const DateTime& now,
                                 const IdGenerator& newId) {
  // Completion and the flip are judged on the shown record, so the toggle answers what the user
  // sees; the write below starts from the stored one.
  if (ActivityCompletion::isActivityCompleted(shown, day))
    return std::monostate{};
  // Any status other than inProgress turns into inProgress.
  const ActivityStatus next =
      shown.status == ActivityStatus::inProgress ? ActivityStatus::notStarted : ActivityStatus::inProgress;
  const Activity stored = storedOf(activities, shown);
  if (!stored.isRecurring()) {
    Activity copy = stored;
    copy.status = next;
    copy.updatedAt = now;
    return copy;
  }
  // The series record stays untouched; the day's existing exception, as the index finds it, goes
  // in with the new status.
  return occurrenceStatusException(stored, day, index.findForActivity(stored, day), next, now, newId);
}

DateTime timeBase(const Activity& activity, const DateTime& day) {
  if (activity.dueTime)
    return *activity.dueTime;
  const DateFields f = day.toLocal().fields();
  return DateTime::local(f.year, f.month, f.day);
}

namespace {
// Keeps the local calendar date of `base` and replaces its time: 14 May 09:30 with 18 and 5 gives
// 14 May 18:05.
DateTime at(const DateTime& base, int hour, int minute) {
  const DateFields f = base.toLocal().fields();
  return DateTime::local(f.year, f.month, f.day, hour, minute);
}
}  // namespace

Activity withStart(const Activity& stored, const DateTime& base, int hour, int minute, const DateTime& now) {
  Activity copy = stored;
  copy.dueTime = at(base, hour, minute);
  copy.updatedAt = now;
  return copy;
}

Activity withEnd(const Activity& stored, const DateTime& base, int hour, int minute, const DateTime& now) {
  Activity copy = stored;
  copy.endTime = at(base, hour, minute);
  copy.updatedAt = now;
  return copy;
}

Activity withoutTimes(const Activity& stored, const DateTime& now) {
  Activity copy = stored;
  // Only the times go; dueDate stays, so the activity keeps its day.
  copy.dueTime.reset();
  copy.endTime.reset();
  copy.updatedAt = now;
  return copy;
}

QStringList toggledId(const QStringList& ids, const QString& id) {
  // Removal drops every duplicate of the id. Toggling twice puts a held id at the end, not back in
  // its old place.
  if (ids.contains(id)) {
    QStringList out = ids;
    out.removeAll(id);
    return out;
  }
  return ids + QStringList{id};
}

Activity withKnowledgeItem(const Activity& stored, const QString& pageId, const DateTime& now) {
  Activity copy = stored;
  copy.knowledgeItemIds = toggledId(stored.knowledgeItemIds, pageId);
  copy.updatedAt = now;
  return copy;
}

Activity withTag(const Activity& stored, const QString& tagId, const DateTime& now) {
  Activity copy = stored;
  copy.tagIds = toggledId(stored.tagIds, tagId);
  copy.updatedAt = now;
  return copy;
}

QString previewText(const QStringList& names) {
  // Five names a, b, c, d, e give "a, b, c +2"; exactly three get no suffix.
  if (names.size() <= 3)
    return names.join(u", "_s);
  return names.mid(0, 3).join(u", "_s) + u" +"_s + QString::number(names.size() - 3);
}

}  // namespace quelta::ActivityListEdits
