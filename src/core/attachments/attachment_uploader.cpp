/*
 * Keeps a workspace's images in step with the cloud service by means of the upload state in the
 * database. ensureUploaded asks the service which unconfirmed hashes it already holds, marks
 * those, passes the others to uploadOne and reads the states again for its answer. In the other
 * direction, fetch serves as the store's remote fetcher and saves downloads through the store's
 * put. Database errors on the upload side are thrown as AttachmentUploaderError, while fetch turns
 * its failures into false.
 */
#include "core/attachments/attachment_uploader.h"

#include "core/attachments/attachment_store.h"
#include "core/database/app_database.h"
#include "core/database/attachments_dao.h"

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Unwraps a result or throws, with `what` in front of the database message to show which step
// failed.
template <typename T>
T valueOr(Result<T> result, const char* what) {
  if (!result)
    throw AttachmentUploaderError(std::string(what) + ": " + result.error().message.toStdString());
  return std::move(*result);
}

void check(const Result<void>& result, const char* what) {
  if (!result)
    throw AttachmentUploaderError(std::string(what) + ": " + result.error().message.toStdString());
}

}  // namespace

AttachmentUploader::AttachmentUploader(AppDatabase& database, std::shared_ptr<AttachmentStore> store,
                                       std::shared_ptr<AttachmentApi> api, std::shared_ptr<const Clock> clock)
    : database_(database), store_(std::move(store)), api_(std::move(api)), clock_(std::move(clock)) {
  // The fetcher keeps only a guard of the uploader: a store that outlives it stops fetching.
  const LifetimeGuard alive = lifetime_.guard();
  // This lambda is not a coroutine, so its captures are read before anything suspends. The inner
  // one, which answers false, captures nothing and so leaves nothing dangling once the temporary
  // lambda is gone.
  store_->setRemoteFetcher([this, alive](QString workspaceId, QString hash) -> QCoro::Task<bool> {
    if (!alive)
      return [] -> QCoro::Task<bool> { co_return false; }();
    return fetch(std::move(workspaceId), std::move(hash));
  });
}

AttachmentUploader::~AttachmentUploader() {
  // Drops the callable that points at this object; later reads of the store find no fetcher.
  store_->setRemoteFetcher(nullptr);
}

QCoro::Task<QSet<QString>> AttachmentUploader::unconfirmed(QString workspaceId, QSet<QString> hashes) {
  auto reading = database_.attachmentsDao().unconfirmedAmong(std::move(workspaceId), std::move(hashes));
  Result<QSet<QString>> result = co_await reading;
  co_return valueOr(std::move(result), "unconfirmed attachments");
}

// An entry holds the time of the refusal. After a refusal at 10:00 the key rests until 10:30; from
// then on the lookup removes the entry and lets the upload go ahead.
bool AttachmentUploader::coolingDown(const QString& key) {
  const auto it = coolDown_.constFind(key);
  if (it == coolDown_.cend())
    return false;
  if (clock_->now().isBefore(it->add(std::chrono::duration_cast<Microseconds>(kCoolDown))))
    return true;
  coolDown_.remove(key);
  return false;
}

QCoro::Task<QSet<QString>> AttachmentUploader::ensureUploaded(QString workspaceId, QSet<QString> hashes) {
  const LifetimeGuard alive = lifetime_.guard();
  auto reading = unconfirmed(workspaceId, hashes);
  const QSet<QString> pending = co_await reading;
  if (!alive)
    throw OwnerGone();
  // Hashes without a row count as unconfirmed, so nothing pending means that each hash has a
  // confirmed row and the service need not be asked.
  if (pending.isEmpty())
    co_return QSet<QString>(hashes);

  QSet<QString> held;
  try {
    auto asking = api_->existing(workspaceId, pending);
    held = co_await asking;
  } catch (const AttachmentApiException& error) {
    if (alive)
      logger_.warning(u"Could not check attachments: "_s + error.text());
    // When the service cannot be asked, the hashes confirmed earlier are still reported. The
    // pending ones are left out with their state unchanged, so a later call asks about them again.
    co_return QSet<QString>(hashes).subtract(pending);
  }
  if (!alive)
    throw OwnerGone();
  for (const QString& hash : held) {
    // Only hashes that were asked about are marked, whatever else the answer contains.
    if (!pending.contains(hash))
      continue;
    auto marking =
        database_.attachmentsDao().setUploadState(workspaceId, hash, AttachmentUploadState::confirmed);
    check(co_await marking, "attachment state");
    if (!alive)
      throw OwnerGone();
  }
  for (const QString& hash : pending) {
    // A hash that is cooling down stays unconfirmed, so the final read keeps it out of the answer.
    if (held.contains(hash) || coolingDown(workspaceId + u'/' + hash))
      continue;
    auto uploading = uploadOne(workspaceId, hash);
    co_await uploading;
    if (!alive)
      throw OwnerGone();
  }
  // uploadOne does not throw on a service error, so the outcome is read back from the database. If
  // one of three uploads fails, two hashes are returned.
  auto rereading = unconfirmed(workspaceId, hashes);
  const QSet<QString> still = co_await rereading;
  co_return QSet<QString>(hashes).subtract(still);
}

QCoro::Task<void> AttachmentUploader::uploadOne(QString workspaceId, QString hash) {
  const LifetimeGuard alive = lifetime_.guard();
  AttachmentsDao& dao = database_.attachmentsDao();
  auto reading = dao.getRow(workspaceId, hash);
  const std::optional<AttachmentRow> row = valueOr(co_await reading, "attachment row");
  if (!alive)
    throw OwnerGone();
  // Without the original bytes there is nothing to send, and the state stays as it was.
  if (!row || !row->originalBytes)
    co_return;
  auto starting = dao.setUploadState(workspaceId, hash, AttachmentUploadState::uploading);
  check(co_await starting, "attachment state");
  if (!alive)
    throw OwnerGone();
  // C++ does not allow co_await inside a catch block, so the error is carried out of it and the
  // failed state is written below.
  std::optional<AttachmentApiException> failure;
  try {
    auto presigning = api_->presign(workspaceId, hash, row->originalMime, row->originalByteSize,
                                    row->displayMime, row->displayByteSize);
    const PresignedTargets targets = co_await presigning;
    auto sendingOriginal = api_->upload(targets.original, *row->originalBytes);
    co_await sendingOriginal;
    if (targets.display && row->displayBytes) {
      auto sendingDisplay = api_->upload(*targets.display, *row->displayBytes);
      co_await sendingDisplay;
    }
    // Confirmed last, once the uploads before it have completed without an exception.
    auto confirming = api_->confirm(workspaceId, hash, row->originalMime, row->originalByteSize,
                                    row->displayMime, row->displayByteSize, row->width, row->height);
    co_await confirming;
  } catch (const AttachmentApiException& error) {
    failure = error;
  }
  if (!alive)
    throw OwnerGone();
  if (failure) {
    // A transient failure gets no entry, so the next ensureUploaded may try again at once. The
    // entries live in memory only, so a new uploader starts without them.
    if (failure->failure() != AttachmentApiFailure::transient)
      coolDown_.insert(workspaceId + u'/' + hash, clock_->now());
    logger_.warning(u"Upload of "_s + hash + u" failed: "_s + failure->text());
    auto failing = dao.setUploadState(workspaceId, hash, AttachmentUploadState::failed);
    check(co_await failing, "attachment state");
    co_return;
  }
  auto confirmed = dao.setUploadState(workspaceId, hash, AttachmentUploadState::confirmed);
  check(co_await confirmed, "attachment state");
}

QCoro::Task<bool> AttachmentUploader::fetch(QString workspaceId, QString hash) {
  const LifetimeGuard alive = lifetime_.guard();
  try {
    auto downloading = api_->download(workspaceId, hash);
    QByteArray bytes = co_await downloading;
    if (!alive)
      co_return false;
    // The id is the hash of the original. Without this check, put would store wrong bytes under
    // their own hash, and the fetch would report success for an image that is still missing.
    if (AttachmentStore::computeHash(bytes) != hash) {
      logger_.warning(u"Discarded "_s + hash + u": downloaded bytes do not match it"_s);
      co_return false;
    }
    auto storing = store_->put(std::move(bytes), workspaceId);
    co_await storing;
    if (!alive)
      co_return false;
    // The bytes came from the service, so the row is marked confirmed and ensureUploaded does not
    // send them back.
    auto marking =
        database_.attachmentsDao().setUploadState(workspaceId, hash, AttachmentUploadState::confirmed);
    check(co_await marking, "attachment state");
    co_return true;
  } catch (...) {
    if (alive)
      logger_.warning(u"Fetch of "_s + hash + u" failed: "_s + describeException(std::current_exception()));
    co_return false;
  }
}

}  // namespace quelta
