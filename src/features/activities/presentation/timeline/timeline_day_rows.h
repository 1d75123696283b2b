#pragma once

#include "core/domain/activity.h"
#include "features/activities/presentation/activity_ref.h"

#include <QList>
#include <QMap>

#include <initializer_list>
#include <iterator>

namespace quelta {

// The occurrences of one day of the desktop timeline, in row order. Each row refers into a list kept
// alive by the row: the stored records where the day's occurrence is the record itself, or the
// occurrences made once for a change. A day of 2,000 rows then copies no activity, and 15 days of a
// series share one.
class TimelineDayRows {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Activity;
    using difference_type = qsizetype;
    using pointer = const Activity*;
    using reference = const Activity&;

    const_iterator() = default;
    explicit const_iterator(QList<ActivityRef>::const_iterator at) : at_(at) {}
    const Activity& operator*() const { return **at_; }
    const Activity* operator->() const { return &**at_; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const const_iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    QList<ActivityRef>::const_iterator at_;
  };

  TimelineDayRows() = default;
  // Each activity a row of its own list.
  TimelineDayRows(const QList<Activity>& activities);  // NOLINT(google-explicit-constructor)
  TimelineDayRows(std::initializer_list<Activity> activities);
  explicit TimelineDayRows(QList<ActivityRef> rows) : rows_(std::move(rows)) {}

  qsizetype size() const { return rows_.size(); }
  bool isEmpty() const { return rows_.isEmpty(); }
  const Activity& operator[](qsizetype i) const { return *rows_[i]; }
  const Activity& at(qsizetype i) const { return *rows_.at(i); }
  const Activity& first() const { return *rows_.first(); }
  const Activity& last() const { return *rows_.last(); }
  // Row i as a reference that keeps its activity alive.
  const ActivityRef& refAt(qsizetype i) const { return rows_.at(i); }
  const QList<ActivityRef>& refs() const { return rows_; }
  const_iterator begin() const { return const_iterator(rows_.cbegin()); }
  const_iterator end() const { return const_iterator(rows_.cend()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // The rows as a list of their own, for callers that keep or compare whole activities.
  QList<Activity> toList() const;
  operator QList<Activity>() const { return toList(); }  // NOLINT(google-explicit-constructor)
  bool operator==(const TimelineDayRows& other) const { return rows_ == other.rows_; }

 private:
  QList<ActivityRef> rows_;
};

// Day offset -> that day's rows; a map of plain lists converts, each list a day of its own rows.
class TimelineDayMap : public QMap<int, TimelineDayRows> {
 public:
  using QMap<int, TimelineDayRows>::QMap;
  TimelineDayMap() = default;
  TimelineDayMap(const QMap<int, QList<Activity>>& lists);  // NOLINT(google-explicit-constructor)
};

}  // namespace quelta
