/*
 * Stateless geometry over a list of row heights. targetFor picks the slot for a drag distance;
 * shiftFor and gapOffset describe the layout for that slot and give 0 when from or target lies
 * outside the list.
 */
#include "features/activities/presentation/list/reorder_gap.h"

namespace quelta::ReorderGap {

namespace {

bool valid(const QList<double>& heights, int index) {
  return index >= 0 && index < heights.size();
}

}  // namespace

int targetFor(const QList<double>& heights, int from, double dragY) {
  if (!valid(heights, from))
    return from;
  // Heights 40, 60, 40 with from 0 and dragY 60: reach is 20 + 30 = 50, so row 1 is passed; the
  // next reach is 80 + 20 = 100, so the target stays 1.
  int target = from;
  if (dragY > 0) {
    // Distance from the picked row's middle to the next row's middle.
    double reach = heights.at(from) / 2;
    for (int i = from + 1; i < heights.size(); ++i) {
      reach += heights.at(i) / 2;
      if (dragY <= reach)
        break;
      target = i;
      reach += heights.at(i) / 2;
    }
  } else if (dragY < 0) {
    double reach = heights.at(from) / 2;
    for (int i = from - 1; i >= 0; --i) {
      reach += heights.at(i) / 2;
      if (-dragY <= reach)
        break;
      target = i;
      reach += heights.at(i) / 2;
    }
  }
  return target;
}

double shiftFor(const QList<double>& heights, int from, int target, int index) {
  if (!valid(heights, from) || !valid(heights, target) || index == from)
    return 0;
  if (target > from && index > from && index <= target)
    return -heights.at(from);
  if (target < from && index >= target && index < from)
    return heights.at(from);
  return 0;
}

double gapOffset(const QList<double>& heights, int from, int target) {
  if (!valid(heights, from) || !valid(heights, target))
    return 0;
  // At most one loop runs. Heights 40, 60, 40 with from 2 and target 0 give -(40 + 60) = -100.
  double offset = 0;
  for (int i = from + 1; i <= target; ++i)
    offset += heights.at(i);
  for (int i = target; i < from; ++i)
    offset -= heights.at(i);
  return offset;
}

}  // namespace quelta::ReorderGap
