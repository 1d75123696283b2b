#pragma once

#include "core/domain/activity.h"

#include <QList>

namespace quelta {

// One activity of a list kept alive by this reference: copying it copies no activity (the list is
// implicitly shared), which matters where thousands of rows are made again on every change.
class ActivityRef {
 public:
  ActivityRef() = default;
  ActivityRef(const QList<Activity>& list, qsizetype index) : list_(list), index_(index) {}

  const Activity& operator*() const { return index_ < list_.size() ? list_.at(index_) : empty(); }
  const Activity* operator->() const { return &**this; }
  // Equal when both name the same stored activity or two activities with equal contents.
  bool operator==(const ActivityRef& other) const { return &**this == &*other || **this == *other; }

 private:
  static const Activity& empty() {
    static const Activity none;
    return none;
  }

  QList<Activity> list_;
  qsizetype index_ = 0;
};

}  // namespace quelta
