/*
 * Checks the configured address of the cloud service and derives the REST and WebSocket addresses
 * from it. Parsing ends with either an origin or a problem text, never both, and the derived
 * addresses are empty when there is no origin.
 */
#include "core/api/cloud_origin.h"

#include <QHostAddress>

#ifndef QUELTA_BUILD_CLOUD_ORIGIN
#define QUELTA_BUILD_CLOUD_ORIGIN ""
#endif

namespace quelta {
namespace {

bool isLoopbackHost(const QString& host) {
  if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

CloudOrigin CloudOrigin::parse(const QString& text) {
  CloudOrigin result;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    result.problem_ = QStringLiteral("no cloud service is configured");
    return result;
  }
  const QUrl url(trimmed, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // User info, query and fragment are removed because this text goes into the problem message,
  // where a password in the address must not appear.
  const QString shown =
      url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
                    : QStringLiteral("(unreadable)");
  if (!url.isValid() || url.host().isEmpty()) {
    result.problem_ = QStringLiteral("the cloud origin %1 is not an address with a host").arg(shown);
  } else if (scheme != u"https" && scheme != u"http") {
    result.problem_ = QStringLiteral("the cloud origin %1 is refused: only https is allowed").arg(shown);
  } else if (scheme == u"http" && !isLoopbackHost(url.host())) {
    result.problem_ =
        QStringLiteral("the cloud origin %1 is refused: plain http is allowed only for loopback hosts")
            .arg(shown);
  } else if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
             (!url.path().isEmpty() && url.path() != u"/")) {
    result.problem_ =
        QStringLiteral("the cloud origin %1 is refused: it must be scheme, host and port only").arg(shown);
  } else {
    // Rebuilt from the checked parts, which drops a trailing "/". Without an explicit port,
    // `port()` gives -1, and setting -1 leaves the port unset.
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    origin.setPort(url.port());
    result.origin_ = origin;
  }
  return result;
}

CloudOrigin CloudOrigin::configured() {
  if (qEnvironmentVariableIsSet("QUELTA_CLOUD_ORIGIN"))
    return parse(qEnvironmentVariable("QUELTA_CLOUD_ORIGIN"));
  return parse(QStringLiteral(QUELTA_BUILD_CLOUD_ORIGIN));
}

QUrl CloudOrigin::restBase() const {
  if (!isAvailable())
    return {};
  QUrl base = origin_;
  base.setPath(QStringLiteral("/api/v1"));
  return base;
}

QUrl CloudOrigin::webSocketUrl() const {
  if (!isAvailable())
    return {};
  QUrl ws = origin_;
  // Encryption follows the origin: "https" gives "wss", and the "http" allowed for loopback gives
  // "ws".
  ws.setScheme(origin_.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
  ws.setPath(QStringLiteral("/ws"));
  return ws;
}

}  // namespace quelta
