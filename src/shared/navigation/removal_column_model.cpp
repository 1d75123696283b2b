/*
 * Feeds a column view whose removed rows stay for a while so that they can collapse. New rows are
 * compared by key with the live ones; small pure removals mark the missing rows as collapsing and
 * weave them into the new order, and other key changes take effect at once. Either way the target
 * list is turned into row signals, and a collapsing row goes for good when its end is reported or
 * a later update drops it.
 */
#include "shared/navigation/removal_column_model.h"

#include <QJSValue>
#include <QSet>
#include <functional>

namespace quelta {

namespace {
// Keys identify rows throughout, so they should be unique; a row without one gets an empty key.
QString keyOf(const QVariant& row) {
  return row.toMap().value(QStringLiteral("key")).toString();
}

// Rows from QML arrive as script values; they are kept as plain maps.
QVariant plain(const QVariant& row) {
  if (row.metaType() == QMetaType::fromType<QJSValue>())
    return row.value<QJSValue>().toVariant();
  return row;
}
}  // namespace

int RemovalColumnModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant RemovalColumnModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size())
    return {};
  const Entry& entry = entries_.at(index.row());
  switch (role) {
    case KeyRole:
      return entry.key;
    case ValueRole:
      return entry.value;
    case CollapsingRole:
      return entry.collapsing;
    default:
      return {};
  }
}

QHash<int, QByteArray> RemovalColumnModel::roleNames() const {
  return {{KeyRole, "key"}, {ValueRole, "value"}, {CollapsingRole, "collapsing"}};
}

int RemovalColumnModel::collapsingCount() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.collapsing; }));
}

QStringList RemovalColumnModel::keys() const {
  QStringList out;
  for (const Entry& entry : entries_)
    out << entry.key;
  return out;
}

void RemovalColumnModel::setRows(const QVariantList& given) {
  QVariantList rows;
  for (const QVariant& row : given)
    rows << plain(row);
  QSet<QString> fresh;
  for (const QVariant& row : rows)
    fresh.insert(keyOf(row));
  // Collapsing rows are left out, so a key that returns during its collapse counts as added and
  // takes the path without animation.
  QSet<QString> live;
  for (const Entry& entry : entries_) {
    if (!entry.collapsing)
      live.insert(entry.key);
  }
  int removed = 0;
  for (const QString& key : live)
    removed += fresh.contains(key) ? 0 : 1;
  bool added = false;
  for (const QString& key : fresh)
    added = added || !live.contains(key);

  QList<Entry> next;
  // One new key is enough to skip the animation, as are too many removals: with a limit of 2,
  // dropping three rows removes them all at once.
  if (added || removed > maxAnimatedRemovals_) {
    // Any collapse still running is cut short: its row simply leaves with the others.
    for (const QVariant& row : rows)
      next.append({keyOf(row), row, false, std::nullopt});
    apply(next);
    return;
  }

  // Marks are made on a copy, since apply compares the target list with the untouched entries and
  // signals the difference.
  QList<Entry> current = entries_;
  for (qsizetype i = 0; i < current.size(); ++i) {
    Entry& entry = current[i];
    if (!entry.collapsing && !fresh.contains(entry.key)) {
      entry.collapsing = true;
      // Remembers the row directly above, which may be collapsing itself. Dropping B and C from A,
      // B, C, D anchors B to A and C to B, so placing A brings B and then C along before D.
      entry.anchor = i > 0 ? std::optional<QString>(current.at(i - 1).key) : std::nullopt;
    }
  }
  // These pointers lead into current, which must not be changed from here on.
  QList<const Entry*> collapsing;
  for (const Entry& entry : current) {
    if (entry.collapsing)
      collapsing.append(&entry);
  }
  QSet<QString> placed;
  const std::function<void(const Entry&)> place = [&](const Entry& entry) {
    next.append(entry);
    placed.insert(entry.key);
    for (const Entry* follower : collapsing) {
      if (follower->anchor == entry.key && !placed.contains(follower->key))
        place(*follower);
    }
  };
  // Rows that had nothing above them when they began to collapse go first, ahead of all given
  // rows.
  for (const Entry* entry : collapsing) {
    if (!entry->anchor && !placed.contains(entry->key))
      place(*entry);
  }
  for (const QVariant& row : rows)
    place(Entry{keyOf(row), row, false, std::nullopt});
  // Collapsing rows whose anchor has left are not placed: they leave now, and their views (and the
  // animations those hold) are destroyed with their model rows.
  apply(next);
}

// Only a collapsing row is removed, so a late report for a key that is live again does nothing.
void RemovalColumnModel::collapseFinished(const QString& key) {
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    if (entries_.at(i).key == key && entries_.at(i).collapsing) {
      beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
      entries_.removeAt(i);
      endRemoveRows();
      Q_EMIT collapsingCountChanged();
      return;
    }
  }
}

// Turns entries_ into next step by step, with a signal for each change, so the view can keep its
// delegates for rows that stay. Unwanted keys go first; then each position is filled in turn by an
// insert, a move or an update.
void RemovalColumnModel::apply(const QList<Entry>& next) {
  const int collapsingBefore = collapsingCount();
  QSet<QString> wanted;
  for (const Entry& entry : next)
    wanted.insert(entry.key);
  // Runs backwards so that a removal does not shift the rows still to be checked.
  for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
    if (!wanted.contains(entries_.at(i).key)) {
      beginRemoveRows({}, static_cast<int>(i), static_cast<int>(i));
      entries_.removeAt(i);
      endRemoveRows();
    }
  }
  for (qsizetype i = 0; i < next.size(); ++i) {
    const Entry& want = next.at(i);
    qsizetype at = -1;
    // Positions before i are already final, so the search starts at i and a found row can only
    // move up. That lets i serve directly as the destination of beginMoveRows.
    for (qsizetype j = i; j < entries_.size(); ++j) {
      if (entries_.at(j).key == want.key) {
        at = j;
        break;
      }
    }
    if (at < 0) {
      beginInsertRows({}, static_cast<int>(i), static_cast<int>(i));
      entries_.insert(i, want);
      endInsertRows();
      continue;
    }
    if (at != i) {
      beginMoveRows({}, static_cast<int>(at), static_cast<int>(at), {}, static_cast<int>(i));
      entries_.move(at, i);
      endMoveRows();
    }
    // Takes over the new value and collapsing mark; the signal names no roles, which means all of
    // them may have changed.
    entries_[i] = want;
    Q_EMIT dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
  }
  if (collapsingCount() != collapsingBefore)
    Q_EMIT collapsingCountChanged();
}

}  // namespace quelta

#include "moc_removal_column_model.cpp"
