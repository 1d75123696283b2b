#pragma once

#include "core/async/dispatch.h"
#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "core/database/sql_connection.h"
#include "core/database/sql_error.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace quelta {

// What the layer runs when it opens a file: create for a new file (user_version 0), upgrade for a file
// recorded at another version, then the connection settings before first use. After create or upgrade
// the file is recorded at `schemaVersion`.
struct OpenStrategy {
  int schemaVersion = 1;
  std::function<void(SqlConnection&)> onCreate;
  std::function<void(SqlConnection&, int from, int to)> onUpgrade;
  std::function<void(SqlConnection&)> beforeOpen;
};

namespace detail {

// A watched query as the worker sees it: the tables it reads and how to run it and deliver its rows.
struct SqlWatcher {
  QStringList tables;
  std::function<void(SqlConnection&)> run;
  // Delivers an error that kept the query from running at all (a file that cannot be opened).
  std::function<void(std::exception_ptr)> fail;
  std::atomic<bool> cancelled{false};
  bool dirty = false;
};

// The thread that owns the connection. Jobs run one at a time in the order they were posted.
class SqlWorker {
 public:
  using Job = std::function<void(SqlWorker&)>;

  SqlWorker(QString path, OpenStrategy strategy);
  ~SqlWorker();

  void post(Job job);
  // Worker side: the connection, opened (and migrated) on first use. Throws SqlError.
  SqlConnection& connection();
  // Worker side: ends the connection; every later use fails as closed.
  void closeConnection();

  // Worker side.
  void addWatcher(std::shared_ptr<SqlWatcher> watcher);
  void removeWatcher(const SqlWatcher* watcher);
  // Worker side: marks the watchers of these tables and queues one re-run behind the jobs already
  // waiting, so a burst of writes gives one re-run.
  void invalidate(const QStringList& tables);

  void stop();

 private:
  void loop();
  void rerunDirty();

  const QString path_;
  const OpenStrategy strategy_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  bool stopped_ = false;
  std::thread thread_;

  // Worker-thread state.
  std::unique_ptr<SqlConnection> connection_;
  bool closed_ = false;
  bool rerunQueued_ = false;
  std::vector<std::shared_ptr<SqlWatcher>> watchers_;
};

// Awaits one job: the caller suspends, the job runs on the worker, the caller resumes on its own thread
// with the job's value or its exception.
template <typename T>
class SqlCall {
 public:
  SqlCall(std::shared_ptr<SqlWorker> worker, std::function<T(SqlWorker&)> fn)
      : worker_(std::move(worker)), fn_(std::move(fn)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    const Dispatcher caller = Dispatcher::current();
    worker_->post([this, handle, caller](SqlWorker& worker) {
      try {
        if constexpr (std::is_void_v<T>)
          fn_(worker);
        else
          value_.emplace(fn_(worker));
      } catch (...) {
        error_ = std::current_exception();
      }
      caller.post([handle] { handle.resume(); });
    });
  }
  T await_resume() {
    if (error_)
      std::rethrow_exception(error_);
    if constexpr (!std::is_void_v<T>)
      return std::move(*value_);
  }

 private:
  std::shared_ptr<SqlWorker> worker_;
  std::function<T(SqlWorker&)> fn_;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value_{};
  std::exception_ptr error_;
};

}  // namespace detail

// The database of the typed SQL layer: one file, one connection on one worker thread. Every statement runs
// there, in the order sent; callers co_await the results and resume on their own thread.
class SqlDatabase {
 public:
  SqlDatabase(QString path, OpenStrategy strategy);
  virtual ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  const QString& path() const { return path_; }

  // Ends when this object is destroyed. A coroutine that holds a reference to the database across an
  // await takes it first and stops at the first await after the database has gone (an account switch
  // disposes the database while such coroutines still wait on its worker).
  LifetimeGuard guard() const { return lifetime_.guard(); }

  // Runs fn(SqlConnection&) on the worker; co_await gives its value or rethrows its exception. The tables
  // the job wrote are reported to the watched queries when it has finished.
  template <typename F, typename T = std::invoke_result_t<F, SqlConnection&>>
  detail::SqlCall<T> run(F fn) {
    return detail::SqlCall<T>(
        worker_, [fn = std::move(fn)](detail::SqlWorker& worker) -> T { return fn(worker.connection()); });
  }

  // Runs fn(SqlConnection&) as one transaction on the worker: nothing else runs in between, and an
  // exception rolls every statement of it back before it is rethrown to the caller.
  template <typename F, typename T = std::invoke_result_t<F, SqlConnection&>>
  detail::SqlCall<T> transaction(F fn) {
    return run(
        [fn = std::move(fn)](SqlConnection& connection) -> T { return inTransaction(connection, fn); });
  }

  // Worker side: fn inside a transaction of its own (a savepoint when one is already open).
  template <typename F>
  static auto inTransaction(SqlConnection& connection, F&& fn) -> std::invoke_result_t<F, SqlConnection&> {
    connection.begin();
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F, SqlConnection&>>) {
        fn(connection);
        connection.commit();
      } else {
        auto result = fn(connection);
        connection.commit();
        return result;
      }
    } catch (...) {
      try {
        connection.rollback();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one to report
      }
      throw;
    }
  }

  // A query that runs at once and again after every finished job that wrote one of `tables`; its stream
  // (single listener) gives each result, and a failing run gives an error. Cancelling the subscription
  // stops the re-runs.
  template <typename T, typename F>
  Stream<T> watch(QStringList tables, F query) {
    StreamController<T> controller;
    const auto out = controller.weak();
    auto watcher = std::make_shared<detail::SqlWatcher>();
    watcher->tables = std::move(tables);
    std::weak_ptr<detail::SqlWorker> weakWorker = worker_;
    controller.setOnListen([weakWorker, watcher, out, query = std::move(query)] {
      const Dispatcher caller = Dispatcher::current();
      std::weak_ptr<detail::SqlWatcher> self = watcher;
      watcher->run = [self, caller, out, query](SqlConnection& connection) {
        std::optional<T> value;
        std::exception_ptr error;
        try {
          value.emplace(query(connection));
        } catch (...) {
          error = std::current_exception();
        }
        caller.post([self, out, value = std::move(value), error] {
          auto w = self.lock();
          if (!w || w->cancelled)
            return;
          if (error)
            out.addError(error);
          else
            out.add(*value);
        });
      };
      watcher->fail = [self, caller, out](std::exception_ptr error) {
        caller.post([self, out, error] {
          auto w = self.lock();
          if (w && !w->cancelled)
            out.addError(error);
        });
      };
      if (auto worker = weakWorker.lock())
        worker->post([watcher](detail::SqlWorker& w) { w.addWatcher(watcher); });
    });
    controller.setOnCancel([weakWorker, watcher]() -> QCoro::Task<void> {
      watcher->cancelled = true;
      if (auto worker = weakWorker.lock())
        worker->post([watcher](detail::SqlWorker& w) { w.removeWatcher(watcher.get()); });
      co_return;
    });
    return controller.release();
  }

  // Makes every watched query over these tables run again, as after a write to them. For statements
  // whose tables the layer does not see (raw SQL).
  void notifyUpdates(const QStringList& tables);

  // Ends the connection after the jobs already sent; later calls fail as closed.
  detail::SqlCall<void> close();

 private:
  QString path_;
  std::shared_ptr<detail::SqlWorker> worker_;
  Lifetime lifetime_;
};

}  // namespace quelta
