#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace quelta {

enum class ConnectionKind { none, wifi, ethernet, mobile, other };

// The platform's reports of the current connection kinds; `none` alone means no connection. Tests feed
// their own reports.
class ConnectivityReports {
 public:
  using Listener = std::function<void(const QList<ConnectionKind>& kinds)>;
  virtual ~ConnectivityReports() = default;
  // Replaces the listener; reports arrive on the thread's event loop.
  virtual void listen(Listener listener) = 0;
  virtual void stop() = 0;
};

// Qt's network information where the platform has a backend; without one no report ever comes.
std::unique_ptr<ConnectivityReports> systemConnectivityReports();

}  // namespace quelta
