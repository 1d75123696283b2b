#pragma once

#include "route_table.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quelta::cloud {

// What a test scripted for the next requests of one path.
struct Fault {
  enum class Kind { answer, delay, hold, drop, lose };
  Kind kind = Kind::answer;
  Reply reply;        // answer: sent instead of the route's own reply
  int delayMs = 0;    // delay: the route answers this much later; hold: runs now, its answer leaves later
  int remaining = 1;  // requests still to be met
};

// Faults by request path (without the query), each met by the next requests of that path in the order
// they were scripted.
class FaultPlan {
 public:
  void add(const QString& path, Fault fault) { faults_[path].append(std::move(fault)); }
  // The fault the next request of `path` meets, counted off; none when nothing is scripted.
  std::optional<Fault> take(const QString& path);
  void clear() { faults_.clear(); }

 private:
  QHash<QString, QList<Fault>> faults_;
};

}  // namespace quelta::cloud
