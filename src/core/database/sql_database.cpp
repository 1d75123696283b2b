/*
 * Runs the work on one database connection as queued jobs on a single thread. After each job,
 * loop() asks the connection which tables were written and marks their watchers, which run again
 * in a later job. mutex_ covers the queue and the two stop flags; the connection, closed_ and the
 * watchers have no lock and belong to the worker thread until it ends. SqlDatabase closes the
 * connection through a job, then joins the thread.
 */
#include "core/database/sql_database.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace detail {

// The thread starts before the members declared after thread_ are initialised. That holds because
// loop() touches them only once a job or a stop arrives, and neither can come before the
// constructor returns.
SqlWorker::SqlWorker(QString path, OpenStrategy strategy)
    : path_(std::move(path)), strategy_(std::move(strategy)), thread_([this] { loop(); }) {}

SqlWorker::~SqlWorker() {
  stop();
}

void SqlWorker::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    // Tests stopped_, not stopping_: a job posted while the thread drains its queue still runs on
    // that thread.
    if (!stopped_) {
      queue_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  // The thread has ended (the database is gone): the job runs here and fails as closed, so its caller
  // resumes instead of waiting for ever.
  job(*this);
}

void SqlWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_)
      return;
    stopping_ = true;
  }
  // mutex_ must be free before the join, since loop() needs it to drain the queue and end.
  wake_.notify_one();
  if (thread_.joinable())
    thread_.join();
}

void SqlWorker::loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) {
        // Stopping with nothing left: the connection ends on the thread that used it.
        watchers_.clear();
        connection_.reset();
        closed_ = true;
        // Set under the lock that found the queue empty, so post() cannot add a job that no thread
        // would take.
        stopped_ = true;
        return;
      }
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job(*this);
    if (connection_) {
      const QStringList written = connection_->takeUpdatedTables();
      if (!written.isEmpty())
        invalidate(written);
    }
  }
}

SqlConnection& SqlWorker::connection() {
  if (closed_)
    throw SqlError(SqlError::Kind::Closed, u"The database is closed"_s);
  if (connection_)
    return *connection_;
  // Kept local until the setup is complete: if a step throws, connection_ stays null and the next
  // call opens afresh.
  auto connection = std::make_unique<SqlConnection>(path_);
  int version = 0;
  connection->query(u"PRAGMA user_version"_s, {}, [&](const SqlStatement& s) { version = int(s.int64(0)); });
  if (version == 0) {
    if (strategy_.onCreate)
      SqlDatabase::inTransaction(*connection, [&](SqlConnection& c) { strategy_.onCreate(c); });
  } else if (version != strategy_.schemaVersion && strategy_.onUpgrade) {
    // A file at 3 with schemaVersion 5 gets (3, 5). The new number is recorded only afterwards, so
    // a throw here leaves 3 in place.
    strategy_.onUpgrade(*connection, version, strategy_.schemaVersion);
  }
  if (version != strategy_.schemaVersion)
    connection->execute(u"PRAGMA user_version = "_s + QString::number(strategy_.schemaVersion));
  if (strategy_.beforeOpen)
    strategy_.beforeOpen(*connection);
  connection->takeUpdatedTables();
  connection_ = std::move(connection);
  return *connection_;
}

void SqlWorker::closeConnection() {
  closed_ = true;
  connection_.reset();
}

void SqlWorker::addWatcher(std::shared_ptr<SqlWatcher> watcher) {
  if (watcher->cancelled)
    return;
  watchers_.push_back(watcher);
  try {
    watcher->run(connection());
  } catch (...) {
    // run() reports query errors itself; only a failed open lands here. The next write tries again.
    watcher->dirty = true;
    watcher->fail(std::current_exception());
  }
}

void SqlWorker::removeWatcher(const SqlWatcher* watcher) {
  std::erase_if(watchers_, [watcher](const auto& w) { return w.get() == watcher; });
}

void SqlWorker::invalidate(const QStringList& tables) {
  bool any = false;
  for (const auto& watcher : watchers_) {
    if (watcher->cancelled)
      continue;
    for (const QString& table : tables) {
      if (watcher->tables.contains(table)) {
        watcher->dirty = true;
        any = true;
        break;
      }
    }
  }
  // With writing jobs A, B and C waiting, A's re-run is queued behind C; B and C then only mark
  // watchers dirty.
  if (!any || rerunQueued_)
    return;
  rerunQueued_ = true;
  post([](SqlWorker& worker) { worker.rerunDirty(); });
}

void SqlWorker::rerunDirty() {
  // Cleared before the early returns; left set, it would keep invalidate() from ever queuing
  // another re-run.
  rerunQueued_ = false;
  if (closed_)
    return;
  SqlConnection* connection = nullptr;
  try {
    connection = &this->connection();
  } catch (...) {
    // The watchers stay dirty, so the re-run after a later write includes them.
    return;
  }
  // A copy: a run may not change the list, but a watcher's delivery must not see a half-iterated one.
  const auto watchers = watchers_;
  for (const auto& watcher : watchers) {
    if (!watcher->dirty || watcher->cancelled)
      continue;
    watcher->dirty = false;
    watcher->run(*connection);
  }
}

}  // namespace detail

SqlDatabase::SqlDatabase(QString path, OpenStrategy strategy)
    : path_(std::move(path)), worker_(std::make_shared<detail::SqlWorker>(path_, std::move(strategy))) {}

SqlDatabase::~SqlDatabase() {
  worker_->post([](detail::SqlWorker& worker) { worker.closeConnection(); });
  worker_->stop();
}

void SqlDatabase::notifyUpdates(const QStringList& tables) {
  worker_->post([tables](detail::SqlWorker& worker) { worker.invalidate(tables); });
}

detail::SqlCall<void> SqlDatabase::close() {
  return detail::SqlCall<void>(worker_, [](detail::SqlWorker& worker) { worker.closeConnection(); });
}

}  // namespace quelta
