/*
 * Exposes the activity view rules and edits to QML through two singletons that hold no data of
 * their own. ActivityViewRules converts Qt dates, a language flag and text formats into the
 * domain's types, calls the matching rule, and turns the result back into something QML can read.
 * ActivityViewActions writes through the feed passed to it. Its edits of times, tags and knowledge
 * items look up the stored activity in the feed's snapshot, make a changed copy and send that
 * whole copy back, so the shown value mainly identifies what to edit.
 */
#include "features/activities/presentation/shared_views/activity_views_qml.h"

#include "core/settings/time_formatting.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/list/activity_list_edits.h"
#include "features/activities/presentation/shared_views/activity_view_rules.h"
#include "features/activities/state/activities_bloc.h"

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// Epoch milliseconds carry the instant across, so the time zone attached to the QDateTime does not
// change the result.
DateTime localOf(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

QDateTime qtOf(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

// The value is moved to local time before its date is read: 23:30 UTC counts as the following day
// in a zone two hours ahead. Going through CalendarDate discards the time of day, so two moments
// on one local day give the same result.
DateTime dayOf(const QDateTime& day) {
  const QDate date = day.toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

QString localeOf(bool russian) {
  return russian ? u"ru"_s : u"en"_s;
}

// Empty text must become "no format" rather than be parsed, because the formatting code receives
// an optional and treats a missing format separately from a chosen one.
std::optional<TimeFormat> formatOf(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional(timeFormatFromText(text));
}

DateTime now() {
  return DateTime::fromMillisecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

double ActivityViewRules::circleSizeFor(double textScale) const {
  return DayColumnsHeader::circleSizeFor(textScale);
}

double ActivityViewRules::heightFor(double textScale) const {
  return DayColumnsHeader::heightFor(textScale);
}

QString ActivityViewRules::weekdayShort(const QDateTime& day, bool russian) const {
  // Upper case is applied after formatting, so it covers the Russian names as well as the English
  // ones.
  return DateFormatHelper::format(dayOf(day), u"E"_s, localeOf(russian)).toUpper();
}

bool ActivityViewRules::sameDay(const QDateTime& a, const QDateTime& b) const {
  // The validity checks matter because two default-constructed dates have equal null days and
  // would otherwise count as the same day.
  return a.isValid() && b.isValid() && a.toLocalTime().date() == b.toLocalTime().date();
}

QColor ActivityViewRules::typeColorFor(const ActivityValue& activity, const AppColors& colors) const {
  return ActivityCard::typeColorFor(activity.activity(), colors);
}

QString ActivityViewRules::timeLabelFor(const ActivityValue& activity, const QString& timeFormat,
                                        bool russian) const {
  // QML gets an empty string in place of the missing optional, so a caller can test the text
  // itself.
  return ActivityCard::timeLabelFor(activity.activity(), formatOf(timeFormat), localeOf(russian))
      .value_or(QString());
}

double ActivityViewRules::minimumHeightFor(const QString& title, const QString& description) const {
  return ActivityCard::minimumHeightFor(title, description);
}

bool ActivityViewRules::isCompletedOn(const ActivityValue& activity, const QDateTime& day) const {
  return ActivityCompletion::isActivityCompleted(activity.activity(), dayOf(day));
}

double ActivityViewRules::elapsedFraction(const ActivityValue& activity, const QDateTime& day,
                                          const QDateTime& now) const {
  // The -1 lies outside the 0 to 1 range, which lets QML tell "nothing to show" from an occurrence
  // that has only just begun at 0. The parameter `now` hides the helper of the same name here, so
  // the caller decides the moment.
  return ActivityDateRange::elapsedFraction(activity.activity(), dayOf(day), localOf(now)).value_or(-1);
}

QString ActivityViewRules::description(const ActivityValue& activity) const {
  return activity.activity().description;
}

QString ActivityViewRules::iconName(const ActivityValue& activity) const {
  // A missing icon and an empty icon name look the same to QML.
  return activity.activity().iconName.value_or(QString());
}

double ActivityViewRules::swipeThreshold(double width) const {
  return SwipeToCompleteCard::thresholdFor(width);
}

bool ActivityViewRules::acceptsSwipe(QPointF accumulated, double slop) const {
  return SwipeToCompleteCard::acceptsDrag(accumulated, slop);
}

double ActivityViewRules::swipeProgress(double offset, double threshold) const {
  return SwipeToCompleteCard::progressFor(offset, threshold);
}

QDateTime ActivityViewRules::roundToInterval(const QDateTime& value) const {
  return qtOf(RescheduleSheet::roundToInterval(localOf(value)));
}

QVariantList ActivityViewRules::dayPills(const QDateTime& today, bool russian) const {
  QVariantList out;
  for (const RescheduleSheet::DayPill& pill :
       RescheduleSheet::dayPills(CalendarDate(dayOf(today)), localeOf(russian))) {
    // The keys are read by name in QML, so renaming one here breaks its readers without a compile
    // error.
    out << QVariantMap{
        {u"date"_s, qtOf(pill.date)}, {u"caption"_s, pill.caption}, {u"dayOfMonth"_s, pill.dayOfMonth}};
  }
  return out;
}

QVariantMap ActivityViewRules::wheelTurned(const QDateTime& start, const QVariant& end, bool editingEnd,
                                           const QDateTime& value) const {
  RescheduleSheet::Times times{localOf(start), std::nullopt};
  // The end arrives as a QVariant because QML may pass undefined. Such a value, or one that
  // converts to an invalid date, leaves the end unset, and then turning the start moves nothing
  // else.
  if (end.canConvert<QDateTime>() && end.toDateTime().isValid())
    times.end = localOf(end.toDateTime());
  const RescheduleSheet::Times next = RescheduleSheet::wheelTurned(times, editingEnd, localOf(value));
  QVariantMap out{{u"start"_s, qtOf(next.start)}};
  // The key is inserted even without an end, with an invalid QVariant that QML sees as undefined.
  out.insert(u"end"_s, next.end ? QVariant(qtOf(*next.end)) : QVariant());
  return out;
}

QDateTime ActivityViewRules::endForFirstTap(const QDateTime& start) const {
  // Dereferencing the end relies on endPillTapped filling it in whenever it is given none, as
  // happens here. A change to that rule must keep this promise.
  return qtOf(*RescheduleSheet::endPillTapped({localOf(start), std::nullopt}).end);
}

QVariant ActivityViewRules::initialEnd(const ActivityValue& activity) const {
  const auto& end = activity.activity().endTime;
  // An end at 10:58 opens the sheet at 11:00, so the first value shown already lies on the
  // five-minute grid.
  return end ? QVariant(qtOf(RescheduleSheet::roundToInterval(*end))) : QVariant();
}

QString ActivityViewRules::formatTime(const QDateTime& value, const QString& timeFormat, bool russian) const {
  return DateFormattingX::formatTime(localOf(value), formatOf(timeFormat), localeOf(russian));
}

QString ActivityViewRules::formatDay(const QDateTime& day, const QString& pattern, bool russian) const {
  return DateFormatHelper::format(dayOf(day), pattern, localeOf(russian));
}

QString ActivityViewRules::previewText(const QStringList& names) const {
  return ActivityListEdits::previewText(names);
}

int ActivityViewRules::status(const ActivityValue& activity) const {
  // The number is the enumerator's value, so reordering the enum changes what QML compares
  // against. The same holds for priority.
  return int(activity.activity().status);
}

int ActivityViewRules::priority(const ActivityValue& activity) const {
  return int(activity.activity().priority);
}

QStringList ActivityViewRules::tagIds(const ActivityValue& activity) const {
  return activity.activity().tagIds;
}

QStringList ActivityViewRules::knowledgeItemIds(const ActivityValue& activity) const {
  return activity.activity().knowledgeItemIds;
}

QStringList ActivityViewRules::relatedTitles(const ActivityValue& activity,
                                             const ActivitiesSnapshotValue& snapshot) const {
  // The titles are indexed by id once, which avoids scanning the snapshot for each related
  // activity. If an id occurred twice, the later title would win.
  QHash<QString, QString> titles;
  for (const Activity& a : snapshot.snapshot().activities)
    titles.insert(a.id, a.title);
  QStringList out;
  for (const QString& id : activity.activity().relatedActivityIds) {
    // Ids that are not in the snapshot are skipped, so the result can be shorter than
    // relatedActivityIds and its positions need not match that list.
    if (const auto found = titles.constFind(id); found != titles.constEnd())
      out << found.value();
  }
  return out;
}

QString ActivityViewRules::rowTimeLabel(const ActivityValue& activity, const QString& timeFormat,
                                        bool russian) const {
  const Activity& a = activity.activity();
  if (!a.dueTime)
    return {};
  const QString start = DateFormattingX::formatTime(*a.dueTime, formatOf(timeFormat), localeOf(russian));
  if (!a.endTime)
    return start;
  // Unlike the card's label, this one shows neither a duration nor the date of an end on another
  // day: 22:00 to 01:00 reads "22:00 → 01:00".
  return start + u" → "_s + DateFormattingX::formatTime(*a.endTime, formatOf(timeFormat), localeOf(russian));
}

int ActivityViewActions::completeOccurrence(ActivitiesFeed* feed, const ActivityValue& activity,
                                            const QDateTime& day) const {
  // Without a feed the result is 0, the same answer as for an occurrence that was already done, so
  // there is nothing to undo.
  return feed ? feed->completeOccurrence(activity, day) : 0;
}

QVariantMap ActivityViewActions::toggleComplete(ActivitiesFeed* feed, const ActivityValue& activity,
                                                const QDateTime& day) const {
  if (!feed || !activity.valid())
    return {};
  const Activity stored = ActivityListEdits::storedOf(feed->snapshot().activities, activity.activity());
  // The direction is worked out before the write, since afterwards the same test could see the new
  // state. It is judged on the stored activity because the shown value may be behind the feed, and
  // it is returned so the caller knows which way the toggle went.
  const bool completing = !ActivityCompletion::isActivityCompleted(stored, dayOf(day));
  const int token = feed->setCompleted(activity, day, completing);
  return {{u"token"_s, token}, {u"completing"_s, completing}};
}

void ActivityViewActions::toggleInProgress(ActivitiesFeed* feed, const ActivityValue& shown,
                                           const QDateTime& day) const {
  if (!feed || !shown.valid())
    return;
  const ActivitiesSnapshot& data = feed->snapshot();
  // The decision comes back as a variant: an Activity means the activity itself is rewritten, an
  // ActivityException means a row for an exception is saved, and a result holding neither writes
  // nothing. The id generator is passed as a function, leaving it to inProgressToggle whether a
  // new id is made. The snapshot reference is not used again once a write has begun.
  const ActivityListEdits::InProgressWrite write = ActivityListEdits::inProgressToggle(
      data.activities, data.exceptions, shown.activity(), dayOf(day), now(), randomUuidV4);
  if (const auto* activity = std::get_if<Activity>(&write))
    feed->updateActivity(*activity, std::nullopt);
  else if (const auto* row = std::get_if<ActivityException>(&write))
    feed->saveException(*row);
}

void ActivityViewActions::editTime(ActivitiesFeed* feed, const ActivityValue& shown, const QDateTime& day,
                                   const QString& choice, int hour, int minute) const {
  if (!feed || !shown.valid())
    return;
  const Activity stored = ActivityListEdits::storedOf(feed->snapshot().activities, shown.activity());
  // The base comes from the shown activity and the chosen day, while the edit is applied to the
  // stored one, so other differences in the shown copy are not written back.
  const DateTime base = ActivityListEdits::timeBase(shown.activity(), dayOf(day));
  // A choice outside these three writes nothing. Clearing ignores the hour and minute.
  if (choice == u"clear_time"_s)
    feed->updateActivity(ActivityListEdits::withoutTimes(stored, now()), std::nullopt);
  else if (choice == u"set_start"_s)
    feed->updateActivity(ActivityListEdits::withStart(stored, base, hour, minute, now()), std::nullopt);
  else if (choice == u"set_end"_s)
    feed->updateActivity(ActivityListEdits::withEnd(stored, base, hour, minute, now()), std::nullopt);
}

QVariantMap ActivityViewActions::pickerStart(const ActivityValue& shown, const QDateTime& day,
                                             const QString& choice) const {
  const Activity& a = shown.activity();
  // The base time serves for the start, and also for an end that is not set yet. With an end at
  // 10:30, "set_end" gives hour 10 and minute 30.
  DateTime at = ActivityListEdits::timeBase(a, dayOf(day));
  if (choice == u"set_end"_s && a.endTime)
    at = *a.endTime;
  // The fields are taken in local time because the picker's hour and minute are shown to the user
  // as clock time.
  const DateFields f = at.toLocal().fields();
  return {{u"hour"_s, f.hour}, {u"minute"_s, f.minute}};
}

void ActivityViewActions::toggleTag(ActivitiesFeed* feed, const ActivityValue& shown,
                                    const QString& tagId) const {
  if (!feed || !shown.valid())
    return;
  // The tag change is made on the stored activity's list, so a shown copy that is behind the feed
  // does not overwrite newer tags.
  const Activity stored = ActivityListEdits::storedOf(feed->snapshot().activities, shown.activity());
  feed->updateActivity(ActivityListEdits::withTag(stored, tagId, now()), std::nullopt);
}

void ActivityViewActions::toggleKnowledgeItem(ActivitiesFeed* feed, const ActivityValue& shown,
                                              const QString& pageId) const {
  if (!feed || !shown.valid())
    return;
  // The stored copy is used for the same reason as in toggleTag: the whole activity is sent back,
  // not just the changed list.
  const Activity stored = ActivityListEdits::storedOf(feed->snapshot().activities, shown.activity());
  feed->updateActivity(ActivityListEdits::withKnowledgeItem(stored, pageId, now()), std::nullopt);
}

}  // namespace quelta

#include "moc_activity_views_qml.cpp"
