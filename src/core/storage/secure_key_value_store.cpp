#include "core/storage/secure_key_value_store.h"

#include "core/async/dispatch.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace quelta {
namespace {

struct JobOutcome {
  QKeychain::Error error = QKeychain::NoError;
  QString errorText;
  QString value;
};

// Awaits a job's `finished`. It listens from before the job starts, because a job without a backend
// finishes inside start(); the waiter resumes through the event loop, after the job's own signal
// emission has returned.
class JobFinished {
 public:
  explicit JobFinished(QKeychain::Job* job) : state_(std::make_shared<State>()) {
    QObject::connect(job, &QKeychain::Job::finished, job, [state = state_] {
      state->done = true;
      if (const auto waiter = std::exchange(state->waiter, {}))
        postToCurrentThread([waiter] { waiter.resume(); });
    });
  }

  bool await_ready() const { return state_->done; }
  void await_suspend(std::coroutine_handle<> waiter) { state_->waiter = waiter; }
  void await_resume() const {}

 private:
  struct State {
    bool done = false;
    std::coroutine_handle<> waiter;
  };
  std::shared_ptr<State> state_;  // shared: the coroutine machinery copies awaitables
};

// Runs a prepared job to its end. The job is owned here, not auto-deleted, so its result can still be
// read after the coroutine resumes.
QCoro::Task<JobOutcome> run(std::unique_ptr<QKeychain::Job> job) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  JobFinished finished(job.get());
  job->start();
  co_await finished;
  JobOutcome outcome{job->error(), job->errorString(), {}};
  if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job.get()))
    outcome.value = read->textData();
  co_return outcome;
}

QString causeText(const JobOutcome& outcome) {
  return QStringLiteral("QKeychain error %1: %2").arg(int(outcome.error)).arg(outcome.errorText);
}

}  // namespace

SecureKeyValueStore::SecureKeyValueStore(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> SecureKeyValueStore::read(QString key) {
  auto turn = co_await turn_.lock();
  auto job = std::make_unique<QKeychain::ReadPasswordJob>(service_);
  job->setKey(key);
  const JobOutcome outcome = co_await run(std::move(job));
  if (outcome.error == QKeychain::EntryNotFound)
    co_return std::nullopt;
  if (outcome.error != QKeychain::NoError) {
    throw KeyValueStoreUnavailable(QStringLiteral("read(") + key + QLatin1Char(')'), causeText(outcome));
  }
  co_return outcome.value;
}

QCoro::Task<void> SecureKeyValueStore::write(QString key, QString value) {
  auto turn = co_await turn_.lock();
  auto job = std::make_unique<QKeychain::WritePasswordJob>(service_);
  job->setKey(key);
  job->setTextData(value);
  const JobOutcome outcome = co_await run(std::move(job));
  if (outcome.error != QKeychain::NoError) {
    throw KeyValueStoreUnavailable(QStringLiteral("write(") + key + QLatin1Char(')'), causeText(outcome));
  }
}

QCoro::Task<void> SecureKeyValueStore::deleteAll() {
  auto turn = co_await turn_.lock();
  // The platform storage cannot list one application's entries, so every known key is removed.
  for (const QString& key : KeyValueKeys::all()) {
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service_);
    job->setKey(key);
    const JobOutcome outcome = co_await run(std::move(job));
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
      throw KeyValueStoreUnavailable(QStringLiteral("deleteAll"), causeText(outcome));
    }
  }
}

}  // namespace quelta
