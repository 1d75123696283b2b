/*
 * Fetches the attachment files that a peer's pages name and this device lacks, and serves the
 * peer's own requests. requestMissing compares the ids in a received data set with those held and
 * sends "attach_want"; handleWant answers such a message with the file cut into "attach_data"
 * chunks; handleData gathers chunks in incoming_ until a file is complete, checks its hash and
 * stores it. Transfers are keyed by the peer's workspace id and the hash, while storing uses the
 * local workspace id. This object may go away during any co_await, so members are touched
 * afterwards only once the lifetime guard has been checked.
 */
#include "core/sync/lan/lan_attachment_transfer.h"

#include "core/attachments/attachment_refs.h"
#include "core/attachments/attachment_store.h"
#include "core/database/attachments_dao.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quelta {
namespace {

// On a value that is not an object, find gives end(), so a message of the wrong shape reads as
// none.
std::optional<QString> textOf(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> integerOf(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end())
    return std::nullopt;
  if (it->is_number_integer())
    return it->get<qint64>();
  // A whole number may arrive as 3.0, which gives 3; a fraction is cut, so 2.7 gives 2. The range
  // keeps the conversion defined, and NaN fails both comparisons.
  if (it->is_number_float()) {
    const double value = it->get<double>();
    if (value >= -1e15 && value <= 1e15)
      return qint64(value);
  }
  return std::nullopt;
}

// Each workspace's knowledge contents that are not deleted, workspaces in data-set order.
std::vector<std::pair<QString, QStringList>> knowledgeByWorkspace(const nlohmann::json& dataSet) {
  std::vector<std::pair<QString, QStringList>> out;
  const auto ws = dataSet.find("ws");
  if (ws == dataSet.end() || !ws->is_object())
    return out;
  for (const auto& [workspaceId, workspace] : ws->items()) {
    if (!workspace.is_object())
      continue;
    const auto knowledge = workspace.find("knowledge");
    if (knowledge == workspace.end() || !knowledge->is_array())
      continue;
    QStringList contents;
    for (const auto& row : *knowledge) {
      if (!row.is_object())
        continue;
      const auto content = row.find("content");
      const auto deleted = row.find("is_deleted");
      if (content == row.end() || !content->is_string())
        continue;
      // A row counts as deleted only when the field is the boolean true; a missing field or
      // another type leaves it in.
      if (deleted != row.end() && deleted->is_boolean() && deleted->get<bool>())
        continue;
      contents.append(QString::fromStdString(content->get<std::string>()));
    }
    out.emplace_back(QString::fromStdString(workspaceId), contents);
  }
  return out;
}

// The attachments each workspace's pages name, workspaces in data-set order; in each, every page's ids in
// order, each id once. Workspaces that name none are left out.
std::vector<std::pair<QString, QStringList>> referencedByWorkspace(const nlohmann::json& dataSet) {
  std::vector<std::pair<QString, QStringList>> out;
  for (const auto& [workspaceId, contents] : knowledgeByWorkspace(dataSet)) {
    QStringList referenced;
    for (const QString& content : contents) {
      // Ids are sorted within a page and then added at their first mention: pages naming {b, a}
      // and {c, a} give a, b, c.
      QStringList hashes = AttachmentRefs::inContent(content).values();
      std::sort(hashes.begin(), hashes.end());
      for (const QString& hash : hashes)
        if (!referenced.contains(hash))
          referenced.append(hash);
    }
    if (!referenced.isEmpty())
      out.emplace_back(workspaceId, std::move(referenced));
  }
  return out;
}

}  // namespace

LanAttachmentTransfer::LanAttachmentTransfer(AttachmentStore& store, AttachmentsDao& attachments, Send send,
                                             std::function<QSet<QString>()> provisionalWorkspaceIds,
                                             Limits limits, std::shared_ptr<const Clock> clock, Place place)
    : store_(store),
      attachments_(attachments),
      send_(std::move(send)),
      provisional_(std::move(provisionalWorkspaceIds)),
      limits_(limits),
      clock_(std::move(clock)),
      place_(std::move(place)) {}

// Without a place_ function the peer's id serves as the local one. Where place_ gives none, both
// callers leave that workspace's attachments alone.
QCoro::Task<std::optional<QString>> LanAttachmentTransfer::localWorkspace(QString peerWorkspaceId) {
  if (!place_)
    co_return peerWorkspaceId;
  auto placing = place_(std::move(peerWorkspaceId));
  co_return co_await placing;
}

// The sum is taken afresh from the transfers, so erasing one needs no other bookkeeping.
qsizetype LanAttachmentTransfer::buffered() const {
  qsizetype sum = 0;
  for (const auto& entry : incoming_)
    sum += entry.second.received;
  return sum;
}

// The iterator is good only until the next insertion or erasure in incoming_, which is a vector,
// and no longer than the next co_await, where another call may change it.
std::vector<LanAttachmentTransfer::Entry>::iterator LanAttachmentTransfer::find(const QString& key) {
  return std::find_if(incoming_.begin(), incoming_.end(), [&](const Entry& e) { return e.first == key; });
}

void LanAttachmentTransfer::drop(const QString& key) {
  const auto it = find(key);
  if (it != incoming_.end())
    incoming_.erase(it);
}

// Makes room by dropping the transfer whose last chunk is oldest, never the one under `keep`. It
// gives false when there is no other, which is what ends the budget loop in handleData.
bool LanAttachmentTransfer::evictStalest(const QString& keep) {
  auto stalest = incoming_.end();
  for (auto it = incoming_.begin(); it != incoming_.end(); ++it) {
    if (it->first == keep)
      continue;
    if (stalest == incoming_.end() || it->second.lastChunkAt < stalest->second.lastChunkAt)
      stalest = it;
  }
  if (stalest == incoming_.end())
    return false;
  incoming_.erase(stalest);
  return true;
}

QCoro::Task<void> LanAttachmentTransfer::requestMissing(QString connectionId, nlohmann::json dataSet) {
  const LifetimeGuard guard = lifetime_.guard();
  const DateTime stalledBefore =
      clock_->now().add(-std::chrono::duration_cast<Microseconds>(limits_.stallTime));
  // Stalled transfers go first, because a file with a transfer in incoming_ is not asked for
  // below; once dropped, it can be requested again.
  std::erase_if(incoming_, [&](const Entry& e) { return e.second.lastChunkAt < stalledBefore; });

  // Every page's content is parsed for the ids it names: on the pool, as the page's rows were read, and the
  // data set is freed there too.
  using Referenced = std::vector<std::pair<QString, QStringList>>;
  // A pointer: the future hands out copies of its result.
  QFuture<std::shared_ptr<Referenced>> reading = QtConcurrent::run([dataSet = std::move(dataSet)]() mutable {
    auto referenced = std::make_shared<Referenced>(referencedByWorkspace(dataSet));
    dataSet = nlohmann::json();
    return referenced;
  });
  const std::shared_ptr<Referenced> referencedByPeer = co_await reading;
  if (!guard)
    co_return;

  for (const auto& [workspaceId, referenced] : *referencedByPeer) {
    auto placing = localWorkspace(workspaceId);
    const std::optional<QString> local = co_await placing;
    if (!guard)
      co_return;
    if (!local)
      continue;
    auto holding = attachments_.hashesIn(*local);
    const auto held = co_await holding;
    if (!guard)
      co_return;
    // A failed listing costs this workspace alone; the others are still asked for.
    if (!held) {
      log_.warning(QStringLiteral("Could not list attachments of ") + workspaceId, held.error().message);
      continue;
    }
    // Held files are looked up in the local workspace, running transfers under the peer's id, as
    // handleData builds its keys from the peer's messages. The request carries the peer's id too,
    // since the peer looks the files up by it.
    nlohmann::ordered_json wanted = nlohmann::ordered_json::array();
    for (const QString& hash : referenced)
      if (!held->contains(hash) && find(workspaceId + QLatin1Char('/') + hash) == incoming_.end())
        wanted.push_back(hash.toStdString());
    if (wanted.empty())
      continue;
    nlohmann::ordered_json want{{"w", workspaceId.toStdString()}, {"h", std::move(wanted)}};
    auto sending = send_(connectionId, QStringLiteral("attach_want"), want.dump());
    co_await sending;
    if (!guard)
      co_return;
  }
}

QCoro::Task<void> LanAttachmentTransfer::handleWant(QString connectionId, nlohmann::json data) {
  const LifetimeGuard guard = lifetime_.guard();
  const std::optional<QString> workspaceId = textOf(data, "w");
  const auto hashes = data.find("h");
  if (!workspaceId || hashes == data.end() || !hashes->is_array())
    co_return;
  // The id is compared as the peer sent it, and one match refuses the whole request without an
  // answer.
  if (provisional_ && provisional_().contains(*workspaceId))
    co_return;
  QStringList wanted;
  for (const auto& hash : *hashes)
    if (hash.is_string())
      wanted.append(QString::fromStdString(hash.get<std::string>()));
  for (const QString& hash : wanted) {
    auto reading = store_.bytes(hash, AttachmentTier::original, true, *workspaceId);
    const std::optional<QByteArray> bytes = co_await reading;
    if (!guard)
      co_return;
    // A file that is absent or empty is passed over silently; an empty one would come to zero
    // chunks anyway.
    if (!bytes || bytes->isEmpty())
      continue;
    // Rounded up: with chunks of 100 bytes, a file of 250 gives (250 + 99) / 100 = 3 chunks, of
    // 100, 100 and 50 bytes.
    const qsizetype n = (bytes->size() + limits_.chunkBytes - 1) / limits_.chunkBytes;
    for (qsizetype i = 0; i < n; ++i) {
      const QByteArray chunk = bytes->mid(i * limits_.chunkBytes, limits_.chunkBytes);
      nlohmann::ordered_json message{{"w", workspaceId->toStdString()},
                                     {"h", hash.toStdString()},
                                     {"i", i},
                                     {"n", n},
                                     {"b", chunk.toBase64().toStdString()}};
      // Each send is awaited before the next chunk is encoded, so one file and one encoded chunk
      // are held here at a time.
      auto sending = send_(connectionId, QStringLiteral("attach_data"), message.dump());
      co_await sending;
      if (!guard)
        co_return;
    }
  }
}

QCoro::Task<void> LanAttachmentTransfer::handleData(nlohmann::json data) {
  const LifetimeGuard guard = lifetime_.guard();
  const std::optional<QString> workspaceId = textOf(data, "w");
  const std::optional<QString> hash = textOf(data, "h");
  const std::optional<qint64> index = integerOf(data, "i");
  const std::optional<qint64> count = integerOf(data, "n");
  const auto text = data.find("b");
  // These checks come before anything is allocated for the transfer: the count bounds the slots
  // made for it, the index must fall within them, and the text's length is limited before it is
  // decoded.
  if (!workspaceId || !hash || !index || !count || *count < 1 || *count > limits_.maxChunks || *index < 0 ||
      *index >= *count || text == data.end() || !text->is_string() ||
      qsizetype(text->get_ref<const std::string&>().size()) > limits_.maxChunkText)
    co_return;
  const QString key = *workspaceId + QLatin1Char('/') + *hash;
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text->get<std::string>()),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // A chunk that does not decode or is too large ends the whole transfer, so that its key does not
  // keep a later requestMissing from asking again.
  if (!decoded || decoded.decoded.size() > limits_.chunkBytes) {
    drop(key);
    co_return;
  }
  QByteArray chunk = decoded.decoded;

  auto placing = localWorkspace(*workspaceId);
  const std::optional<QString> local = co_await placing;
  if (!guard || !local)
    co_return;
  // The store is asked only while no transfer is under way, and a file already held is not
  // gathered again.
  if (find(key) == incoming_.end()) {
    auto looking = store_.metadata(*hash, *local);
    const auto held = co_await looking;
    if (!guard)
      co_return;
    if (held)
      co_return;
  }
  // Looked up anew, because another chunk's call may have begun or ended this transfer during the
  // waits above.
  auto entry = find(key);
  // The first chunk fixed the number of slots. A different count would let the index run past
  // them, so the transfer is dropped together with this chunk.
  if (entry != incoming_.end() && qsizetype(entry->second.chunks.size()) != *count) {
    incoming_.erase(entry);
    co_return;
  }
  // A chunk that comes twice replaces the earlier one and counts only by the difference: 60 bytes
  // over 100 give a growth of -40.
  const qsizetype before =
      entry == incoming_.end() || !entry->second.chunks[*index] ? 0 : entry->second.chunks[*index]->size();
  const qsizetype growth = chunk.size() - before;
  if (entry != incoming_.end() && entry->second.received + growth > limits_.maxFileBytes) {
    incoming_.erase(entry);
    co_return;
  }
  if (entry == incoming_.end() && int(incoming_.size()) >= limits_.maxTransfers)
    evictStalest(key);
  // Other transfers are dropped, stalest first, until the chunk fits: with a budget of 100, 90
  // buffered and a growth of 20, dropping one of 30 leaves 60 + 20 = 80.
  while (buffered() + growth > limits_.receiveBudget && evictStalest(key)) {
  }
  if (buffered() + growth > limits_.receiveBudget) {
    log_.warning(QStringLiteral("Ignoring ") + *hash +
                 QStringLiteral(": larger than the whole receive budget"));
    drop(key);
    co_return;
  }
  // The evictions may have moved the elements of incoming_, so the earlier iterator cannot be used
  // any more.
  entry = find(key);
  if (entry == incoming_.end()) {
    incoming_.emplace_back(key,
                           Incoming{std::vector<std::optional<QByteArray>>(size_t(*count)), clock_->now()});
    entry = std::prev(incoming_.end());
  }
  Incoming& incoming = entry->second;
  incoming.chunks[size_t(*index)] = std::move(chunk);
  // `received` stays equal to the sizes of the chunks present; buffered() and the limits above
  // rely on it.
  incoming.received += growth;
  incoming.lastChunkAt = clock_->now();
  // Completion means that no slot is empty, so chunks may come in any order and more than once.
  if (std::any_of(incoming.chunks.begin(), incoming.chunks.end(), [](const auto& c) { return !c; }))
    co_return;

  QByteArray whole;
  whole.reserve(incoming.received);
  for (const auto& c : incoming.chunks)
    whole.append(*c);
  // The transfer is erased before the check and the store, so its room is free and neither failure
  // leaves an entry that would block a new request. `incoming` refers to nothing from here on.
  incoming_.erase(entry);
  // The hash covers the joined file, so a wrong chunk shows up here, whichever it was.
  if (AttachmentStore::computeHash(whole) != *hash) {
    log_.warning(QStringLiteral("Discarded ") + *hash + QStringLiteral(": peer bytes do not match the hash"));
    co_return;
  }
  try {
    auto storing = store_.put(whole, *local);
    co_await storing;
  } catch (const std::exception& error) {
    // A failed store is logged and goes no further. The log is a member, hence the guard.
    if (guard)
      log_.warning(QStringLiteral("Could not store ") + *hash + QStringLiteral(" from peer: ") +
                   QString::fromUtf8(error.what()));
  }
}

}  // namespace quelta
