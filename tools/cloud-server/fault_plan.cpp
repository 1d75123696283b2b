/*
 * Hands out the faults of a path in order, counting each down until it is used up.
 */
#include "fault_plan.h"

namespace quelta::cloud {

std::optional<Fault> FaultPlan::take(const QString& path) {
  const auto it = faults_.find(path);
  if (it == faults_.end() || it->isEmpty())
    return std::nullopt;
  Fault fault = it->first();
  if (--it->first().remaining <= 0)
    it->removeFirst();
  return fault;
}

}  // namespace quelta::cloud
