/*
 * Talks to two servers: the workspace API, through the shared HTTP client, and object storage,
 * through a network manager of its own. API requests pass through one helper that turns HTTP
 * errors into classed exceptions and guarantees a JSON object to its callers. A presign answer
 * supplies the addresses and headers that an upload then sends to storage, while a download asks
 * the API for an address and fetches it in the same coroutine. Storage transfers run under two
 * timers, one for stalls and one for total time. Ids are checked while a request is being built,
 * so a bad one throws before anything is sent.
 */
#include "core/attachments/attachment_api.h"

#include "core/attachments/image_ingest.h"
#include "core/workspaces/workspace_wire.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <QCoroNetworkReply>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quelta {
namespace {

// Lets a unique_ptr own a reply but leaves the deletion to the event loop, because the coroutine
// may end while one of the reply's own signals is still on the stack.
struct DeleteLater {
  void operator()(QObject* object) const { object->deleteLater(); }
};

// A missing status becomes 0 and so lands in the default, as do codes such as 404 or 500. Only API
// answers are classed here; storage answers follow a different rule at the end of transfer().
AttachmentApiFailure classOfStatus(std::optional<int> status) {
  switch (status.value_or(0)) {
    case 400:
    case 403:
    case 413:
    case 429:
    case 507:
      return AttachmentApiFailure::refused;
    case 503:
      return AttachmentApiFailure::unavailable;
    default:
      return AttachmentApiFailure::transient;
  }
}

std::string utf8(const QString& text) {
  return text.toStdString();
}

// A non-object, a missing key and a value of another type all give nullopt, so callers need just
// one check.
std::optional<QString> textMember(const nlohmann::json& object, const char* key) {
  if (!object.is_object())
    return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// An absent or non-object target gives nullopt and the caller decides whether that matters, but a
// target that is present without a url throws.
std::optional<PresignedUpload> targetOf(const nlohmann::json& answer, const char* key) {
  const auto it = answer.find(key);
  if (it == answer.end() || !it->is_object())
    return std::nullopt;
  const auto url = textMember(*it, "url");
  if (!url)
    throw AttachmentApiException(AttachmentApiFailure::transient, u"presign answer without a url"_s);
  PresignedUpload target{*url, {}};
  const auto headers = it->find("headers");
  if (headers != it->end() && headers->is_object()) {
    for (const auto& [name, value] : headers->items()) {
      // Header values that are not strings are skipped, not converted.
      if (value.is_string())
        target.headers.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
  }
  return target;
}

// The address as a log may show it: never its query, which holds the storage signature.
QString withoutQuery(const QUrl& url) {
  return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

}  // namespace

QString attachmentApiFailureName(AttachmentApiFailure failure) {
  switch (failure) {
    case AttachmentApiFailure::unavailable:
      return u"unavailable"_s;
    case AttachmentApiFailure::refused:
      return u"refused"_s;
    case AttachmentApiFailure::transient:
      break;
  }
  // Reached by `transient` and by a value outside the enum, so the function returns a name in
  // either case.
  return u"transient"_s;
}

// The initialiser of what_ calls text(), which reads the other two members, so what_ must stay
// declared last. Storing the bytes lets what() hand out a pointer that lives as long as the
// exception.
AttachmentApiException::AttachmentApiException(AttachmentApiFailure failure, std::optional<QString> message)
    : failure_(failure), message_(std::move(message)), what_(text().toUtf8()) {}

QString AttachmentApiException::text() const {
  return u"AttachmentApiException("_s + attachmentApiFailureName(failure_) + u", "_s +
         message_.value_or(u"null"_s) + u')';
}

AttachmentApi::AttachmentApi(std::shared_ptr<HttpClient> api, StorageTimeouts storageTimeouts)
    : api_(std::move(api)),
      storageTimeouts_(storageTimeouts),
      storage_(std::make_shared<QNetworkAccessManager>()) {
  // A redirect is not followed, so the target's headers go to no other address; a 302 reaches
  // transfer() as a plain status and fails there as transient.
  storage_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

AttachmentApi::~AttachmentApi() = default;

bool AttachmentApi::isAttachmentId(const QString& text) {
  static const QRegularExpression pattern(u"^[0-9a-f]{64}$"_s);
  return pattern.match(text).hasMatch();
}

QString AttachmentApi::basePath(const QString& workspaceId) const {
  try {
    return u"/workspaces/"_s + workspace_wire::pathSegment(workspaceId) + u"/attachments"_s;
  } catch (const std::invalid_argument&) {
    // Turns the path helper's exception into this client's own type, so callers meet a bad
    // workspace id as a refused failure.
    throw AttachmentApiException(AttachmentApiFailure::refused, u"not a workspace id"_s);
  }
}

namespace {
// Returns its argument so that the check can sit inside the expression that builds a body or an
// address.
QString checkedHash(const QString& hash) {
  if (!AttachmentApi::isAttachmentId(hash))
    throw AttachmentApiException(AttachmentApiFailure::refused, u"not an attachment id"_s);
  return hash;
}
}  // namespace

QCoro::Task<nlohmann::json> AttachmentApi::call(ApiRequest request) {
  ApiResponse response;
  std::optional<AttachmentApiException> failure;
  try {
    auto sending = api_->send(std::move(request));
    response = co_await sending;
  } catch (const HttpError& error) {
    // Without a response there is no status, so a connection failure is classed transient, whereas
    // an answer of 413 is classed refused. Exceptions other than HttpError pass through unchanged.
    failure.emplace(
        classOfStatus(error.response() ? std::optional<int>(error.response()->status) : std::nullopt),
        error.text());
  }
  if (failure)
    throw *failure;
  // Callers use find() on the result without checking its type. The rule also binds confirm(),
  // which ignores the content but still fails if the answer is not an object.
  if (!response.data.is_object())
    throw AttachmentApiException(AttachmentApiFailure::transient, u"the answer has no JSON body"_s);
  co_return response.data;
}

QCoro::Task<QSet<QString>> AttachmentApi::existing(QString workspaceId, QSet<QString> hashes) {
  QSet<QString> held;
  // Nothing to ask about, so no request is made.
  if (hashes.isEmpty())
    co_return held;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // One malformed hash throws here and fails the whole query, not just its own entry.
  for (const QString& hash : hashes)
    list.push_back(utf8(checkedHash(hash)));
  ApiRequest request{
      "POST", basePath(workspaceId) + u"/check"_s, {}, nlohmann::ordered_json{{"hashes", list}}, {}, {}};
  auto calling = call(std::move(request));
  const nlohmann::json answer = co_await calling;
  // An answer without an "existing" array yields an empty set, which reads as none of the hashes
  // being held.
  const auto found = answer.find("existing");
  if (found != answer.end() && found->is_array()) {
    for (const auto& hash : *found) {
      if (hash.is_string())
        held.insert(QString::fromStdString(hash.get<std::string>()));
    }
  }
  co_return held;
}

QCoro::Task<PresignedTargets> AttachmentApi::presign(QString workspaceId, QString hash, QString originalMime,
                                                     qint64 originalByteSize,
                                                     std::optional<QString> displayMime,
                                                     std::optional<qint64> displayByteSize) {
  nlohmann::ordered_json body{{"hash", utf8(checkedHash(hash))},
                              {"originalMime", utf8(originalMime)},
                              {"originalByteSize", originalByteSize}};
  // The display tier is announced only when both its type and its size are known; one without the
  // other is left out. confirm() differs and sends each on its own.
  if (displayMime && displayByteSize) {
    body["displayMime"] = utf8(*displayMime);
    body["displayByteSize"] = *displayByteSize;
  }
  ApiRequest request{"POST", basePath(workspaceId), {}, std::move(body), {}, {}};
  auto calling = call(std::move(request));
  const nlohmann::json answer = co_await calling;
  std::optional<PresignedUpload> original = targetOf(answer, "original");
  if (!original)
    throw AttachmentApiException(AttachmentApiFailure::transient,
                                 u"presign answer without an original target"_s);
  // The display target may be absent, and then stays nullopt.
  co_return PresignedTargets{std::move(*original), targetOf(answer, "display")};
}

QCoro::Task<void> AttachmentApi::upload(PresignedUpload target, QByteArray bytes) {
  // The final `true` lets a 412 (precondition failed) from storage count as a finished upload.
  auto sending = transfer("PUT", target.url, target.headers, std::move(bytes), true);
  co_await sending;
}

QCoro::Task<void> AttachmentApi::confirm(QString workspaceId, QString hash, QString originalMime,
                                         qint64 originalByteSize, std::optional<QString> displayMime,
                                         std::optional<qint64> displayByteSize, qint64 width, qint64 height) {
  nlohmann::ordered_json body{{"originalMime", utf8(originalMime)}, {"originalByteSize", originalByteSize}};
  if (displayMime)
    body["displayMime"] = utf8(*displayMime);
  if (displayByteSize)
    body["displayByteSize"] = *displayByteSize;
  body["width"] = width;
  body["height"] = height;
  ApiRequest request{
      "POST", basePath(workspaceId) + u'/' + checkedHash(hash) + u"/confirm"_s, {}, std::move(body), {}, {}};
  auto calling = call(std::move(request));
  co_await calling;
}

QCoro::Task<QByteArray> AttachmentApi::download(QString workspaceId, QString hash) {
  // Taken before the first await, since this client may be destroyed while the coroutine is
  // suspended; transfer() below needs its members.
  const LifetimeGuard alive = lifetime_.guard();
  ApiRequest request{"GET", basePath(workspaceId) + u'/' + checkedHash(hash), {}, std::nullopt, {}, {}};
  request.query.addQueryItem(u"tier"_s, u"original"_s);
  auto calling = call(std::move(request));
  const nlohmann::json answer = co_await calling;
  // The second step runs on this client's storage connection, which went with it.
  if (!alive)
    throw AttachmentApiException(AttachmentApiFailure::transient, u"download cancelled"_s);
  const std::optional<QString> url = textMember(answer, "url");
  if (!url)
    throw AttachmentApiException(AttachmentApiFailure::transient, u"download answer without a url"_s);
  auto fetching = transfer("GET", *url, {}, {}, false);
  QByteArray bytes = co_await fetching;
  co_return bytes;
}

QCoro::Task<QByteArray> AttachmentApi::transfer(QByteArray method, QString address,
                                                QHash<QString, QString> headers, QByteArray body,
                                                bool preconditionIsSuccess) {
  const QUrl url(address);
  const QString shown = QString::fromLatin1(method) + u' ' + withoutQuery(url);
  if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
    throw AttachmentApiException(AttachmentApiFailure::transient, shown + u": not a storage address"_s);

  QNetworkRequest outgoing(url);
  // The target's headers go as they are, and nothing else of ours: no token, no device id.
  for (auto it = headers.cbegin(); it != headers.cend(); ++it)
    outgoing.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

  const LifetimeGuard alive = lifetime_.guard();
  // These local copies mean that nothing after the await reads a member. Holding the manager also
  // keeps the running reply alive if the client is destroyed meanwhile.
  const std::shared_ptr<QNetworkAccessManager> manager = storage_;
  const StorageTimeouts timeouts = storageTimeouts_;
  const std::unique_ptr<QNetworkReply, DeleteLater> reply(manager->sendCustomRequest(outgoing, method, body));
  QTimer watchdog;
  watchdog.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&watchdog, &QTimer::timeout, reply.get(), [&] {
    // Set before abort(), because aborting finishes the reply and the flag is what later tells a
    // stall from a network error.
    timedOut = true;
    reply->abort();
  });
  // However steadily a slow transfer progresses, it ends by a deadline that grows with the object.
  QElapsedTimer started;
  started.start();
  QTimer deadline;
  deadline.setSingleShot(true);
  bool overran = false;
  QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&] {
    overran = true;
    reply->abort();
  });
  qint64 objectBytes = body.size();
  // Allows the base time plus the object's size at the slowest rate. With the defaults, a
  // 3,276,800-byte body gets 120,000 + 100,000 = 220,000 ms.
  const auto extendDeadline = [&](qint64 bytes) {
    // A report that shows no larger size leaves the running timer alone. The first call passes
    // because the timer has not been started yet.
    if (bytes <= objectBytes && deadline.isActive())
      return;
    objectBytes = std::max(objectBytes, bytes);
    const qint64 allowed = qint64(timeouts.total.count()) +
                           objectBytes * 1000 / std::max<qint64>(timeouts.slowestBytesPerSecond, 1);
    // Time already spent is subtracted, so the limit counts from the start of the transfer:
    // 220,000 ms allowed, set after 5,000 ms, leaves 215,000. The floor of 0 avoids a negative
    // interval.
    deadline.start(std::chrono::milliseconds(std::max<qint64>(allowed - started.elapsed(), 0)));
  };
  extendDeadline(objectBytes);
  // Each sign of life restarts the watchdog with the transfer limit, which replaces the connect
  // limit it was first started with.
  const auto progressed = [&] { watchdog.start(timeouts.transfer); };
  QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &watchdog, progressed);
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &watchdog,
                   [&](qint64 received, qint64 total) {
                     progressed();
                     // No attachment is larger: an announced size beyond it buys no more time.
                     extendDeadline(std::min(std::max(received, total), ImageIngest::kMaxBytes));
                   });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watchdog, progressed);
  watchdog.start(timeouts.connect);
  co_await reply.get();
  watchdog.stop();
  deadline.stop();
  // Keeps a later signal of the reply from starting the stopped watchdog again.
  QObject::disconnect(reply.get(), nullptr, &watchdog, nullptr);
  if (!alive)
    throw AttachmentApiException(AttachmentApiFailure::transient, shown + u": cancelled"_s);
  // Both flags are tested before the status, since a download aborted halfway may already carry a
  // 200.
  if (timedOut)
    throw AttachmentApiException(AttachmentApiFailure::transient, shown + u": no progress in time"_s);
  if (overran)
    throw AttachmentApiException(AttachmentApiFailure::transient, shown + u": not finished in time"_s);
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // No status attribute means that no HTTP answer arrived at all.
  if (!statusAttribute.isValid())
    throw AttachmentApiException(AttachmentApiFailure::transient, shown + u": network error"_s);
  const int status = statusAttribute.toInt();
  if ((status >= 200 && status <= 299) || (preconditionIsSuccess && status == 412))
    co_return reply->readAll();
  // Only 429 is refused here; a 403 from storage stays transient, unlike a 403 from the API. The
  // message holds the method, the address without its query, and the status.
  throw AttachmentApiException(
      status == 429 ? AttachmentApiFailure::refused : AttachmentApiFailure::transient,
      shown + u" ["_s + QString::number(status) + u']');
}

}  // namespace quelta
