/*
 * Translates Qt's network information into listener calls that carry one connection kind each.
 * listen() ties two change signals to report(), which reads the current state afresh, and stop()
 * cuts them again. Nothing is reported by listen() itself, only on a change.
 */
#include "core/sync/connectivity.h"

#include <QNetworkInformation>

namespace quelta {
namespace {

class SystemConnectivityReports final : public ConnectivityReports {
 public:
  void listen(Listener listener) override {
    // Without this a second listen() would add to the earlier connections, and each change would
    // be reported twice.
    stop();
    listener_ = std::move(listener);
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
      return;
    QNetworkInformation* info = QNetworkInformation::instance();
    // With context_ as receiver the connections end when this object is destroyed, so the captured
    // pointer is not used afterwards.
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, &context_, [this] { report(); });
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, &context_, [this] { report(); });
  }
  void stop() override {
    if (QNetworkInformation* info = QNetworkInformation::instance())
      QObject::disconnect(info, nullptr, &context_, nullptr);
    listener_ = nullptr;
  }

 private:
  void report() {
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!listener_ || !info)
      return;
    // Checked before the medium, so a disconnected system gives none whatever medium is named;
    // other reachabilities, unknown included, go by the medium.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected) {
      listener_({ConnectionKind::none});
      return;
    }
    switch (info->transportMedium()) {
      case QNetworkInformation::TransportMedium::WiFi:
        listener_({ConnectionKind::wifi});
        break;
      case QNetworkInformation::TransportMedium::Ethernet:
        listener_({ConnectionKind::ethernet});
        break;
      case QNetworkInformation::TransportMedium::Cellular:
        listener_({ConnectionKind::mobile});
        break;
      default:
        listener_({ConnectionKind::other});
        break;
    }
  }

  QObject context_;
  Listener listener_;
};

}  // namespace

std::unique_ptr<ConnectivityReports> systemConnectivityReports() {
  return std::make_unique<SystemConnectivityReports>();
}

}  // namespace quelta
