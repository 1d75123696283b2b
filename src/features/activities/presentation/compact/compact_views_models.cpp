/*
 * Puts the compact day column, the month calendar and the day agenda at the disposal of a Qt view.
 * The classes convert Qt values to domain dates, leave the decisions to the rule functions and
 * publish the results as model rows, maps or lists. A setter stores its input, signals it and, in
 * the day column and the agenda, rebuilds the rows, which applyKeyedRows merges into the current
 * ones by key. The day column builds nothing before componentComplete, and the view reports its
 * label centres back so that the now line can be placed. MobileTimelineState holds the cache of
 * resolved occurrences that the column can use.
 */
#include "features/activities/presentation/compact/compact_views_models.h"

#include "core/settings/time_formatting.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/presentation/list/activity_list_model.h"

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// An invalid value stands for the present moment. Going through milliseconds since the epoch keeps
// the instant the same whatever time zone the QDateTime carries.
DateTime localOf(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(
      (value.isValid() ? value : QDateTime::currentDateTime()).toMSecsSinceEpoch());
}

// The date is taken after converting to local time: 22:30 UTC on 1 June is 2 June in a zone three
// hours ahead. An invalid value gives today.
CalendarDate dayOf(const QDateTime& day) {
  const QDate date = (day.isValid() ? day : QDateTime::currentDateTime()).toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

QDateTime qtOf(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

QString localeOf(bool russian) {
  return russian ? u"ru"_s : u"en"_s;
}

}  // namespace

// ---- MobileTimelineState

void MobileTimelineState::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  // A snapshot with the same revision and count is taken for the one already held, so nothing is
  // signalled and bindings are not evaluated again.
  if (snapshot.snapshot().revision == snapshot_.snapshot().revision && snapshot_.count() == snapshot.count())
    return;
  snapshot_ = snapshot;
  Q_EMIT snapshotChanged();
}

Activity MobileTimelineState::resolve(const Activity& activity, const DateTime& day) {
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  // The revision travels with the exceptions, so the cache empties itself on the first lookup
  // after a new snapshot; that is why setSnapshot does not clear it.
  return cache_.resolve(activity, day, data.exceptions, data.revision);
}

ActivityValue MobileTimelineState::resolveActivity(const ActivityValue& activity, const QDateTime& day) {
  if (!activity.valid())
    return activity;
  return ActivityValue(resolve(activity.activity(), dayOf(day)));
}

QVariantMap MobileTimelineState::emptyTexts(bool showCompleted, bool hasActivities, bool russian) {
  const auto texts = MobileTimelineRules::emptyTexts(showCompleted, hasActivities, russian);
  return {{u"title"_s, texts.title}, {u"message"_s, texts.message}, {u"button"_s, texts.button}};
}

QVariantList MobileTimelineState::reorderUntimed(const QVariantList& list, int oldIndex, int newIndex) {
  QList<Activity> activities;
  for (const QVariant& v : list)
    activities << v.value<ActivityValue>().activity();
  QVariantList out;
  for (const Activity& a : MobileTimelineRules::reorderUntimed(activities, oldIndex, newIndex))
    out << QVariant::fromValue(ActivityValue(a));
  return out;
}

// Expects a date plus maps with hour and minute for the start and, if wanted, the end. Without a
// valid date or a start the result is an empty map, which reschedule takes as nothing to do. An
// hour or minute missing from a map reads as 0.
QVariantMap MobileTimelineState::rescheduledTimes(const QVariantMap& answer) {
  const QDateTime date = answer.value(u"date"_s).toDateTime();
  const QVariantMap start = answer.value(u"start"_s).toMap();
  if (!date.isValid() || start.isEmpty())
    return {};
  const QVariant endValue = answer.value(u"end"_s);
  std::optional<MobileTimelineRules::ClockTime> end;
  // An absent key, a null and an empty map all mean that no end was chosen.
  if (endValue.isValid() && !endValue.isNull() && !endValue.toMap().isEmpty()) {
    const QVariantMap e = endValue.toMap();
    end = MobileTimelineRules::ClockTime{e.value(u"hour"_s).toInt(), e.value(u"minute"_s).toInt()};
  }
  const auto times = MobileTimelineRules::rescheduledTimes(
      dayOf(date), {start.value(u"hour"_s).toInt(), start.value(u"minute"_s).toInt()}, end);
  QVariantMap out{{u"start"_s, qtOf(times.start)}};
  // The end key is present even without an end, then holding an invalid QVariant, so readers have
  // to test the value and not the key.
  out.insert(u"end"_s, times.end ? QVariant(qtOf(*times.end)) : QVariant());
  return out;
}

bool MobileTimelineState::hasVisibleTimeline(const ActivitiesSnapshotValue& snapshot, const QDateTime& day,
                                             bool showCompleted) {
  const ActivitiesSnapshot& data = snapshot.snapshot();
  return TimelineDayRules::hasVisibleActivities(data.activities, data.exceptions, dayOf(day), showCompleted);
}

bool MobileTimelineState::reschedule(ActivityReschedulePort* port, const ActivityValue& activity,
                                     const QVariantMap& answer, const QDateTime& day) {
  const QVariantMap times = rescheduledTimes(answer);
  if (!port || !activity.valid() || times.isEmpty())
    return false;
  const QVariant end = times.value(u"end"_s);
  std::optional<DateTime> newEnd;
  if (end.isValid() && !end.isNull())
    newEnd = localOf(end.toDateTime());
  // The task is not awaited. True therefore means that the change was handed to the port, not that
  // it has finished or succeeded.
  QCoro::Task<> detached = port->changeActivityTime(
      activity.activity(), localOf(times.value(u"start"_s).toDateTime()), newEnd, dayOf(day));
  return true;
}

bool MobileTimelineState::hasVisibleList(const ActivitiesSnapshotValue& snapshot, const QDateTime& day,
                                         bool showCompleted) {
  return ActivityListModel::hasVisibleActivities(snapshot, day, showCompleted);
}

// ---- TimelineColumnModel

TimelineColumnModel::TimelineColumnModel(QObject* parent) : KeyedListModel(parent) {}

// The list is flat, so a valid parent index has no children.
int TimelineColumnModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TimelineColumnModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const Item& item = rows_.at(index.row());
  if (role == KeyRole)
    return item.key;
  if (role == ValueRole)
    return item.value;
  return {};
}

QHash<int, QByteArray> TimelineColumnModel::roleNames() const {
  return {{KeyRole, "key"}, {ValueRole, "rowValue"}};
}

// Setters that run while the object is still being created only store their values, because
// recompute returns early until this flag is set. The flag has to come first, or this first build
// would be skipped as well.
void TimelineColumnModel::componentComplete() {
  complete_ = true;
  recompute();
}

void TimelineColumnModel::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  snapshot_ = snapshot;
  Q_EMIT inputsChanged();
  recompute();
}

void TimelineColumnModel::setDay(const QDateTime& day) {
  // Compared before day_ is overwritten. dayOf reads an unset day as today, so the validity test
  // is needed for the first day set to count as new even when it is today.
  const bool otherDay = dayOf(day) != dayOf(day_) || !day_.isValid();
  day_ = day;
  if (otherDay) {
    // Every parent of a new day starts collapsed, and the now line waits for the new rows' positions.
    expanded_.clear();
    centres_.clear();
  }
  Q_EMIT inputsChanged();
  recompute();
}

void TimelineColumnModel::setNow(const QDateTime& now) {
  if (now == now_)
    return;
  now_ = now;
  Q_EMIT inputsChanged();
  // The rows are rebuilt and not just the line, because which row ended last also depends on the
  // time.
  recompute();
}

void TimelineColumnModel::setShowCompleted(bool showCompleted) {
  if (showCompleted == showCompleted_)
    return;
  showCompleted_ = showCompleted;
  Q_EMIT inputsChanged();
  recompute();
}

void TimelineColumnModel::setRussian(bool russian) {
  if (russian == russian_)
    return;
  russian_ = russian;
  Q_EMIT inputsChanged();
  recompute();
}

void TimelineColumnModel::setTimeFormat(const QString& timeFormat) {
  if (timeFormat == timeFormat_)
    return;
  timeFormat_ = timeFormat;
  Q_EMIT inputsChanged();
  recompute();
}

void TimelineColumnModel::setState(MobileTimelineState* state) {
  if (state == state_)
    return;
  state_ = state;
  Q_EMIT inputsChanged();
  recompute();
}

QVariantList TimelineColumnModel::rowList() const {
  QVariantList out;
  out.reserve(rows_.size());
  for (const Item& item : rows_)
    out << item.value;
  return out;
}

// Rebuilds the whole column from the stored inputs: the day's occurrences, the timed rows, the
// folded list, then one item per row and per gap. The order matters, since each step works on the
// result of an earlier one and the now line needs the final shown_.
void TimelineColumnModel::recompute() {
  if (!complete_)
    return;
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  const CalendarDate day = dayOf(day_);
  const DateTime now = localOf(now_);
  TimelineDayRules::Resolve resolve;
  // With a state, occurrences come from its cache. Without one the function stays empty and
  // timedActivitiesForDay applies the exceptions itself.
  if (state_)
    resolve = [this](const Activity& a, const DateTime& d) { return state_->resolve(a, d); };
  const QList<Activity> occurrences =
      TimelineDayRules::timedActivitiesForDay(data.activities, data.exceptions, day, showCompleted_, resolve);
  const QList<Activity> rows = TimelineDayRules::resolveVisibleActivities(occurrences, day);
  // Counted over all of the day's occurrences and not over the shown rows, so the badge of a
  // collapsed parent keeps its number.
  const QHash<QString, QList<Activity>> children = TimelineDayRules::activeChildren(occurrences);
  shown_ =
      TimelineDayRules::shownRows(rows, [this](const QString& id) { return expanded_.value(id, false); });
  const std::optional<QString> lastEnded = TimelineDayRules::lastEndedId(shown_, day, now);
  // An empty setting is passed on as no format, which leaves the choice to formatTime.
  const std::optional<TimeFormat> format =
      timeFormat_.isEmpty() ? std::nullopt : std::optional(timeFormatFromText(timeFormat_));

  QList<Item> next;
  for (int i = 0; i < shown_.size(); ++i) {
    const Activity& a = shown_.at(i);
    // The parent is looked up among this day's occurrences, so the title stays empty when the
    // parent does not occur on the day.
    const QString parentTitle = TimelineDayRules::parentTitleOf(a, occurrences).value_or(QString());
    // The prefixes keep the keys of a row and the gap below it apart, since both are built from
    // the same id. The due time can be dereferenced for the label because resolveVisibleActivities
    // has dropped the entries without one.
    QVariantMap row{{u"kind"_s, u"row"_s},
                    {u"key"_s, u"row-"_s + a.id},
                    {u"id"_s, a.id},
                    {u"activity"_s, QVariant::fromValue(ActivityValue(a))},
                    {u"childCount"_s, int(children.value(a.id).size())},
                    {u"expanded"_s, expanded_.value(a.id, false)},
                    {u"parentTitle"_s, parentTitle},
                    {u"lastEnded"_s, lastEnded == a.id},
                    {u"timeLabel"_s, DateFormattingX::formatTime(*a.dueTime, format, localeOf(russian_))}};
    next << Item{row, row.value(u"key"_s).toString()};
    // A gap belongs to the row above it and the last row has none, so 3 rows make 5 items.
    if (i + 1 < shown_.size()) {
      const int minutes = TimelineDayRules::gapMinutes(a, shown_.at(i + 1));
      QVariantMap gap{{u"kind"_s, u"gap"_s},
                      {u"key"_s, u"gap-"_s + a.id},
                      {u"minutes"_s, minutes},
                      {u"labelled"_s, minutes > TimelineDayRules::kGapLabelMinutes},
                      {u"height"_s, TimelineDayRules::gapRowHeight(minutes)},
                      {u"text"_s, TimelineDayRules::formatGap(minutes, russian_)}};
      next << Item{gap, gap.value(u"key"_s).toString()};
    }
  }
  const bool wasEmpty = rows_.isEmpty();
  // The merge below changes rows_ in place, so the old list is kept for the comparison. It catches
  // rows whose key stayed the same while their content changed.
  const QList<Item> before = rows_;
  applyKeyedRows(rows_, std::move(next), [](const Item& item) { return item.key; });
  if (before != rows_ || wasEmpty != rows_.isEmpty())
    Q_EMIT rowsChanged();
  // Runs even when the rows came out the same, because the time may have moved on.
  updateNowLine();
}

void TimelineColumnModel::updateNowLine() {
  // The top is empty while a shown row lacks a centre, for instance just after a parent was
  // expanded. The line then disappears until the view reports the new positions.
  const std::optional<double> top =
      TimelineDayRules::nowLineTop(shown_, centres_, dayOf(day_), localOf(now_));
  if (top == nowLineTop_)
    return;
  nowLineTop_ = top;
  Q_EMIT nowLineChanged();
}

void TimelineColumnModel::toggleExpand(const QString& id) {
  // A parent without an entry counts as collapsed, so its first toggle expands it.
  expanded_[id] = !expanded_.value(id, false);
  recompute();
}

// Takes the centres the view measured and answers whether they were news. The report replaces the
// held set as a whole, so centres of rows that are gone do not linger.
bool TimelineColumnModel::reportLabelCenters(const QVariantMap& centres) {
  QHash<QString, double> measured;
  for (auto it = centres.constBegin(); it != centres.constEnd(); ++it)
    measured.insert(it.key(), it.value().toDouble());
  // The comparison is with the last accepted set, so small drifts add up: after a move of 0.2 is
  // ignored, another 0.2 in the same direction makes 0.4 and is accepted.
  if (!TimelineDayRules::centresChanged(centres_, measured))
    return false;
  centres_ = measured;
  ++measurements_;
  Q_EMIT nowLineChanged();
  updateNowLine();
  return true;
}

QVariantList TimelineColumnModel::dotCentres(double width, bool fromRight) {
  QVariantList out;
  for (double x : TimelineDayRules::dotCentres(width, fromRight))
    out << x;
  return out;
}

// ---- MobileCalendarModel

MobileCalendarModel::MobileCalendarModel(QObject* parent) : QAbstractListModel(parent) {}

int MobileCalendarModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : MobileCalendarRules::kMonthCount;
}

QVariant MobileCalendarModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= MobileCalendarRules::kMonthCount)
    return {};
  // Row 240 is the anchor's own month, row 0 lies 240 months before it and row 479 lies 239 months
  // after it.
  const int offset = index.row() - MobileCalendarRules::kMonthsBefore;
  const CalendarDate month = MobileCalendarRules::monthAt(dayOf(anchor_), offset);
  switch (role) {
    case MonthStartRole:
      return qtOf(month);
    case TitleRole:
      return MobileCalendarRules::upperFirst(
          DateFormatHelper::format(month, u"MMMM yyyy"_s, localeOf(russian_)));
    case OffsetRole:
      return offset;
    default:
      return {};
  }
}

QHash<int, QByteArray> MobileCalendarModel::roleNames() const {
  return {{MonthStartRole, "monthStart"}, {TitleRole, "title"}, {OffsetRole, "offset"}};
}

void MobileCalendarModel::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  snapshot_ = snapshot;
  Q_EMIT snapshotChanged();
}

void MobileCalendarModel::setAnchor(const QDateTime& anchor) {
  // Has to be read before anchor_ changes. The year is compared too, since June of one year and
  // June of the next share a month number.
  const bool otherMonth = !anchor_.isValid() || dayOf(anchor).year() != dayOf(anchor_).year() ||
                          dayOf(anchor).month() != dayOf(anchor_).month();
  anchor_ = anchor;
  Q_EMIT anchorChanged();
  // The months keep their rows; what they show moves with the anchor.
  if (otherMonth)
    Q_EMIT dataChanged(index(0), index(MobileCalendarRules::kMonthCount - 1));
}

void MobileCalendarModel::setRussian(bool russian) {
  if (russian == russian_)
    return;
  russian_ = russian;
  Q_EMIT russianChanged();
  // Only the titles contain words, so the month starts and offsets need no refresh.
  Q_EMIT dataChanged(index(0), index(MobileCalendarRules::kMonthCount - 1), {TitleRole});
}

// Lists the squares of one month, blanks first. A month of 30 days that starts on a Wednesday
// gives 2 blanks and 30 days, 32 entries; the last week is not filled up. Any day of the month may
// be passed, as the 1st is worked out here.
QVariantList MobileCalendarModel::daysOf(const QDateTime& monthStart) {
  const CalendarDate month = dayOf(monthStart);
  const CalendarDate first(month.year(), month.month(), 1);
  QVariantList out;
  // A blank carries the number 0 and nothing else, which tells it from the real days that start at
  // 1.
  for (int i = 0; i < MobileCalendarRules::leadingBlanks(first); ++i)
    out << QVariantMap{{u"number"_s, 0}};
  const int days = MobileCalendarRules::daysInMonth(first);
  for (int d = 1; d <= days; ++d) {
    const CalendarDate day(first.year(), first.month(), d);
    out << QVariantMap{{u"day"_s, qtOf(day)},
                       {u"number"_s, d},
                       {u"weekend"_s, day.weekday() >= 6},
                       {u"marked"_s, isMarked(qtOf(day))}};
  }
  return out;
}

// Goes through the cache, so drawing a month again under the same revision does not search the
// activities a second time.
bool MobileCalendarModel::isMarked(const QDateTime& day) {
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  return !marks_.marked(data.activities, data.revision, dayOf(day)).isEmpty();
}

// ---- CalendarAgendaModel

CalendarAgendaModel::CalendarAgendaModel(QObject* parent) : KeyedListModel(parent) {}

int CalendarAgendaModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant CalendarAgendaModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const MobileCalendarRules::AgendaRow& row = rows_.at(index.row());
  switch (role) {
    case KeyRole:
      return row.activity.id;
    case ActivityRole:
      return QVariant::fromValue(ActivityValue(row.activity));
    case DepthRole:
      return row.depth;
    case ParentTitleRole:
      return row.parentTitle.value_or(QString());
    case ChildCountRole:
      return row.childCount;
    case ExpandedRole:
      return row.expanded;
    default:
      return {};
  }
}

QHash<int, QByteArray> CalendarAgendaModel::roleNames() const {
  return {{KeyRole, "key"},
          {ActivityRole, "activity"},
          {DepthRole, "depth"},
          {ParentTitleRole, "parentTitle"},
          {ChildCountRole, "childCount"},
          {ExpandedRole, "expanded"}};
}

void CalendarAgendaModel::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  snapshot_ = snapshot;
  Q_EMIT inputsChanged();
  recompute();
}

void CalendarAgendaModel::setDay(const QDateTime& day) {
  // Another day starts with every parent collapsed, while a new time on the same day keeps the
  // expansion.
  if (!day_.isValid() || dayOf(day) != dayOf(day_))
    expanded_.clear();
  day_ = day;
  Q_EMIT inputsChanged();
  recompute();
}

void CalendarAgendaModel::setRussian(bool russian) {
  if (russian == russian_)
    return;
  russian_ = russian;
  // The rows hold no translated text and only the title depends on the language, so they are not
  // rebuilt.
  Q_EMIT inputsChanged();
}

QString CalendarAgendaModel::title() const {
  // The formatted weekday may begin with a small letter, as in "понедельник, 2 июня", so the first
  // letter is raised.
  return MobileCalendarRules::upperFirst(
      DateFormatHelper::format(dayOf(day_), u"EEEE, d MMMM"_s, localeOf(russian_)));
}

void CalendarAgendaModel::toggleExpand(const QString& id) {
  expanded_[id] = !expanded_.value(id, false);
  recompute();
}

void CalendarAgendaModel::recompute() {
  // Until a valid day is set the rows stay as they are. Without this check dayOf would read the
  // unset day as today and fill the agenda too early.
  if (!day_.isValid())
    return;
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  const QList<MobileCalendarRules::AgendaRow> next =
      MobileCalendarRules::agendaRows(data.activities, data.exceptions, dayOf(day_), expanded_);
  const bool wasEmpty = rows_.isEmpty();
  // The activity id alone is the key, so an activity that stays in the agenda keeps its identity
  // when its depth or expansion changes.
  applyKeyedRows(rows_, next, [](const MobileCalendarRules::AgendaRow& row) { return row.activity.id; });
  // Signals only the change between an empty and a filled agenda; other changes to the rows are
  // left to applyKeyedRows.
  if (wasEmpty != rows_.isEmpty())
    Q_EMIT rowsChanged();
}

}  // namespace quelta

#include "moc_compact_views_models.cpp"
