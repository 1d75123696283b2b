/*
 * Builds two route tables: one where workspace members ask for, confirm and look up attachments,
 * and one that stores and serves the raw bytes. An upload first registers a record and gets signed
 * PUT addresses, then the client sends bytes to those addresses, then confirm compares the stored
 * original with its id. The tables meet only in the shared store, where records are keyed by
 * workspace and hash, and bytes by workspace, hash and tier. Until confirm has succeeded, the
 * check and download routes treat the record as absent.
 */
#include "attachment_routes.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace quelta::cloud {
namespace {

// Lower case only, because confirm compares the id as text with the output of toHex(), which
// writes lower-case digits.
bool isHash(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
  return pattern.match(text).hasMatch();
}

// Filled once, on the first call, and kept for the life of the process, so addresses signed before
// a restart no longer verify after it. The 8 quint32 values fill exactly the 32 bytes.
QByteArray signingKey() {
  static const QByteArray key = [] {
    QByteArray bytes(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
    return bytes;
  }();
  return key;
}

// The method is part of the signed text, so an address handed out for GET gives a different
// signature from one for PUT. The hex result needs no escaping in a query.
QString signatureOf(const QByteArray& method, const QString& objectKey) {
  return QString::fromLatin1(QMessageAuthenticationCode::hash(method + ' ' + objectKey.toUtf8(), signingKey(),
                                                              QCryptographicHash::Sha256)
                                 .toHex());
}

// An address of object storage on this server, valid for one method and one object.
std::string presignedUrl(const Call& call, const QByteArray& method, const QString& workspaceId,
                         const QString& hash, const QString& tier) {
  // The signature covers the plain key, while the path below carries the workspace id
  // percent-encoded. The storage routes rebuild this key from their path parameters, so both sides
  // must join the same three parts in the same order.
  const QString objectKey = workspaceId + QLatin1Char('/') + hash + QLatin1Char('/') + tier;
  const QString path = QStringLiteral("/storage/") +
                       QString::fromLatin1(QUrl::toPercentEncoding(workspaceId)) + QLatin1Char('/') + hash +
                       QLatin1Char('/') + tier;
  // The Host header of the request is reused so that the client returns to the address and port it
  // already reached; the port is chosen by the system at start.
  return (QStringLiteral("http://") + QString::fromLatin1(call.header("host")) + path +
          QStringLiteral("?signature=") + signatureOf(method, objectKey))
      .toStdString();
}

// The client is told which headers to send with its PUT. A mime that is not a string yields an
// empty headers object, not a null one.
Json uploadTarget(const Call& call, const QString& workspaceId, const QString& hash, const QString& tier,
                  const Json& mime) {
  Json headers = Json::object();
  if (mime.is_string())
    headers["Content-Type"] = mime;
  return {{"url", presignedUrl(call, "PUT", workspaceId, hash, tier)}, {"headers", headers}};
}

// Names the record, not the bytes: the keys in store.objects have a further "/original" or
// "/display" at the end.
QString attachmentKey(const QString& workspaceId, const QString& hash) {
  return workspaceId + QLatin1Char('/') + hash;
}

}  // namespace

// The handlers keep a reference to the store, so it must outlive the returned tables.
QList<RouteTable> attachmentRoutes(MemoryStore& store) {
  RouteTable api(QStringLiteral("/api/v1/workspaces/:workspace/attachments"));
  // Every handler first checks the caller's membership and the hash in the path.
  auto member = [&store](auto body) {
    // The body is captured by value because the handler runs long after member() has returned.
    return [&store, body](Call& call) {
      const QString workspaceId = call.params.value(QStringLiteral("workspace"));
      // isMember is a callback that may be unset; in that case everyone is refused.
      if (!store.isMember || !store.isMember(call.userId, workspaceId))
        return Reply::error(403, QStringLiteral("Not a member of this workspace"));
      // Applies only to routes with ":hash" in their path. The presign route takes its hash from
      // the body and checks it itself.
      if (call.params.contains(QStringLiteral("hash")) && !isHash(call.params.value(QStringLiteral("hash"))))
        return Reply::error(400, QStringLiteral("Not an attachment id"));
      return body(call, workspaceId);
    };
  };

  api.addForUser("POST", QStringLiteral("/check"), member([&store](Call& call, const QString& workspaceId) {
                   Json existing = Json::array();
                   // An object without "hashes" counts as an empty list and gets an empty answer,
                   // while a body that is no object becomes null and fails the list check with
                   // 400.
                   const Json hashes =
                       call.json.is_object() ? call.json.value("hashes", Json::array()) : Json();
                   if (!hashes.is_array())
                     return Reply::error(400, QStringLiteral("\"hashes\" must be a list"));
                   for (const Json& hash : hashes) {
                     if (!hash.is_string())
                       continue;
                     const QString text = QString::fromStdString(hash.get<std::string>());
                     const auto it = store.attachments.constFind(attachmentKey(workspaceId, text));
                     // A record that was presigned but not confirmed is left out, so the client
                     // knows it still has to upload.
                     if (it != store.attachments.cend() && it->confirmed)
                       existing.push_back(hash);
                   }
                   return Reply{200, Json{{"existing", existing}}};
                 }));

  api.addForUser(
      "POST", QString(), member([&store](Call& call, const QString& workspaceId) {
        const auto hash = call.text("hash");
        if (!hash || !isHash(*hash) || !call.json.contains("originalMime") ||
            !call.json["originalByteSize"].is_number_integer())
          return Reply::error(400, QStringLiteral("\"hash\", \"originalMime\" and size are required"));
        // Creates the record on first use. Asking again for the same hash replaces the meta but
        // leaves the confirmed flag as it was.
        StoredAttachment& record = store.attachments[attachmentKey(workspaceId, *hash)];
        record.meta = call.json;
        Json answer{{"original", uploadTarget(call, workspaceId, *hash, QStringLiteral("original"),
                                              call.json["originalMime"])}};
        // The display tier is optional; without "displayMime" the answer holds only the original's
        // target.
        if (call.json.contains("displayMime")) {
          answer["display"] =
              uploadTarget(call, workspaceId, *hash, QStringLiteral("display"), call.json["displayMime"]);
        }
        return Reply{200, answer};
      }));

  api.addForUser(
      "POST", QStringLiteral("/:hash/confirm"), member([&store](Call& call, const QString& workspaceId) {
        const QString hash = call.params.value(QStringLiteral("hash"));
        const auto it = store.attachments.find(attachmentKey(workspaceId, hash));
        const QByteArray original =
            store.objects.value(workspaceId + QLatin1Char('/') + hash + QStringLiteral("/original"));
        // The bytes must be there and be the image the id names.
        if (it == store.attachments.end() ||
            QString::fromLatin1(QCryptographicHash::hash(original, QCryptographicHash::Sha256).toHex()) !=
                hash)
          return Reply::error(409, QStringLiteral("The upload is missing or does not match its id"));
        // From here on /check lists the attachment and the download route hands out addresses for
        // it.
        it->confirmed = true;
        // Keys in the body overwrite those given at presign and the others stay. The empty object
        // stands in for a missing body because update() throws on anything but an object.
        it->meta.update(call.json.is_object() ? call.json : Json::object());
        return Reply{200, Json::object()};
      }));

  api.addForUser("GET", QStringLiteral("/:hash"), member([&store](Call& call, const QString& workspaceId) {
                   const QString hash = call.params.value(QStringLiteral("hash"));
                   const auto it = store.attachments.constFind(attachmentKey(workspaceId, hash));
                   if (it == store.attachments.cend() || !it->confirmed)
                     return Reply::error(404, QStringLiteral("No such attachment"));
                   QString tier = call.query.queryItemValue(QStringLiteral("tier"));
                   // Any other value, or no tier at all, falls back to the original.
                   if (tier != QLatin1String("display"))
                     tier = QStringLiteral("original");
                   return Reply{200, Json{{"url", presignedUrl(call, "GET", workspaceId, hash, tier)}}};
                 }));

  RouteTable storage(QStringLiteral("/storage"));
  // Wraps a storage handler so that it runs only when the signature fits. The method is fixed per
  // route and signed again here, so a PUT address used with GET ends in 403.
  auto signedObject = [&store](const QByteArray& method, auto body) {
    return [&store, method, body](Call& call) {
      if (!call.header("authorization").isEmpty() || !call.header("x-device-id").isEmpty())
        return Reply::error(400,
                            QStringLiteral("Object storage takes no Authorization or X-Device-ID header"));
      const QString objectKey = call.params.value(QStringLiteral("workspace")) + QLatin1Char('/') +
                                call.params.value(QStringLiteral("hash")) + QLatin1Char('/') +
                                call.params.value(QStringLiteral("tier"));
      if (call.query.queryItemValue(QStringLiteral("signature")) != signatureOf(method, objectKey))
        return Reply::error(403, QStringLiteral("Signature does not match"));
      return body(call, objectKey, store);
    };
  };
  // Registered with add and not addForUser: these requests may not carry an Authorization header,
  // so the signature in the query stands in for a user.
  storage.add("PUT", QStringLiteral("/:workspace/:hash/:tier"),
              signedObject("PUT", [](Call& call, const QString& objectKey, MemoryStore& s) {
                // A second upload to the same key replaces the bytes.
                s.objects.insert(objectKey, call.body);
                return Reply{200, Json::object()};
              }));
  storage.add("GET", QStringLiteral("/:workspace/:hash/:tier"),
              signedObject("GET", [](Call&, const QString& objectKey, MemoryStore& s) {
                const auto it = s.objects.constFind(objectKey);
                if (it == s.objects.cend())
                  return Reply::error(404, QStringLiteral("No such object"));
                Reply reply;
                // Setting raw makes the server send the bytes as they are, as
                // application/octet-stream, and not as JSON.
                reply.raw = *it;
                return reply;
              }));

  return {api, storage};
}

}  // namespace quelta::cloud
