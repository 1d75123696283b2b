/*
 * Keeps the state of one row drag and turns it into shifts for the other rows. begin stores keys
 * and heights, a new dragY looks up the target, drop freezes that target and finish clears the
 * drag. setTarget is the one place that writes target_ and shifts_.
 */
#include "features/activities/presentation/list/list_reorder_gap.h"

#include "features/activities/presentation/list/reorder_gap.h"

namespace quelta {

ListReorderGap::ListReorderGap(QObject* parent) : QObject(parent) {}

qreal ListReorderGap::gapOffset() const {
  return ReorderGap::gapOffset(heights_, from_, target_);
}

void ListReorderGap::begin(int from, const QStringList& keys, const QVariantList& heights) {
  keys_ = keys;
  heights_.clear();
  for (const QVariant& height : heights)
    heights_ << height.toDouble();
  // A bad index or lists of unequal length end the drag here, so from_ >= 0 implies one height per
  // key.
  if (from < 0 || from >= keys_.size() || heights_.size() != keys_.size()) {
    finish(true);
    return;
  }
  from_ = from;
  settling_ = false;
  animated_ = true;
  dragY_ = 0;
  Q_EMIT stateChanged();
  Q_EMIT dragYChanged();
  setTarget(from);
}

void ListReorderGap::setDragY(qreal y) {
  // qFuzzyCompare compares relatively and fails around 0, hence the + 1 on both sides.
  if (qFuzzyCompare(dragY_ + 1, y + 1))
    return;
  dragY_ = y;
  Q_EMIT dragYChanged();
  if (from_ >= 0 && !settling_)
    setTarget(ReorderGap::targetFor(heights_, from_, y));
}

int ListReorderGap::drop() {
  if (from_ < 0)
    return -1;
  settling_ = true;
  Q_EMIT stateChanged();
  return target_;
}

void ListReorderGap::finish(bool listMoved) {
  // The rows' positions already include the move: dropping the shifts must not animate them again.
  animated_ = !listMoved;
  from_ = -1;
  settling_ = false;
  dragY_ = 0;
  Q_EMIT stateChanged();
  Q_EMIT dragYChanged();
  // from_ is already -1, so this empties shifts_; animated_ must stay as announced above until the
  // shifts are gone.
  setTarget(-1);
  animated_ = true;
  Q_EMIT stateChanged();
}

void ListReorderGap::setTarget(int target) {
  QVariantMap shifts;
  if (from_ >= 0) {
    for (int i = 0; i < keys_.size(); ++i) {
      const double shift = ReorderGap::shiftFor(heights_, from_, target, i);
      if (shift != 0)
        shifts.insert(keys_.at(i), shift);
    }
  }
  if (target == target_ && shifts == shifts_)
    return;
  target_ = target;
  shifts_ = shifts;
  Q_EMIT targetChanged();
}

}  // namespace quelta

#include "moc_list_reorder_gap.cpp"
