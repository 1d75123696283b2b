#pragma once

#include "core/database/db_write_event.h"
#include "core/database/sql_connection.h"
#include "core/error/failure.h"

#include <QString>

#include <type_traits>
#include <vector>

namespace quelta {

template <typename T>
struct IsResult : std::false_type {};
template <typename T>
struct IsResult<Result<T>> : std::true_type {};

// What the data-access objects work with on the database worker during one job: the connection, the
// current workspace id as it was when the job was sent, and the write events to announce once the job's
// writes are durable (after the outermost commit; dropped with a rollback).
class DbContext {
 public:
  DbContext(SqlConnection& connection, QString currentWorkspaceId)
      : connection_(connection), currentWorkspaceId_(std::move(currentWorkspaceId)) {}

  SqlConnection& connection() const { return connection_; }
  const QString& currentWorkspaceId() const { return currentWorkspaceId_; }

  void announce(DbWriteEvent event) { events_.push_back(std::move(event)); }
  std::vector<DbWriteEvent> takeEvents() { return std::exchange(events_, {}); }

  // Runs fn(DbContext&) as one transaction (a savepoint inside another). A thrown error or a failed
  // Result rolls its statements and its announcements back.
  template <typename F, typename R = std::invoke_result_t<F, DbContext&>>
  R transaction(F&& fn) {
    const size_t mark = events_.size();
    connection_.begin();
    try {
      if constexpr (std::is_void_v<R>) {
        fn(*this);
        connection_.commit();
      } else {
        R result = fn(*this);
        if constexpr (IsResult<R>::value) {
          if (!result) {
            rollbackTo(mark);
            return result;
          }
        }
        connection_.commit();
        return result;
      }
    } catch (...) {
      try {
        rollbackTo(mark);
      } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one to report
      }
      throw;
    }
  }

 private:
  void rollbackTo(size_t mark) {
    events_.resize(mark);
    connection_.rollback();
  }

  SqlConnection& connection_;
  QString currentWorkspaceId_;
  std::vector<DbWriteEvent> events_;
};

}  // namespace quelta
