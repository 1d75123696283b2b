#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace quelta {

// Another device that runs LAN sync, as discovery resolved it.
struct DiscoveredPeer {
  QString name;  // the service instance name
  QString did;   // the device id from the TXT attribute "did"
  QString host;  // the address to dial
  quint16 port = 0;

  // Two reports of one device are the same peer, wherever it moved.
  bool operator==(const DiscoveredPeer& other) const { return did == other.did; }
  // "Peer(" name " @ " host ":" port ")", for log lines.
  QString toText() const {
    return QStringLiteral("Peer(") + name + QStringLiteral(" @ ") + host + QLatin1Char(':') +
           QString::number(port) + QLatin1Char(')');
  }
};

inline size_t qHash(const DiscoveredPeer& peer, size_t seed = 0) {
  return qHash(peer.did, seed);
}

// Makes this device visible on the local network and lists the other devices that are. LAN sync starts,
// restarts and stops it and is told when a peer shows up or goes away; it opens no connections itself.
class PeerDiscovery {
 public:
  using PeerHandler = std::function<void(const DiscoveredPeer& peer)>;

  virtual ~PeerDiscovery() = default;

  // Set by the owner; an unset one is skipped.
  PeerHandler onPeerDiscovered;  // a device seen for the first time since the start or the last restart
  PeerHandler onPeerLost;

  // Announces this device (ignored while running); browsing waits for startDiscovery.
  virtual QCoro::Task<void> start(QString deviceId, QString deviceName, quint16 port) = 0;
  virtual void startDiscovery() = 0;
  // Announces and browses anew after a network change; the list is emptied without onPeerLost calls.
  virtual QCoro::Task<void> restart() = 0;
  // Withdraws the announcement, stops browsing and forgets the peers.
  virtual QCoro::Task<void> stop() = 0;
  // In the order they were first seen.
  virtual QList<DiscoveredPeer> peers() const = 0;
};

}  // namespace quelta
