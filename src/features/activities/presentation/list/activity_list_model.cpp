/*
 * Turns a snapshot of activities and a few view settings into one flat list of keyed rows for QML.
 * Work runs in two stages: recompute sorts the activities into buckets, then rebuildRows lays the
 * buckets out as titles and rows and hands them to apply. A setter that affects which activities
 * are listed starts at the first stage, one that affects only layout or wording at the second.
 * Both stages do nothing until the timer started in the constructor has fired, so inputs set
 * before then are only stored.
 */
#include "features/activities/presentation/list/activity_list_model.h"

#include "core/settings/time_formatting.h"
#include "core/time/calendar_date.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// An invalid date stands for the current day. The conversion to local time comes before the time
// is dropped, since the UTC date can differ from the local one near midnight.
DateTime dayOf(const QDateTime& day) {
  const QDate date = (day.isValid() ? day : QDateTime::currentDateTime()).toLocalTime().date();
  return CalendarDate(date.year(), date.month(), date.day());
}

QVariantList valuesOf(const QList<Activity>& list) {
  QVariantList out;
  out.reserve(list.size());
  for (const Activity& a : list)
    out << QVariant::fromValue(ActivityValue(a));
  return out;
}

}  // namespace

bool ActivityListModel::Item::operator==(const Item& other) const {
  // Covers every field of Item. A field added there must be added here too, or rows differing only
  // in it would count as equal.
  return kind == other.kind && key == other.key && section == other.section && activity == other.activity &&
         depth == other.depth && childCount == other.childCount && expanded == other.expanded &&
         parentTitle == other.parentTitle && text == other.text && band == other.band &&
         first == other.first && lastInBand == other.lastInBand && noDateIndex == other.noDateIndex;
}

ActivityListModel::ActivityListModel(QObject* parent) : KeyedListModel(parent) {
  // Inputs set one after another while the list is made are worked in once.
  QTimer::singleShot(0, this, [this] {
    // Opens the gate in recompute and rebuildRows, so it must be set before the call. The timer
    // has this object as its context and does not fire once it is destroyed.
    complete_ = true;
    recompute();
  });
}

int ActivityListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children. Nesting is expressed by the
  // depth role alone.
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const Item& item = rows_.at(index.row());
  switch (role) {
    case KindRole:
      return item.kind;
    case KeyRole:
      return item.key;
    case SectionRole:
      return item.section;
    case ActivityRole:
      return QVariant::fromValue(item.activity);
    case DepthRole:
      return item.depth;
    case ChildCountRole:
      return item.childCount;
    case ExpandedRole:
      return item.expanded;
    case ParentTitleRole:
      return item.parentTitle;
    case TextRole:
      return item.text;
    case BandRole:
      return item.band;
    case FirstRole:
      return item.first;
    case LastInBandRole:
      return item.lastInBand;
    case NoDateIndexRole:
      return item.noDateIndex;
    default:
      return {};
  }
}

QHash<int, QByteArray> ActivityListModel::roleNames() const {
  return {{KindRole, "kind"},
          {KeyRole, "key"},
          {SectionRole, "section"},
          {ActivityRole, "activity"},
          {DepthRole, "depth"},
          {ChildCountRole, "childCount"},
          {ExpandedRole, "expanded"},
          {ParentTitleRole, "parentTitle"},
          {TextRole, "text"},
          {BandRole, "band"},
          {FirstRole, "first"},
          {LastInBandRole, "lastInBand"},
          {NoDateIndexRole, "noDateIndex"}};
}

QVariantList ActivityListModel::rowList() const {
  QVariantList out;
  out.reserve(rows_.size());
  const QHash<int, QByteArray> names = roleNames();
  // Values come through data(), so the maps and the model roles cannot drift apart. The whole list
  // is built anew on each read.
  for (int i = 0; i < rows_.size(); ++i) {
    QVariantMap map;
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
      map.insert(QString::fromLatin1(it.value()), data(index(i), it.key()));
    out << map;
  }
  return out;
}

void ActivityListModel::setSnapshot(const ActivitiesSnapshotValue& snapshot) {
  if (snapshot_ == snapshot)
    return;
  snapshot_ = snapshot;
  Q_EMIT inputsChanged();
  recompute();
}

void ActivityListModel::setDay(const QDateTime& day) {
  // Days are compared by local date, and an invalid value on either side counts as a change.
  const bool sameDay =
      day_.isValid() && day.isValid() && day_.toLocalTime().date() == day.toLocalTime().date();
  // Stored even when the date is the same, so day() returns the latest value; in that case no
  // signal follows.
  day_ = day;
  if (sameDay)
    return;
  // Must come before recompute, which reads the expand state while building the rows.
  expanded_.clear();
  Q_EMIT inputsChanged();
  recompute();
}

void ActivityListModel::setToday(const QDateTime& today) {
  if (today_.isValid() && today.isValid() && today_.toLocalTime().date() == today.toLocalTime().date()) {
    today_ = today;
    return;
  }
  today_ = today;
  Q_EMIT inputsChanged();
  // Today decides only the day section's title and band, so the buckets can stay.
  rebuildRows();
}

void ActivityListModel::setShowCompleted(bool showCompleted) {
  if (showCompleted_ == showCompleted)
    return;
  showCompleted_ = showCompleted;
  Q_EMIT inputsChanged();
  recompute();
}

void ActivityListModel::setCompact(bool compact) {
  if (compact_ == compact)
    return;
  compact_ = compact;
  Q_EMIT inputsChanged();
  // Compact changes the section order, the day title and the placeholder, not which activities are
  // listed.
  rebuildRows();
}

void ActivityListModel::setRussian(bool russian) {
  if (russian_ == russian)
    return;
  russian_ = russian;
  Q_EMIT inputsChanged();
  rebuildRows();
}

bool ActivityListModel::empty() const {
  // Looks at the buckets rather than the rows, so the "Nothing completed yet" placeholder does not
  // make the list count as filled.
  return buckets_.day.isEmpty() && buckets_.overdue.isEmpty() && buckets_.noDate.isEmpty();
}

void ActivityListModel::recompute() {
  if (!complete_)
    return;
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  buckets_ =
      ActivityListSections::sortIntoSections(data.activities, data.exceptions, dayOf(day_), showCompleted_);
  // Counts bucket sorting only; expanding a row or changing the language leaves it as it is.
  ++recomputations_;
  rebuildRows();
}

void ActivityListModel::toggleExpand(const QString& id) {
  // An unknown id reads as false, so the first toggle expands the row and the second collapses it.
  expanded_[id] = !expanded_.value(id);
  rebuildRows();
}

void ActivityListModel::rebuildRows() {
  if (!complete_)
    return;
  const ActivitiesSnapshot& data = snapshot_.snapshot();
  const ActivityListSections::Rows rows = ActivityListSections::rowsFor(
      buckets_, data.activities, [this](const QString& id) { return expanded_.value(id); });
  // Without a valid today_ the clock is read at each rebuild.
  const bool isToday = dayOf(day_) == dayOf(today_.isValid() ? today_ : QDateTime::currentDateTime());
  const QString locale = russian_ ? u"ru"_s : u"en"_s;

  QList<Item> next;
  const auto addSection = [&](const QString& section, const QString& title,
                              const QList<ActivityListSections::Row>& list, bool band) {
    // An empty section adds no title, so a title always has at least one row under it.
    if (list.isEmpty())
      return;
    Item header;
    header.kind = u"title"_s;
    // The day section's key is "header-today" whichever day is shown; the others are lowercased,
    // so "noDate" gives "header-nodate".
    header.key = u"header-"_s + (section == u"day"_s ? u"today"_s : section.toLower());
    header.section = section;
    header.text = title;
    header.band = band;
    // True only while nothing has been added yet, so the order of the addSection calls below
    // decides which title gets it.
    header.first = next.isEmpty();
    next << header;
    for (int i = 0; i < list.size(); ++i) {
      const ActivityListSections::Row& row = list.at(i);
      Item item;
      item.kind = u"row"_s;
      item.key = row.activity->id;
      item.section = section;
      item.activity = ActivityValue(*row.activity);
      item.depth = row.depth;
      item.childCount = row.childCount;
      item.expanded = expanded_.value(row.activity->id);
      item.parentTitle = row.parentTitle.value_or(QString());
      item.band = band;
      item.lastInBand = band && i == list.size() - 1;
      // Undated rows are laid out one per bucket entry in the same order, so `i` is also the
      // position in buckets_.noDate that the reorder methods expect as `oldIndex`.
      item.noDateIndex = section == u"noDate"_s ? i : -1;
      next << item;
    }
  };
  // Today's title wins in both layouts. For another day the compact list shows its date, such as
  // "14 May", and the desktop list a fixed phrase.
  const QString dayTitle = isToday ? (russian_ ? u"Сегодня"_s : u"Today"_s)
                                   : (compact_ ? DateFormatHelper::format(dayOf(day_), u"d MMMM"_s, locale)
                                               : (russian_ ? u"На этот день"_s : u"This day"_s));
  const QString overdueTitle = russian_ ? u"Просроченные"_s : u"Overdue"_s;
  const QString noDateTitle = russian_ ? u"Без даты"_s : u"No date"_s;
  if (compact_) {
    addSection(u"day"_s, dayTitle, rows.day, isToday);
    addSection(u"overdue"_s, overdueTitle, rows.overdue, false);
  } else {
    addSection(u"overdue"_s, overdueTitle, rows.overdue, false);
    addSection(u"day"_s, dayTitle, rows.day, isToday);
  }
  addSection(u"noDate"_s, noDateTitle, rows.noDate, false);
  // Only the desktop completed view gets a placeholder row; otherwise an empty list has no rows at
  // all.
  if (!compact_ && showCompleted_ && next.isEmpty()) {
    Item item;
    item.kind = u"empty"_s;
    item.key = u"empty"_s;
    item.text = russian_ ? u"Пока ничего не завершено"_s : u"Nothing completed yet"_s;
    next << item;
  }
  apply(std::move(next));
  // Sent after the rows are in place, because rowList, empty and noDateCount are read again on
  // this signal.
  Q_EMIT rowsChanged();
}

void ActivityListModel::apply(QList<Item> next) {
  applyKeyedRows(rows_, std::move(next), [](const Item& item) { return item.key; });
}

QVariantList ActivityListModel::noDateReorder(int oldIndex, int newIndex) const {
  // `newIndex` is a slot counted before the row is taken out, so moving down loses one: in a list
  // of four, row 0 dropped at slot 3 ends at index 2.
  const auto list = ActivityListSections::desktopReorder(snapshot_.snapshot().activities,
                                                         ActivityListSections::activitiesOf(buckets_.noDate),
                                                         oldIndex, newIndex);
  return list ? valuesOf(*list) : QVariantList();
}

QVariantList ActivityListModel::noDateOnlyReorder(int oldIndex, int newIndex) const {
  // Indexes outside the list give the undated activities in their unchanged order, not an empty
  // list as in noDateReorder.
  return valuesOf(ActivityListSections::mobileReorder(ActivityListSections::activitiesOf(buckets_.noDate),
                                                      oldIndex, newIndex));
}

bool ActivityListModel::hasVisibleActivities(const ActivitiesSnapshotValue& snapshot, const QDateTime& day,
                                             bool showCompleted) {
  // Works from its arguments alone, so it can answer for a day or view that no model is showing.
  const ActivitiesSnapshot& data = snapshot.snapshot();
  return ActivityListSections::hasVisibleActivities(data.activities, dayOf(day), data.exceptions,
                                                    showCompleted);
}

}  // namespace quelta

#include "moc_activity_list_model.cpp"
