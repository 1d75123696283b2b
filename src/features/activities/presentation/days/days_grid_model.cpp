/*
 * Turns a snapshot of activities, a first day and the grid's measures into one row per timed block
 * of each shown day, and handles moving, resizing and raising those blocks. Changed inputs lead to
 * rebuild, which takes the slots from the projection, places each block and applies the rows by
 * key; before componentComplete the inputs are only stored. A drag begins, is updated, then ends
 * or is cancelled: its start and finish rebuild the rows, while the steps between change only the
 * drag rectangle. A drop hands the new times to the reschedule port. DaysGridQml passes the grid's
 * rules to QML as plain values.
 */
#include "features/activities/presentation/days/days_grid_model.h"

#include "core/settings/time_formatting.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/domain/activity_date_range.h"
#include "features/activities/domain/occurrence_queries.h"
#include "features/activities/presentation/shared_views/activity_view_rules.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quelta {

namespace {

DateTime fromQt(const QDateTime& value) {
  return DateTime::fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch(), false);
}

// Both conversions carry the moment as milliseconds since the epoch, so nothing finer survives
// them.
QDateTime toQt(const DateTime& value) {
  return QDateTime::fromMSecsSinceEpoch(value.millisecondsSinceEpoch());
}

// "_yyyy-MM-dd": the day part of the keys of a day's blocks, written once per day.
QString keySuffix(const CalendarDate& day) {
  return u'_' + day.toIso8601String().left(10);
}

// The distance between paint ranks. A raised block of order 3 gets 1,000,003 and lies above the
// blocks of rank 0, as long as a day holds at most a million blocks.
constexpr int rankStep = 1'000'000;

}  // namespace

DaysGridModel::DaysGridModel(QObject* parent) : RowListModel<DayGridBlockRow>(parent) {
  connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    // Both ends are inclusive: rows 2 to 4 count as 3.
    rowsInserted_ += last - first + 1;
    Q_EMIT countersChanged();
  });
  connect(this, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& a, const QModelIndex& b) {
    rowsChanged_ += b.row() - a.row() + 1;
    Q_EMIT countersChanged();
  });
}

// QML calls this once the initial properties are set, so the starting inputs cost one rebuild
// together instead of one each.
void DaysGridModel::componentComplete() {
  completed_ = true;
  rebuild();
}

// Names such as blockHeight and paintZ keep clear of the height and z that a delegate item has of
// its own.
QHash<int, QByteArray> DaysGridModel::roleNames() const {
  return {{KeyRole, "key"},
          {ActivityRole, "activity"},
          {DayRole, "day"},
          {ColumnRole, "column"},
          {TopRole, "blockTop"},
          {HeightRole, "blockHeight"},
          {LeftRole, "blockLeft"},
          {WidthRole, "blockWidth"},
          {PastRole, "past"},
          {MovingRole, "moving"},
          {ResizingRole, "resizing"},
          {CompletedRole, "completed"},
          {ParentTitleRole, "parentTitle"},
          {ChildCountRole, "childCount"},
          {TimeTextRole, "timeText"},
          {ZRole, "paintZ"}};
}

QVariant DaysGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const DayGridBlockRow& row = rows_[index.row()];
  switch (role) {
    case KeyRole:
      return row.key;
    case ActivityRole:
      return QVariant::fromValue(row.activity);
    case DayRole:
      return row.day;
    case ColumnRole:
      return row.column;
    // For a dragged block this is its place at the last rebuild; the steps since then are found in
    // the drag rectangle.
    case TopRole:
      return row.top;
    case HeightRole:
      return row.height;
    case LeftRole:
      return row.left;
    case WidthRole:
      return row.width;
    case PastRole:
      return row.past;
    case MovingRole:
      return row.moving;
    case ResizingRole:
      return row.resizing;
    case CompletedRole:
      return row.completed;
    case ParentTitleRole:
      return row.parentTitle;
    case ChildCountRole:
      return row.childCount;
    case TimeTextRole:
      return row.timeText;
    case ZRole:
      return row.z;
    default:
      return {};
  }
}

void DaysGridModel::setSnapshot(const ActivitiesSnapshotValue& value) {
  // The revision alone decides: data that arrive under the revision already held are ignored.
  if (value.revision() == snapshot_.revision())
    return;
  snapshot_ = value;
  // The raised block goes with its activity.
  if (!raisedId_.isEmpty() && !snapshot_.find(raisedId_).valid()) {
    raisedId_.clear();
    Q_EMIT stateChanged();
  }
  inputChanged();
}

void DaysGridModel::setShowCompleted(bool value) {
  if (value == showCompleted_)
    return;
  showCompleted_ = value;
  inputChanged();
}

void DaysGridModel::setFirstDay(const QDateTime& value) {
  // Only the date counts. Going from 09:00 to 17:00 of the same day stores nothing and sends no
  // signal.
  if (value.isValid() && firstDay_.isValid() && value.date() == firstDay_.date())
    return;
  firstDay_ = value;
  inputChanged();
}

void DaysGridModel::setDayCount(int value) {
  // Raised to 1 before the comparison, so setting 0 while one day is shown changes nothing.
  value = std::max(value, 1);
  if (value == dayCount_)
    return;
  dayCount_ = value;
  inputChanged();
}

// The clock has its own signal instead of inputsChanged. The rebuild renews the past flags, while
// place reuses the block values that do not depend on the time.
void DaysGridModel::setNow(const QDateTime& value) {
  if (value == now_)
    return;
  now_ = value;
  Q_EMIT nowChanged();
  if (completed_)
    rebuild();
}

void DaysGridModel::setGridWidth(double value) {
  if (value == gridWidth_)
    return;
  gridWidth_ = value;
  inputChanged();
}

void DaysGridModel::setMinimumColumnWidth(double value) {
  if (value == minimumColumnWidth_)
    return;
  minimumColumnWidth_ = value;
  inputChanged();
}

void DaysGridModel::setVisibleColumns(int value) {
  if (value == visibleColumns_)
    return;
  visibleColumns_ = value;
  inputChanged();
}

// Only a drop uses the port and no row depends on it, so there is nothing to rebuild.
void DaysGridModel::setReschedulePort(ActivityReschedulePort* port) {
  if (port == port_)
    return;
  port_ = port;
  Q_EMIT inputsChanged();
}

// The signal goes out before the rebuild, so its handlers see the new input together with the old
// rows and layout.
void DaysGridModel::inputChanged() {
  Q_EMIT inputsChanged();
  if (completed_)
    rebuild();
}

QVariantList DaysGridModel::days() const {
  QVariantList out;
  for (const CalendarDate& day : days_)
    out.append(toQt(day.value()));
  return out;
}

// Gives -1 without a valid clock and also when today is not among the shown days.
int DaysGridModel::todayIndex() const {
  if (!now_.isValid())
    return -1;
  const CalendarDate today(fromQt(now_));
  for (qsizetype i = 0; i < days_.size(); ++i) {
    if (days_[i] == today)
      return int(i);
  }
  return -1;
}

// Works out the columns and the full row list from the inputs and the current drag. The sequence
// matters: the projection needs the new snapshot before it is asked for widths or slots, and the
// column width must be known before any row is placed.
void DaysGridModel::rebuild() {
  const QList<CalendarDate> previousDays = days_;
  const double previousWidth = columnWidth_;
  const double previousRequired = requiredWidth_;
  const int previousToday = todayIndex();

  projection_.update(snapshot_, showCompleted_);
  // Without a valid first day the grid takes its days from the clock.
  days_ = DaysGridRules::shownDays(firstDay_.isValid() ? fromQt(firstDay_) : fromQt(now_), dayCount_);
  QList<DateTime> dayValues;
  for (const CalendarDate& day : days_)
    dayValues.append(day.value());
  // With a set number of visible columns the blocks make no demand on the width, so the projection
  // is not asked.
  requiredWidth_ = visibleColumns_ > 0 ? 0 : projection_.requiredColumnWidth(dayValues);
  columnWidth_ =
      DaysGridRules::columnWidth(gridWidth_, int(days_.size()), minimumColumnWidth_, requiredWidth_,
                                 visibleColumns_ > 0 ? std::optional(visibleColumns_) : std::nullopt);

  // The titles serve only to name parents. They change with the data alone, so clock ticks and
  // drags leave the table as it is.
  if (titlesRevision_ != snapshot_.revision()) {
    titlesRevision_ = snapshot_.revision();
    titles_.clear();
    for (const Activity& activity : snapshot_.snapshot().activities)
      titles_.insert(activity.id, activity.title);
  }

  // At most one of the two is set, since beginning either drag clears the other.
  const QString firstId = move_ ? move_->id : (resize_ ? resize_->id : QString());
  const std::optional<DateTime> now = now_.isValid() ? std::optional(fromQt(now_)) : std::nullopt;
  // The lowest value marks a missing clock, so that place can compare plain numbers.
  const qint64 nowMs = now ? now->millisecondsSinceEpoch() : std::numeric_limits<qint64>::min();
  // The old placements are moved out and taken back one at a time by place; those of blocks no
  // longer shown go away with `previous`.
  QHash<QString, Placed> previous = std::exchange(placed_, {});
  placed_.reserve(previous.size());
  QList<DayGridBlockRow> next;
  next.reserve(rows_.size());
  shownSlots_.clear();
  for (qsizetype c = 0; c < days_.size(); ++c) {
    const CalendarDate& day = days_[c];
    const QDateTime dayValue = toQt(day.value());
    const DaySlots slots = projection_.slotsFor(day);
    // Kept for taps and drag steps, which must judge overlaps by the same slots the rows were
    // built from.
    shownSlots_.insert(DayActivitiesProjection::dayKey(day), slots);
    QHash<QString, int> childCounts;
    for (const DaySlotEntry& entry : slots) {
      // Only children with a block on this same day count: of three children, two of them timed
      // today, the parent's block shows 2.
      if (entry.activity.parentActivityId && !entry.activity.parentActivityId->isEmpty())
        ++childCounts[*entry.activity.parentActivityId];
    }
    // Rows stay in the day's order so that a change of paint order moves no row; `z` paints them.
    const QString suffix = keySuffix(day);
    for (const DaySlotEntry& entry : slots) {
      const QString key = entry.activity.id + suffix;
      // The reference is good only until the next insert into the hash, so the row is built from
      // it in the same pass.
      const Placed& placed = *placed_.insert(key, place(key, entry, day, int(c), previous, now, nowMs));
      // The dragged block lies on top, then the raised one, then the rest. The activity's id is
      // compared, not the key, so an activity shown on several days is lifted on each of them.
      const int rank = (!firstId.isEmpty() && entry.activity.id == firstId)       ? 2
                       : (!raisedId_.isEmpty() && entry.activity.id == raisedId_) ? 1
                                                                                  : 0;
      next.append(rowFor(key, placed, dayValue, slots, childCounts, rank));
      // Before the rows change: the dragged block's item draws this as soon as its row says it is dragged.
      if (next.last().moving || next.last().resizing)
        setDragRect(next.last());
    }
  }
  applyRows(next, [](const DayGridBlockRow& row) { return row.key; });
  // A block whose occurrence went with new data is no longer dragged: its drop would write a stale record.
  if ((move_ && !placed_.contains(move_->key)) || (resize_ && !placed_.contains(resize_->key))) {
    if (move_ && !placed_.contains(move_->key))
      move_.reset();
    if (resize_ && !placed_.contains(resize_->key))
      resize_.reset();
    Q_EMIT stateChanged();
  }

  if (previousDays != days_ || previousWidth != columnWidth_ || previousRequired != requiredWidth_ ||
      previousToday != todayIndex())
    Q_EMIT layoutChanged();
}

// Gives a block's placement, taking over the values worked out earlier if its occurrence is equal
// to the one before. The whole occurrence is compared, not the revision, so an edit to one
// activity does not make the others measure and format again. The old entry is moved from, so each
// key may be placed only once per rebuild.
DaysGridModel::Placed DaysGridModel::place(const QString& key, const DaySlotEntry& entry,
                                           const CalendarDate& day, int column,
                                           QHash<QString, Placed>& previous,
                                           const std::optional<DateTime>& now, qint64 nowMs) const {
  const Activity& o = entry.activity;
  Placed placed;
  const auto was = previous.find(key);
  const bool same = was != previous.end() && was->occurrence() == o;
  // The key includes the day, so hours, height, text and completion worked out for that day still
  // hold.
  if (same) {
    placed = std::move(*was);
  } else {
    placed.activity = ActivityValue(o);
    placed.hours = ActivityDateRange::visibleHourRange(o, day);
    placed.height = DaySlotRules::blockHeight(o, day, placed.hours);
    placed.timeText = DaysGridRules::blockTimeText(o, day);
    placed.completed = ActivityCompletion::isActivityCompleted(o, day);
  }
  // Whether a block is past depends on the clock too, so it is checked again when the time differs
  // from that of the last check.
  if (!same || placed.pastAt != nowMs) {
    placed.pastAt = nowMs;
    placed.past = now && o.dueTime && isActivityPast(o, day, *now);
  }
  // Taken anew each time: a neighbour added or moved can change the slot of a block that did not
  // change itself.
  placed.slot = entry.slot;
  placed.day = day;
  placed.column = column;
  return placed;
}

DayGridBlockRow DaysGridModel::rowFor(const QString& key, const Placed& placed, const QDateTime& day,
                                      const DaySlots& slots, const QHash<QString, int>& childCounts,
                                      int rank) const {
  const Activity& o = placed.occurrence();
  DayBlockSlot slot = placed.slot;
  // A raised block with nothing above it keeps its normal slot and gains only the higher paint
  // rank.
  if (o.id == raisedId_ && DaySlotRules::hasBlocksAbove(slot, slots))
    slot = DaySlotRules::raisedSlot(slot, slots);
  // With a column of 101 and two blocks starting together at depth 0, each is (100 - 1) / 2 = 49.5
  // wide. The second starts at 1 + 50.5 = 51.5 and ends at 101, the column's edge.
  const DayBlockRect rect = DaySlotRules::blockRect(slot, columnWidth_);

  DayGridBlockRow row;
  row.key = key;
  row.activity = placed.activity;
  row.day = day;
  row.column = placed.column;
  // Compared by key, so only the block of the grabbed day follows the pointer, not the same
  // activity on other days.
  row.moving = move_ && move_->key == row.key;
  row.resizing = resize_ && resize_->key == row.key;
  row.top = row.moving ? move_->currentTop : placed.hours.start * DaysGridRules::hourHeight;
  row.height = row.resizing ? resize_->currentHeight : placed.height;
  row.left = placed.column * columnWidth_ + rect.left + (row.moving ? move_->offset * columnWidth_ : 0);
  // The row is 6 px narrower than its slot. With the 1 px between slots, blocks side by side stand
  // 7 px apart.
  row.width = rect.width - 6;
  row.past = placed.past;
  row.completed = placed.completed;
  // A parent that is not in the snapshot leaves the title empty.
  if (o.parentActivityId && !o.parentActivityId->isEmpty())
    row.parentTitle = titles_.value(*o.parentActivityId);
  row.childCount = childCounts.value(o.id);
  row.timeText = placed.timeText;
  row.z = rank * rankStep + slot.order;
  return row;
}

int DaysGridModel::rowOf(const QString& key) const {
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key == key)
      return int(i);
  }
  return -1;
}

// Gives an empty map for a key that has no row.
QVariantMap DaysGridModel::block(const QString& key) const {
  const int at = rowOf(key);
  if (at < 0)
    return {};
  const DayGridBlockRow& row = rows_[at];
  // A dragged block is where the drag rectangle puts it: drag steps leave its row as it was.
  const QRectF place =
      row.moving || row.resizing ? dragRect_ : QRectF(row.left, row.top, row.width, row.height);
  return {{u"key"_qs, row.key},
          {u"top"_qs, place.top()},
          {u"height"_qs, place.height()},
          {u"left"_qs, place.left()},
          {u"width"_qs, place.width()},
          {u"column"_qs, row.column},
          {u"moving"_qs, row.moving},
          {u"past"_qs, row.past},
          {u"resizing"_qs, row.resizing},
          {u"z"_qs, row.z},
          {u"day"_qs, row.day},
          {u"completed"_qs, row.completed},
          {u"activity"_qs, QVariant::fromValue(row.activity)}};
}

// Records the block and the pointer at the grab; later steps are measured from these values, so
// rounding does not add up from step to step. An unknown key leaves everything as it was, a
// running drag included.
void DaysGridModel::beginMove(const QString& key, double sceneX, double sceneY, double scroll) {
  const auto placed = placed_.constFind(key);
  const int at = rowOf(key);
  if (placed == placed_.cend() || at < 0)
    return;
  resize_.reset();
  Move move;
  move.key = key;
  move.id = placed->occurrence().id;
  move.occurrence = placed->occurrence();
  move.day = placed->day;
  move.column = placed->column;
  move.dayCount = int(days_.size());
  // The width at the grab is kept, so a new layout during the drag does not change how much
  // pointer travel makes one column.
  move.columnWidth = columnWidth_;
  move.startX = sceneX;
  move.startY = sceneY;
  move.startScroll = scroll;
  move.startHeight = rows_[at].height;
  move.originTop = ActivityDateRange::visibleHourRange(placed->occurrence(), placed->day).start *
                   DaysGridRules::hourHeight;
  move.currentTop = move.originTop;
  move_ = move;
  Q_EMIT stateChanged();
  // Marks the row as moving, lifts it above the others and sets the drag rectangle before the rows
  // change.
  rebuild();
}

void DaysGridModel::updateMove(const QString& key, double sceneX, double sceneY, double scroll) {
  if (!move_ || move_->key != key)
    return;
  // Scrolling moves the grid under a still pointer, so both distances are passed: a pointer held
  // in place while the scroll goes from 100 to 140 gives 0 and 40.
  move_->currentTop = DaysGridRules::movedTop(move_->originTop, sceneY - move_->startY,
                                              scroll - move_->startScroll, move_->startHeight);
  move_->offset =
      DaysGridRules::columnOffset(sceneX - move_->startX, move_->columnWidth, move_->column, move_->dayCount);
  placeMovedRow();
}

// Works on a copy of the row and publishes only the rectangle, so a drag step sends no dataChanged
// and rebuilds nothing.
void DaysGridModel::placeMovedRow() {
  const int at = rowOf(move_->key);
  if (at < 0)
    return;
  DayGridBlockRow row = rows_[at];
  // The row check above covers this lookup as well: rows and placements are filled with the same
  // keys, and operator[] would add an empty placement for an unknown one.
  const Placed& placed = placed_[move_->key];
  DayBlockSlot slot = placed.slot;
  const DaySlots& slots = shownSlots_[DayActivitiesProjection::dayKey(placed.day)];
  if (placed.occurrence().id == raisedId_ && DaySlotRules::hasBlocksAbove(slot, slots))
    slot = DaySlotRules::raisedSlot(slot, slots);
  row.top = move_->currentTop;
  // Worked out from the column again, because the stored row's left may already hold the offset of
  // the last rebuild, which would then count twice.
  row.left = placed.column * columnWidth_ + DaySlotRules::blockRect(slot, columnWidth_).left +
             move_->offset * columnWidth_;
  setDragRect(row);
}

void DaysGridModel::setDragRect(const DayGridBlockRow& row) {
  const QRectF rect(row.left, row.top, row.width, row.height);
  // Steps that end at the same place, for example at a limit, send no signal.
  if (rect == dragRect_)
    return;
  dragRect_ = rect;
  Q_EMIT dragRectChanged();
}

void DaysGridModel::endMove(const QString& key) {
  if (!move_ || move_->key != key)
    return;
  // Copied because the state is cleared before the port is called. Should the port bring in a new
  // snapshot during the call, the model is then no longer in a drag and its rows are settled.
  const Move move = *move_;
  const DaysGridRules::NewTimes times = DaysGridRules::droppedTimes(
      move.occurrence, move.day, move.originTop, move.currentTop, move.offset, move.dayCount);
  move_.reset();
  Q_EMIT stateChanged();
  rebuild();
  // The day passed is the one the block was grabbed on; the column it was dropped on is already
  // part of the new times. Without a port the block simply returns to its place.
  if (port_)
    port_->changeActivityTime(move.occurrence, times.start, times.end, move.day.value());
}

void DaysGridModel::cancelMove() {
  if (!move_)
    return;
  move_.reset();
  Q_EMIT stateChanged();
  // With the move gone, the row takes its top from the occurrence's hours again and loses the
  // column offset.
  rebuild();
}

void DaysGridModel::beginResize(const QString& key, double sceneY) {
  const auto placed = placed_.constFind(key);
  const int at = rowOf(key);
  if (placed == placed_.cend() || at < 0)
    return;
  // Only one drag can run at a time, so a move in progress is dropped without writing anything.
  move_.reset();
  Resize resize;
  resize.key = key;
  resize.id = placed->occurrence().id;
  resize.occurrence = placed->occurrence();
  resize.day = placed->day;
  resize.startHour = ActivityDateRange::visibleHourRange(placed->occurrence(), placed->day).start;
  resize.top = rows_[at].top;
  resize.startY = sceneY;
  resize.startHeight = rows_[at].height;
  // Starting from the drawn height keeps the block unchanged in the rebuild below.
  resize.currentHeight = resize.startHeight;
  resize_ = resize;
  Q_EMIT stateChanged();
  rebuild();
}

void DaysGridModel::updateResize(const QString& key, double sceneY) {
  if (!resize_ || resize_->key != key)
    return;
  // The pointer's whole travel since the press is added to the starting height, not the travel
  // since the last step.
  resize_->currentHeight =
      DaysGridRules::resizedHeight(resize_->startHeight, sceneY - resize_->startY, resize_->top);
  placeResizedRow();
}

void DaysGridModel::placeResizedRow() {
  const int at = rowOf(resize_->key);
  if (at < 0)
    return;
  DayGridBlockRow row = rows_[at];
  row.height = resize_->currentHeight;
  setDragRect(row);
}

// Keeps the order of endMove: work out the times, clear the state, rebuild, then call the port.
// The start hour is the one seen on the resized day, which for a block running over midnight need
// not be the activity's own start.
void DaysGridModel::endResize(const QString& key) {
  if (!resize_ || resize_->key != key)
    return;
  const Resize resize = *resize_;
  const DaysGridRules::NewTimes times =
      DaysGridRules::resizedTimes(resize.occurrence, resize.day, resize.startHour, resize.currentHeight);
  resize_.reset();
  Q_EMIT stateChanged();
  rebuild();
  if (port_)
    port_->changeActivityTime(resize.occurrence, times.start, times.end, resize.day.value());
}

void DaysGridModel::cancelResize() {
  if (!resize_)
    return;
  resize_.reset();
  Q_EMIT stateChanged();
  rebuild();
}

// Has to come before tapBlock for the same key; otherwise the tap counts as made at the block's
// start.
void DaysGridModel::tapDown(const QString& key, double localY) {
  lastTapKey_ = key;
  lastTapY_ = localY;
}

// Raises the block if another one is drawn over it at the tapped minute, and returns true only
// then. A second tap on the raised block gives false, as a raised block is never covered.
bool DaysGridModel::tapBlock(const QString& key) {
  const auto placed = placed_.constFind(key);
  if (placed == placed_.cend())
    return false;
  // A press half an hour's height down a block that starts at minute 540 gives 540 + 30 = 570.
  const double minute =
      placed->slot.start + (lastTapKey_ == key ? lastTapY_ / DaysGridRules::hourHeight * 60 : 0);
  const DaySlots& slots = shownSlots_[DayActivitiesProjection::dayKey(placed->day)];
  if (!DaySlotRules::isCoveredAt(placed->occurrence(), slots, raisedId_, minute))
    return false;
  raisedId_ = placed->occurrence().id;
  Q_EMIT stateChanged();
  rebuild();
  return true;
}

QVariantMap DaysGridModel::emptyTap(double x, double y) const {
  // Without days there is no column to index below.
  if (days_.isEmpty())
    return {};
  const DaysGridRules::TapTime tap = DaysGridRules::tapTime(x, y, columnWidth_, int(days_.size()));
  const CalendarDate& day = days_[tap.column];
  return {{u"day"_qs, toQt(day.value())},
          {u"dueDate"_qs, toQt(DaysGridRules::clockOnDay(day, tap.hour, tap.minute))}};
}

double DaysGridQml::headerHeight(double textScale) const {
  return DayColumnsHeader::heightFor(textScale);
}

double DaysGridQml::circleSize(double textScale) const {
  return DayColumnsHeader::circleSizeFor(textScale);
}

double DaysGridQml::gridTopInset(double textScale) const {
  return DaysGridRules::gridTopInsetFor(textScale);
}

QStringList DaysGridQml::hourLabels(const QString& timeFormat, bool russian) const {
  // An empty text counts as no format given, and the choice is left to the rule.
  return DaysGridRules::hourLabels(
      timeFormat.isEmpty() ? std::nullopt : std::optional(timeFormatFromText(timeFormat)), russian);
}

int DaysGridQml::labelPlan(bool parentCandidate, double availableHeight, double availableWidth,
                           double textScale, double timeFont, double titleFont) const {
  const DaysGridRules::BlockLabel plan = DaysGridRules::resolveLabel(
      parentCandidate, availableHeight, availableWidth, textScale, timeFont, titleFont);
  // Packs the plan into one number: the title's line count in the masked bits, the rest as flags
  // beside it. Readers must use the same masks, and a count too large for the mask would be cut.
  return (plan.titleLines & TitleLinesMask) | (plan.showTime ? ShowTime : 0) |
         (plan.showParent ? ShowParent : 0) | (plan.inlineTime ? InlineTime : 0);
}

QVariantMap DaysGridQml::sizes(bool compact) const {
  const DaysGridRules::BlockSizes s = DaysGridRules::blockSizes(compact);
  // These keys are what QML reads by name; a renamed one would give undefined there instead of a
  // build error.
  return {{u"titleFont"_qs, s.titleFont}, {u"timeFont"_qs, s.timeFont}, {u"padLeft"_qs, s.padLeft},
          {u"padTop"_qs, s.padTop},       {u"padRight"_qs, s.padRight}, {u"padBottom"_qs, s.padBottom}};
}

}  // namespace quelta

#include "moc_days_grid_model.cpp"
