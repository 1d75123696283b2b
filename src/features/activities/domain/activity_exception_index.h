#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_exception.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace quelta {

// The read-side lookup over the exception rows of a workspace: the live row that wins for each occurrence,
// the removed occurrences, and every row it was built from. Immutable once built; copies share the data,
// and it may be read from any thread.
class ActivityExceptionIndex {
 public:
  // The empty index, used while nothing is loaded.
  ActivityExceptionIndex();
  static const ActivityExceptionIndex& empty();

  static ActivityExceptionIndex of(const QList<ActivityException>& rows);

  // Every row the index was built from, in the given order, tombstones included.
  const QList<ActivityException>& rows() const { return data_->rows; }

  // "day" is any date-time of that calendar day.
  std::optional<ActivityException> findForSeries(const QString& seriesId, const DateTime& day) const;
  std::optional<ActivityException> findForActivity(const Activity& activity, const DateTime& day) const;
  bool isOccurrenceDeleted(const QString& seriesId, const DateTime& day) const;
  // The same queries for a day key (year * 10000 + month * 100 + day), for callers that walk many days.
  const ActivityException* findForSeriesByKey(const QString& seriesId, int dayKey) const;
  bool isOccurrenceDeletedByKey(const QString& seriesId, int dayKey) const;

  QString effectiveTitleFor(const Activity& activity, const DateTime& day) const;
  QString effectiveDescriptionFor(const Activity& activity, const DateTime& day) const;
  std::optional<DateTime> effectiveDueTimeFor(const Activity& activity, const DateTime& day) const;
  std::optional<qint64> effectiveNotificationMinutesFor(const Activity& activity, const DateTime& day) const;
  // The occurrence's own status: a series' status never shows through on its occurrences.
  ActivityStatus effectiveStatusFor(const Activity& activity, const DateTime& day) const;

  // The occurrence as shown: the live row's overrides applied. Removals are not applied here.
  Activity applyExceptionTo(const Activity& activity, const DateTime& day) const;
  // The same for a day key, for callers that apply many rows of one day.
  Activity applyExceptionByKey(const Activity& activity, int dayKey) const;

  static int dayKeyOf(const DateTime& day);

 private:
  explicit ActivityExceptionIndex(std::nullptr_t) {}

  struct Key {
    QString seriesId;
    int dayKey = 0;
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) noexcept {
    return qHashMulti(seed, key.seriesId, key.dayKey);
  }

  struct Data {
    QList<ActivityException> rows;
    QHash<Key, ActivityException> live;
    QSet<Key> removed;
  };

  std::shared_ptr<const Data> data_;
};

}  // namespace quelta
