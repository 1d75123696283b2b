/*
 * Stores images in the database under the SHA-256 of their original bytes and reads them back by
 * tier, with a download as the last resort. put hashes, looks for an existing row, and only then
 * derives the smaller copies and writes. bytes goes through readLocal, then fetch, then readLocal
 * again. The in-flight and failed downloads share one key, workspace and hash, and a coroutine
 * checks its lifetime guard after an await before it touches members again.
 */
#include "core/attachments/attachment_store.h"

#include "core/attachments/attachment_refs.h"
#include "core/attachments/image_ingest.h"
#include "core/database/app_database.h"

#include <QCryptographicHash>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Lists the tiers to try, from the requested one upward in size: display gives display, then
// original. A smaller tier never stands in for a larger one.
QList<AttachmentTier> tiersFrom(AttachmentTier tier) {
  switch (tier) {
    case AttachmentTier::thumb:
      return {AttachmentTier::thumb, AttachmentTier::display, AttachmentTier::original};
    case AttachmentTier::display:
      return {AttachmentTier::display, AttachmentTier::original};
    case AttachmentTier::original:
      break;
  }
  return {AttachmentTier::original};
}

}  // namespace

AttachmentStore::AttachmentStore(AppDatabase& database, std::shared_ptr<const Clock> clock)
    : database_(database), clock_(std::move(clock)) {}

AttachmentStore::~AttachmentStore() = default;

QString AttachmentStore::computeHash(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Not a coroutine itself: the current workspace is read at the call, so a switch while the image
// is being hashed does not move it to another workspace.
QCoro::Task<QString> AttachmentStore::put(QByteArray bytes) {
  return put(std::move(bytes), database_.currentWorkspaceId());
}

QCoro::Task<QString> AttachmentStore::put(QByteArray bytes, QString workspaceId) {
  const LifetimeGuard alive = lifetime_.guard();
  // Images are up to 25 MiB: hashing and decoding stay off the interface thread.
  QFuture<QString> hashing = QtConcurrent::run([bytes] { return computeHash(bytes); });
  const QString hash = co_await hashing;
  // The store may have gone while the worker hashed. database_ is a member, so it must not be read
  // before this check.
  if (!alive)
    throw AttachmentStoreError("the attachment store has closed");
  AttachmentsDao& dao = database_.attachmentsDao();
  auto checking = dao.exists(workspaceId, hash);
  const Result<bool> exists = co_await checking;
  if (!alive)
    throw AttachmentStoreError("the attachment store has closed");
  if (!exists)
    throw AttachmentStoreError(exists.error().message.toStdString());
  // The lookup is by workspace and hash, so a copy held by another workspace does not count and
  // the image is processed again for this one.
  if (*exists)
    co_return hash;

  QCoro::Task<ImageTiers> ingest = ImageIngest::processInBackground(bytes);
  const ImageTiers tiers = co_await ingest;
  if (!alive)
    throw AttachmentStoreError("the attachment store has closed");
  // Tiers that were not made stay empty in the row, and readLocal falls through to the next larger
  // one. A 1000x800 image exceeds the thumbnail limit of 400 but not the display limit of 2560, so
  // it has no display copy and a display read returns the original.
  AttachmentsCompanion row = AttachmentsCompanion::insert(
      workspaceId, hash, tiers.originalMime, tiers.bytes.size(), tiers.width, tiers.height,
      clock_->now().toUtc(), std::optional<QByteArray>(tiers.bytes), tiers.displayBytes, tiers.thumbBytes,
      tiers.displayMime,
      tiers.displayBytes ? std::optional<qint64>(tiers.displayBytes->size()) : std::optional<qint64>());
  auto writing = dao.put(std::move(row));
  const Result<void> written = co_await writing;
  if (!written)
    throw AttachmentStoreError(written.error().message.toStdString());
  co_return hash;
}

QCoro::Task<std::optional<QByteArray>> AttachmentStore::readLocal(QString workspaceId, QString hash,
                                                                  AttachmentTier tier) {
  const LifetimeGuard alive = lifetime_.guard();
  // One column at a time, smallest first: a thumbnail read must not load the original's bytes.
  for (const AttachmentTier candidate : tiersFrom(tier)) {
    auto reading = database_.attachmentsDao().readTier(workspaceId, hash, candidate);
    const Result<std::optional<AttachmentTierBytes>> stored = co_await reading;
    if (!alive)
      co_return std::nullopt;
    // A failed read ends the search instead of trying the next tier. The caller sees the same
    // empty result as for a missing image, so bytes still goes on to a fetch unless the read is
    // local only.
    if (!stored) {
      logger_.warning(u"Reading attachment "_s + hash + u" failed"_s, stored.error().message);
      co_return std::nullopt;
    }
    if (stored->has_value())
      co_return (*stored)->bytes;
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> AttachmentStore::bytes(QString hash, AttachmentTier tier,
                                                              bool localOnly,
                                                              std::optional<QString> workspaceId) {
  // Ids come from page content written elsewhere; only well-formed ones reach the database or a download.
  if (!AttachmentRefs::isAttachmentId(hash))
    co_return std::nullopt;
  const LifetimeGuard alive = lifetime_.guard();
  // Settled once, so that both local reads and the fetch use the same workspace even if the
  // current one changes in between.
  const QString workspace = workspaceId.value_or(database_.currentWorkspaceId());
  auto readingLocal = readLocal(workspace, hash, tier);
  std::optional<QByteArray> local = co_await readingLocal;
  if (local || localOnly || !alive)
    co_return local;
  auto fetching = fetch(workspace, hash);
  const bool fetched = co_await fetching;
  if (!fetched || !alive)
    co_return std::nullopt;
  // A fetch reports only success, not data, so the image is read from the database, with the same
  // fallback between tiers.
  auto readingAgain = readLocal(workspace, hash, tier);
  co_return co_await readingAgain;
}

QCoro::Task<std::optional<AttachmentRow>> AttachmentStore::metadata(QString hash, QString workspaceId) {
  if (!AttachmentRefs::isAttachmentId(hash))
    co_return std::nullopt;
  const LifetimeGuard alive = lifetime_.guard();
  auto reading = database_.attachmentsDao().getRow(workspaceId, hash);
  const Result<std::optional<AttachmentRow>> row = co_await reading;
  if (!alive)
    co_return std::nullopt;
  if (!row) {
    logger_.warning(u"Reading attachment "_s + hash + u" failed"_s, row.error().message);
    co_return std::nullopt;
  }
  co_return *row;
}

QCoro::Task<bool> AttachmentStore::fetch(QString workspaceId, QString hash) {
  const QString key = workspaceId + u'/' + hash;
  // A missing fetcher is not recorded as a failure, so reads made before one is set do not block a
  // later download. A recorded failure holds until forgetFetchFailures.
  if (!fetcher_ || failedFetches_.contains(key))
    co_return false;
  // Concurrent reads of one missing image share a single download.
  QFuture<bool> pending = fetchesInFlight_.value(key);
  if (!fetchesInFlight_.contains(key)) {
    auto promise = std::make_shared<QPromise<bool>>();
    pending = promise->future();
    promise->start();
    // Inserted before runFetch is called: a fetcher that finishes without suspending removes the
    // key during that call, and a later insert would leave a finished entry behind.
    fetchesInFlight_.insert(key, pending);
    // QCoro tasks start at the call and run on when their handle is dropped, so the download does
    // not depend on this variable.
    QCoro::Task<void> running = runFetch(key, workspaceId, hash, promise);
  }
  co_return co_await pending;
}

// Runs one download and settles the shared promise also after an exception or after the store has
// gone; otherwise the reads waiting on the future would never resume.
QCoro::Task<void> AttachmentStore::runFetch(QString key, QString workspaceId, QString hash,
                                            std::shared_ptr<QPromise<bool>> promise) {
  const LifetimeGuard alive = lifetime_.guard();
  bool fetched = false;
  try {
    // Called through a copy, because setRemoteFetcher may replace the member while the download is
    // still running.
    RemoteFetcher fetcher = fetcher_;
    QCoro::Task<bool> download = fetcher(workspaceId, hash);
    fetched = co_await download;
  } catch (...) {
    fetched = false;
  }
  if (alive) {
    if (!fetched)
      failedFetches_.insert(key);
    fetchesInFlight_.remove(key);
  }
  promise->addResult(fetched);
  promise->finish();
}

}  // namespace quelta
