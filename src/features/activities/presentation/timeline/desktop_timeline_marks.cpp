/*
 * Narrows a timeline model to the rows that have a toggle or hint position and follows that
 * model's signals. Each entry of rows_ is a source row number, in ascending order, and data()
 * reads the source through it. A structural change in the source thus has two parts: renumbering
 * the entries it shifted, and announcing the marks gained, lost or moved. The handlers run after
 * the source has changed, so marked() takes new row numbers, while rows_ holds old ones until a
 * handler updates it.
 */
#include "features/activities/presentation/timeline/desktop_timeline_marks.h"

#include <algorithm>

namespace quelta {

namespace {

using Role = DesktopTimelineModel::Role;

// What a mark's item reads.
constexpr int kRoles[] = {Role::KeyRole,     Role::ActivityIdRole, Role::DayOffsetRole,
                          Role::RowRole,     Role::ChildCountRole, Role::ExpandedRole,
                          Role::ToggleXRole, Role::HintXRole,      Role::ToggleTakesPointerRole};

bool offered(int role) {
  return std::find(std::begin(kRoles), std::end(kRoles), role) != std::end(kRoles);
}

}  // namespace

DesktopTimelineMarks::DesktopTimelineMarks(QObject* parent) : QAbstractListModel(parent) {}

void DesktopTimelineMarks::setSource(DesktopTimelineModel* source) {
  if (source_ == source)
    return;
  if (source_)
    disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source_) {
    connect(source_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { sourceInserted(first, last); });
    connect(source_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { sourceRemoved(first, last); });
    connect(source_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
              sourceMoved(start, end, destination);
            });
    connect(source_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
              sourceDataChanged(topLeft.row(), bottomRight.row(), roles);
            });
    // The blocks' model changes its rows in place; anything else is taken as new rows throughout.
    connect(source_, &QAbstractItemModel::modelReset, this, &DesktopTimelineMarks::reload);
    connect(source_, &QAbstractItemModel::layoutChanged, this, &DesktopTimelineMarks::reload);
  }
  reload();
  Q_EMIT sourceChanged();
}

int DesktopTimelineMarks::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DesktopTimelineMarks::data(const QModelIndex& index, int role) const {
  if (!source_ || !index.isValid() || index.row() >= int(rows_.size()) || !offered(role))
    return {};
  return source_->data(source_->index(rows_[size_t(index.row())]), role);
}

QHash<int, QByteArray> DesktopTimelineMarks::roleNames() const {
  QHash<int, QByteArray> names;
  if (!source_)
    return names;
  const QHash<int, QByteArray> all = source_->roleNames();
  for (const int role : kRoles)
    names.insert(role, all.value(role));
  return names;
}

// Needs a source and a row number valid in its present state. A position of 0 still counts as a
// mark; only a missing value does not.
bool DesktopTimelineMarks::marked(int sourceRow) const {
  const QModelIndex at = source_->index(sourceRow);
  return !source_->data(at, Role::ToggleXRole).isNull() || !source_->data(at, Role::HintXRole).isNull();
}

int DesktopTimelineMarks::lowerBound(int sourceRow) const {
  return int(std::lower_bound(rows_.begin(), rows_.end(), sourceRow) - rows_.begin());
}

void DesktopTimelineMarks::reload() {
  beginResetModel();
  rows_.clear();
  const int count = source_ ? source_->rowCount() : 0;
  for (int r = 0; r < count; ++r) {
    if (marked(r))
      rows_.push_back(r);
  }
  endResetModel();
}

// With marks {1, 4} and source rows 2 to 3 inserted, 4 becomes 6; if the new row 3 is marked, the
// result is {1, 3, 6}.
void DesktopTimelineMarks::sourceInserted(int first, int last) {
  const int count = last - first + 1;
  const int at = lowerBound(first);
  // Renumbered before the insert is announced, because views may call data() from within
  // endInsertRows(). The shifted marks keep their positions here, so they need no signal.
  for (size_t i = size_t(at); i < rows_.size(); ++i)
    rows_[i] += count;
  std::vector<int> added;
  for (int r = first; r <= last; ++r) {
    if (marked(r))
      added.push_back(r);
  }
  if (added.empty())
    return;
  // The new marks all fall between the same two old neighbours, so a single range covers them.
  beginInsertRows({}, at, at + int(added.size()) - 1);
  rows_.insert(rows_.begin() + at, added.begin(), added.end());
  endInsertRows();
}

// With marks {1, 3, 6} and source rows 2 to 4 removed, 3 is dropped and 6 becomes 3, leaving {1,
// 3}.
void DesktopTimelineMarks::sourceRemoved(int first, int last) {
  const int count = last - first + 1;
  const int from = lowerBound(first);
  const int to = lowerBound(last + 1);
  for (size_t i = size_t(to); i < rows_.size(); ++i)
    rows_[i] -= count;
  if (from == to)
    return;
  beginRemoveRows({}, from, to - 1);
  rows_.erase(rows_.begin() + from, rows_.begin() + to);
  endRemoveRows();
}

void DesktopTimelineMarks::sourceMoved(int start, int end, int destination) {
  // Rows start..end went before the row `destination` of the old order.
  const int count = end - start + 1;
  // Maps an old source row to its new number. Moving rows 1 to 2 before row 5 sends 1 and 2 to 3
  // and 4, while 3 and 4 close up to 1 and 2; rows outside that stretch keep their numbers.
  const auto moved = [&](int r) {
    if (r >= start && r <= end)
      return destination > end ? destination - count + (r - start) : destination + (r - start);
    if (destination > end && r > end && r < destination)
      return r - count;
    if (destination < start && r >= destination && r < start)
      return r + count;
    return r;
  };
  // rows_ still has the old numbers here, so the moved block is found by its old range.
  const int from = lowerBound(start);
  const int to = lowerBound(end + 1);
  std::vector<int> block;
  std::vector<int> rest;
  for (int i = 0; i < int(rows_.size()); ++i)
    (i >= from && i < to ? block : rest).push_back(moved(rows_[size_t(i)]));
  // The rows that did not move keep their order; the moved ones stay together.
  const int place =
      block.empty() ? 0 : int(std::lower_bound(rest.begin(), rest.end(), block.front()) - rest.begin());
  std::vector<int> rows = rest;
  rows.insert(rows.begin() + place, block.begin(), block.end());
  // If no mark moved past another, only the numbers differ and there is no move to announce; Qt
  // also refuses a move of rows onto their own place.
  if (block.empty() || place == from) {
    rows_ = std::move(rows);
    return;
  }
  // `place` counts without the block, but Qt wants the gap in the old order with the block still
  // there, so a downward move adds the block's size: a block at 1 to 2 with place 2 goes to gap 4.
  beginMoveRows({}, from, to - 1, {}, place < from ? place : place + (to - from));
  rows_ = std::move(rows);
  endMoveRows();
}

// An empty role list means that anything may have changed, and it is passed on as such. Only the
// toggle and hint positions can create or end a mark, so for other roles the source is not asked
// again.
void DesktopTimelineMarks::sourceDataChanged(int first, int last, const QList<int>& roles) {
  QList<int> passed;
  for (const int role : roles) {
    if (offered(role))
      passed.append(role);
  }
  const bool marksMayChange =
      roles.isEmpty() || roles.contains(Role::ToggleXRole) || roles.contains(Role::HintXRole);
  if (!roles.isEmpty() && passed.isEmpty())
    return;
  for (int r = first; r <= last; ++r) {
    // Looked up anew for each row, since an insert or removal in an earlier turn shifts the later
    // marks.
    const int at = lowerBound(r);
    const bool was = at < int(rows_.size()) && rows_[size_t(at)] == r;
    const bool is = marksMayChange ? marked(r) : was;
    if (was && is) {
      Q_EMIT dataChanged(index(at), index(at), passed);
    } else if (is) {
      beginInsertRows({}, at, at);
      rows_.insert(rows_.begin() + at, r);
      endInsertRows();
    } else if (was) {
      beginRemoveRows({}, at, at);
      rows_.erase(rows_.begin() + at);
      endRemoveRows();
    }
  }
}

}  // namespace quelta

#include "moc_desktop_timeline_marks.cpp"
