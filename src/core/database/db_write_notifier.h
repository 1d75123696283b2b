#pragma once

#include "core/async/stream.h"
#include "core/database/db_write_event.h"

#include <functional>
#include <mutex>
#include <vector>

namespace quelta {

// The broadcast channel of local writes: each event reaches the listeners present when it is delivered,
// in the order of notify calls; with no listener it is lost. Events are sent and heard on the database
// owner's thread; only the commit tap runs on the worker.
class DbWriteNotifier {
 public:
  DbWriteNotifier() : controller_(StreamController<DbWriteEvent>::broadcast()) {}

  void notify(const QString& entityType, const QString& entityId, const std::optional<DateTime>& updatedAt) {
    notify(DbWriteEvent{entityType, entityId, updatedAt});
  }
  void notify(DbWriteEvent event) {
    if (controller_.isClosed())
      return;
    controller_.add(std::move(event));
  }
  Stream<DbWriteEvent> events() const { return controller_.stream(); }

  // Runs on the database worker with a job's write events as soon as the job has ended, before any later
  // job: whoever must know of a local write before its announcement arrives here sets it (one at a time).
  using CommitTap = std::function<void(const std::vector<DbWriteEvent>&)>;
  void setCommitTap(CommitTap tap) {
    std::lock_guard lock(tapMutex_);
    tap_ = std::move(tap);
  }
  void committed(const std::vector<DbWriteEvent>& events) {
    if (events.empty())
      return;
    std::lock_guard lock(tapMutex_);
    if (tap_)
      tap_(events);
  }

 private:
  std::mutex tapMutex_;
  CommitTap tap_;
  StreamController<DbWriteEvent> controller_;
};

}  // namespace quelta
