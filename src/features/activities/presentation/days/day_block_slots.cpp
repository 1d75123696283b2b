#include "features/activities/presentation/days/day_block_slots.h"

#include "features/activities/domain/civil_day.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <queue>
#include <utility>

namespace quelta::DaySlotRules {

namespace {

bool overlaps(const DayBlockSlot& a, const DayBlockSlot& b) {
  return a.start < b.end && a.end > b.start;
}

}  // namespace

DaySlots resolveDayBlockSlots(const QList<Activity>& activities,
                              const std::function<Activity(const Activity&)>& occurrence,
                              const DateTime& day) {
  const qsizetype n = activities.size();
  if (n == 0)
    return {};
  std::vector<double> starts(static_cast<size_t>(n)), ends(static_cast<size_t>(n));
  for (qsizetype i = 0; i < n; ++i) {
    const HourRange hours = ActivityDateRange::visibleHourRange(occurrence(activities[i]), day);
    starts[size_t(i)] = hours.start * 60;
    ends[size_t(i)] = std::max(hours.end * 60, starts[size_t(i)] + minBlockMinutes);
  }
  std::vector<size_t> sorted(static_cast<size_t>(n));
  std::iota(sorted.begin(), sorted.end(), size_t(0));
  std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
    if (starts[a] != starts[b])
      return starts[a] < starts[b];
    const double la = ends[a] - starts[a];
    const double lb = ends[b] - starts[b];
    if (la != lb)
      return la > lb;
    return a < b;
  });

  // Start groups as [first, last) ranges of `sorted`, with the latest end of their members.
  struct Group {
    size_t first = 0;
    size_t last = 0;
    double start = 0;
    double maxEnd = 0;
    int depth = 0;
  };
  std::vector<Group> groups;
  for (size_t k = 0; k < sorted.size(); ++k) {
    const size_t at = sorted[k];
    if (!groups.empty() && starts[at] == groups.back().start) {
      groups.back().last = k + 1;
      groups.back().maxEnd = std::max(groups.back().maxEnd, ends[at]);
    } else {
      groups.push_back({k, k + 1, starts[at], ends[at], 0});
    }
  }
  // A group's depth counts the earlier groups still running at its start. Starts only grow, so a group
  // that has ended before one start has ended before every later one: the ends still running are kept
  // in a min-heap, and the ones passed leave it for good.
  int maxDepth = 0;
  std::priority_queue<double, std::vector<double>, std::greater<>> running;
  for (Group& group : groups) {
    while (!running.empty() && running.top() <= group.start)
      running.pop();
    group.depth = int(running.size());
    maxDepth = std::max(maxDepth, group.depth);
    running.push(group.maxEnd);
  }

  DaySlots out;
  out.reserve(n);
  int order = 0;
  for (const Group& group : groups) {
    for (size_t k = group.first; k < group.last; ++k) {
      const size_t at = sorted[k];
      DayBlockSlot slot;
      slot.depth = group.depth;
      slot.maxDepth = maxDepth;
      slot.index = int(k - group.first);
      slot.groupSize = int(group.last - group.first);
      slot.order = order++;
      slot.start = starts[at];
      slot.end = ends[at];
      out.append({activities[qsizetype(at)], slot});
    }
  }
  return out;
}

DayBlockSlot raisedSlot(const DayBlockSlot& slot, const DaySlots& slots) {
  int groupSize = slot.groupSize;
  for (const DaySlotEntry& entry : slots) {
    if (overlaps(slot, entry.slot))
      groupSize = std::max(groupSize, entry.slot.groupSize);
  }
  DayBlockSlot raised = slot;
  raised.depth = slot.maxDepth + 1;
  raised.groupSize = groupSize;
  return raised;
}

bool hasBlocksAbove(const DayBlockSlot& slot, const DaySlots& slots) {
  // The first block that starts strictly later is the only one that can start inside this block.
  const auto later =
      std::upper_bound(slots.cbegin(), slots.cend(), slot.start,
                       [](double start, const DaySlotEntry& e) { return start < e.slot.start; });
  return later != slots.cend() && later->slot.start < slot.end;
}

DaySlots paintOrder(const DaySlots& slots, const QString& firstId, const QString& secondId) {
  auto rank = [&](const DaySlotEntry& e) {
    if (!firstId.isEmpty() && e.activity.id == firstId)
      return 2;
    if (!secondId.isEmpty() && e.activity.id == secondId)
      return 1;
    return 0;
  };
  DaySlots out = slots;
  std::stable_sort(out.begin(), out.end(), [&](const DaySlotEntry& a, const DaySlotEntry& b) {
    const int ra = rank(a);
    const int rb = rank(b);
    return ra != rb ? ra < rb : a.slot.order < b.slot.order;
  });
  return out;
}

const DaySlotEntry* find(const DaySlots& slots, const QString& id) {
  for (const DaySlotEntry& entry : slots) {
    if (entry.activity.id == id)
      return &entry;
  }
  return nullptr;
}

bool isCoveredAt(const Activity& activity, const DaySlots& slots, const QString& raisedId, double minute) {
  const DaySlotEntry* own = find(slots, activity.id);
  if (!own || activity.id == raisedId)
    return false;
  for (const DaySlotEntry& other : slots) {
    if (other.activity.id == activity.id || !overlaps(own->slot, other.slot))
      continue;
    const bool drawnOver =
        (!raisedId.isEmpty() && other.activity.id == raisedId) || other.slot.start > own->slot.start;
    if (drawnOver && other.slot.start <= minute && minute < other.slot.end)
      return true;
  }
  return false;
}

DayBlockRect blockRect(const DayBlockSlot& slot, double columnWidth) {
  const double u = columnWidth - 1;
  const double indent = std::min(u * 0.5 / (slot.maxDepth + 1), maxIndent);
  const int g = std::max(slot.groupSize, 1);
  const double gap = g >= 2 ? 1 : 0;
  const double width = (u - slot.depth * indent - (g - 1) * gap) / g;
  return {slot.depth * indent + 1 + slot.index * (gap + width), width};
}

double blockHeight(const Activity& occurrence, const DateTime& day, const HourRange& hours) {
  // A one-off may end on a later day with no end time of its own; on the days before its last one it
  // fills the hours up to midnight like any block that runs on.
  const std::optional<CalendarDate> last = ActivityDateRange::endDay(occurrence);
  const bool runsOnPastDay =
      ActivityDateRange::isMultiDay(occurrence) && last && CivilDay::of(*last) > CivilDay::of(day);
  if (!occurrence.endTime && !runsOnPastDay)
    return minBlockHeight;
  return std::max((hours.end - hours.start) * hourHeight, minBlockHeight);
}

double requiredWidth(const DayBlockSlot& slot) {
  return slot.groupSize * readableSlotWidth + slot.depth * maxIndent + (slot.groupSize - 1) + 1;
}

// Each block, and for a block with blocks above it its raised form, which is split as narrowly as the
// widest group it overlaps; the day needs the widest of these. That is found without a scan of the day
// per block, so a crowded day stays linear-logarithmic. A block overlaps those starting inside it (a run
// of the day's order, answered by a table of range maxima) and those started earlier and still running.
// The latter can be left out: such an earlier block has this one starting inside it, so it has blocks
// above and is raised at least as wide as its own group in its own turn.
double requiredWidth(const DaySlots& slots) {
  const size_t n = size_t(slots.size());
  if (n == 0)
    return 0;
  std::vector<std::vector<int>> maxima{std::vector<int>(n)};
  for (size_t i = 0; i < n; ++i)
    maxima[0][i] = slots[qsizetype(i)].slot.groupSize;
  for (size_t span = 2; span <= n; span *= 2) {
    const std::vector<int>& half = maxima.back();
    std::vector<int> row(n - span + 1);
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = std::max(half[i], half[i + span / 2]);
    maxima.push_back(std::move(row));
  }
  const auto largestIn = [&](size_t first, size_t last) {
    const int level = std::bit_width(last - first) - 1;
    return std::max(maxima[size_t(level)][first], maxima[size_t(level)][last - (size_t(1) << level)]);
  };
  const auto firstStartingAtOrAfter = [&](double minute) {
    return size_t(std::lower_bound(slots.cbegin(), slots.cend(), minute,
                                   [](const DaySlotEntry& e, double m) { return e.slot.start < m; }) -
                  slots.cbegin());
  };

  double widest = 0;
  size_t groupFirst = 0;
  for (size_t i = 0; i < n; ++i) {
    const DayBlockSlot& slot = slots[qsizetype(i)].slot;
    if (slot.start != slots[qsizetype(groupFirst)].slot.start)
      groupFirst = i;
    double w = requiredWidth(slot);
    if (hasBlocksAbove(slot, slots)) {
      DayBlockSlot raised = slot;
      raised.depth = slot.maxDepth + 1;
      raised.groupSize = largestIn(groupFirst, firstStartingAtOrAfter(slot.end));
      w = std::max(w, requiredWidth(raised));
    }
    widest = std::max(widest, w);
  }
  return widest;
}

}  // namespace quelta::DaySlotRules
