#pragma once

#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/sync/lan/dns_sd_message.h"
#include "core/sync/lan/peer_discovery.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QUdpSocket;

namespace quelta {

struct MdnsOptions {
  // Announce and browse only on this interface ("lo" in tests); empty: every interface that is up.
  QString interfaceName;
  // Hops a datagram may travel; 255 as multicast DNS asks, 0 keeps test traffic on the machine.
  int multicastTtl = 255;
  quint16 port = 5353;
  QHostAddress group = QHostAddress(QStringLiteral("224.0.0.251"));
  // Browse queries are repeated at this interval, doubling up to an hour.
  std::chrono::milliseconds firstRequery = std::chrono::seconds(1);
};

// DNS-SD over multicast DNS (RFC 6762/6763) for the one service type "_quelta._tcp": announces this
// device with its port and the TXT attribute "did", answers queries for it, browses for the type and
// resolves each instance from the answers (PTR, SRV, TXT and the target's addresses). It shares port
// 5353 with a system responder when one runs. A goodbye (TTL 0) makes a peer lost.
class MdnsPeerDiscovery final : public QObject, public PeerDiscovery {
  Q_OBJECT

 public:
  explicit MdnsPeerDiscovery(MdnsOptions options = {}, QObject* parent = nullptr);
  ~MdnsPeerDiscovery() override;

  QCoro::Task<void> start(QString deviceId, QString deviceName, quint16 port) override;
  void startDiscovery() override;
  QCoro::Task<void> restart() override;
  QCoro::Task<void> stop() override;
  QList<DiscoveredPeer> peers() const override { return peers_; }

  static DnsName serviceType();

 private:
  struct Instance {
    std::optional<QByteArray> did;
    bool hasTxt = false;
    DnsName target;
    quint16 port = 0;
    bool hasSrv = false;
  };

  bool openSocket();
  void closeSocket();
  void readDatagrams();
  void handle(const DnsMessage& message, const QHostAddress& sender);
  void answerQuery(const DnsMessage& message);
  void ingest(const DnsMessage& message, const QHostAddress& sender);
  void resolve(const QByteArray& instanceKey, const DnsName& instanceName, const QHostAddress& sender);
  void lose(const DnsName& instanceName);
  void send(const DnsMessage& message);
  void sendBrowseQuery();
  DnsMessage announcement(quint32 ttl) const;
  DnsName instanceName() const;
  DnsName hostName() const;
  QList<QHostAddress> ownAddresses() const;
  static QByteArray keyOf(const DnsName& name);

  MdnsOptions options_;
  QUdpSocket* socket_ = nullptr;
  bool running_ = false;
  bool browsing_ = false;
  QString deviceId_;
  QString deviceName_;
  quint16 port_ = 0;
  QList<DiscoveredPeer> peers_;
  QHash<QByteArray, Instance> instances_;             // by lower-cased instance name
  QHash<QByteArray, QList<QHostAddress>> addresses_;  // by lower-cased host name
  QTimer requery_;
  std::chrono::milliseconds requeryInterval_;
  QTimer reannounce_;
  QElapsedTimer lastAnswer_;
  Logger log_{QStringLiteral("LanSync.Discovery")};
  Lifetime lifetime_;
};

}  // namespace quelta
