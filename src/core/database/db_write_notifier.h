#pragma once

#include "core/async/stream.h"
#include "core/database/db_write_event.h"

namespace quelta {

// The broadcast channel of local writes: each event reaches the listeners present when it is delivered,
// in the order of notify calls; with no listener it is lost. Used on the database owner's thread only.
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

 private:
  StreamController<DbWriteEvent> controller_;
};

}  // namespace quelta
