#pragma once

#include "core/async/stream.h"
#include "core/error/failure.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace quelta {

class AppDatabase;

// The workspace the user works in. Its id is kept equal in three places: here, in the database's current
// workspace id (stamped into inserted rows) and in the meta entry "active_workspace_id" (across restarts).
class ActiveWorkspace {
 public:
  explicit ActiveWorkspace(AppDatabase& database);
  ~ActiveWorkspace();

  // Reads the stored id ("" when none); emits nothing.
  QCoro::Task<Result<void>> load();
  // Makes `id` active: the ids change at once, the change is emitted once it is stored. A failed store
  // leaves the new id in memory and emits nothing.
  QCoro::Task<Result<void>> setActive(QString id);
  // First the id current when the listener starts, then every later change.
  Stream<QString> watchId() const;
  QCoro::Task<void> dispose();

  const QString& currentId() const { return state_->currentId; }

 private:
  struct State {
    QString currentId;
    StreamController<QString> changes = StreamController<QString>::broadcast();
  };
  AppDatabase& database_;
  std::shared_ptr<State> state_;
};

}  // namespace quelta
