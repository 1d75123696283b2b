#include "features/knowledge_base/database/db_timeline_placement.h"

#include "shared/timeline/timeline_metrics.h"

#include <QHash>

#include <algorithm>

namespace quelta::DbTimeline {

namespace {

DbDateValue dateIn(const DbColumnPtr& column, const DbRow& row) {
  if (!column) {
    return {};
  }
  const DbValue* raw = row.valueOf(column->id);
  if (!raw) {
    return {};
  }
  DbDateValue value = DbDateValue::parse(*raw);
  if (!column->includeEnd) {
    value.end.reset();
  }
  return value;
}

qint64 utcDayNumber(int year, int month, int day) {
  return DateTime::utc(year, month, day).microsecondsSinceEpoch() / (86'400LL * 1'000'000LL);
}

}  // namespace

DbDateValue rowDate(const DatabaseBlock& block, const DbRow& row) {
  return dateIn(block.firstDateColumn(), row);
}

// Days are calendar days from the base day, as the grid reads them: counting 24-hour periods would put a
// pill a day early once a daylight-saving change lies between the base day and its start. The start's
// local fields are read once and give both the day and the hour; converting them to a local midnight
// first would cost two more time-zone look-ups per record and land on the same day.
DbTimelineLayout placeRows(const DatabaseBlock& block, const CalendarDate& baseDay) {
  DbTimelineLayout layout;
  const QList<DbRowPtr>& rows = block.rows();
  const DbColumnPtr column = block.firstDateColumn();
  const qint64 baseDayNumber = utcDayNumber(baseDay.year(), baseDay.month(), baseDay.day());
  layout.placed.reserve(rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const DbDateValue date = dateIn(column, *rows[i]);
    if (!date.start) {
      layout.noDate.append(i);
      continue;
    }
    const DateFields f = date.start->fields();
    DbTimelinePlacement p;
    p.dayOffset = int(utcDayNumber(f.year, f.month, f.day) - baseDayNumber);
    p.hoursIntoDay = TimelineMetrics::hoursIntoDay(f);
    p.index = i;
    p.width = TimelineMetrics::widthForSpan(*date.start, date.end);
    layout.placed.append(p);
  }
  std::sort(layout.placed.begin(), layout.placed.end(), [](const auto& a, const auto& b) {
    if (a.dayOffset != b.dayOffset) {
      return a.dayOffset < b.dayOffset;
    }
    if (a.hoursIntoDay != b.hoursIntoDay) {
      return a.hoursIntoDay < b.hoursIntoDay;
    }
    return a.index < b.index;
  });
  // Sorted by day, so the lane is the position within the run of the same day.
  int lanes = 1;
  for (qsizetype k = 0; k < layout.placed.size(); ++k) {
    const bool sameDay = k > 0 && layout.placed[k - 1].dayOffset == layout.placed[k].dayOffset;
    layout.placed[k].lane = sameDay ? layout.placed[k - 1].lane + 1 : 0;
    lanes = std::max(lanes, layout.placed[k].lane + 1);
  }
  layout.lanes = lanes;
  layout.gridHeight = lanes * kLaneHeight + kPillTop + 1.25;
  return layout;
}

std::pair<int, int> widenedWindow(const DbTimelineLayout& layout, int daysBefore, int daysAfter) {
  int before = daysBefore;
  int after = daysAfter;
  for (const DbTimelinePlacement& p : layout.placed) {
    if (p.dayOffset > 0) {
      after = std::max(after, std::min(p.dayOffset, kMaxWindowDays));
    } else if (p.dayOffset < 0) {
      before = std::max(before, std::min(-p.dayOffset, kMaxWindowDays));
    }
  }
  return {before, after};
}

DbPillCommit commitPillDrag(DbPillDragMode mode, const DbDateValue& stored, bool hasDateColumn,
                            const CalendarDate& baseDay, int daysBefore, double left, double width,
                            double distance) {
  if (!hasDateColumn) {
    return {};
  }
  auto at = [&](double x) { return TimelineMetrics::dateTimeAt(baseDay, daysBefore, x); };
  switch (mode) {
    case DbPillDragMode::move: {
      const DateTime start = at(left + distance);
      if (start == at(left)) {
        return {};
      }
      return {DbPillCommit::Kind::date, start, std::nullopt};
    }
    case DbPillDragMode::resizeLeft:
      return {DbPillCommit::Kind::range, at(left + distance), stored.end ? *stored.end : at(left + width)};
    case DbPillDragMode::resizeRight:
      if (!stored.start) {
        return {};
      }
      return {DbPillCommit::Kind::range, *stored.start, at(left + width + distance)};
  }
  return {};
}

}  // namespace quelta::DbTimeline
