/*
 * Announces this device over multicast DNS and turns what other devices announce into a list of
 * peers. Incoming datagrams are decoded and split by handle: queries lead to answerQuery,
 * responses to ingest, which fills the instance and address caches and passes each touched
 * instance to resolve, where it can become a peer; lose takes it out again. start has to come
 * before startDiscovery, since browsing needs running_ and an open socket. Restarting and stopping
 * send a goodbye while the old socket is still open, then empty the caches and the peer list.
 */
#include "core/sync/lan/mdns_peer_discovery.h"

#include "core/sync/lan/device_name.h"

#include <QCryptographicHash>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSet>
#include <QUdpSocket>
#include <QVariant>

#include <algorithm>

namespace quelta {
namespace {

constexpr quint32 kServiceTtl = 4500;  // seconds, as RFC 6762 suggests for records that are not host names
// Used for the SRV and address records, which depend on the host and so expire sooner than the PTR
// and TXT records.
constexpr quint32 kHostTtl = 120;
constexpr qsizetype kMaxDatagram = 9000;
// Whatever the network sends, what is kept of it stays small.
constexpr qsizetype kMaxInstances = 256;
// Once this many hosts are cached, records for a new name are skipped while the known ones still
// update.
constexpr qsizetype kMaxHosts = 256;
constexpr qsizetype kMaxAddressesPerHost = 16;

// Serves both joining the group and listing our addresses, so the two agree. A name that matches
// no interface gives an empty list, which makes openSocket fail.
QList<QNetworkInterface> interfacesFor(const QString& name) {
  QList<QNetworkInterface> out;
  if (!name.isEmpty()) {
    const QNetworkInterface one = QNetworkInterface::interfaceFromName(name);
    if (one.isValid())
      out.append(one);
    return out;
  }
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
        flags.testFlag(QNetworkInterface::CanMulticast) && !flags.testFlag(QNetworkInterface::IsLoopBack))
      out.append(iface);
  }
  return out;
}

// An IPv4 address when there is one, else the first address.
std::optional<QHostAddress> pickIpv4(const QList<QHostAddress>& addresses) {
  for (const QHostAddress& address : addresses)
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
      return address;
  // Reached when no entry was IPv4: an IPv6 address is returned only if there is nothing better.
  if (addresses.isEmpty())
    return std::nullopt;
  return addresses.front();
}

// The instance's name is the name its device announces: shown in the list of devices to pair with.
QString shownName(const DnsName& instance, const QString& deviceId) {
  // front() needs a name with at least one label; ingest checks the label count before a name gets
  // here.
  return shownDeviceName(QString::fromUtf8(instance.front()), deviceId);
}

}  // namespace

MdnsPeerDiscovery::MdnsPeerDiscovery(MdnsOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)), requeryInterval_(options_.firstRequery) {
  requery_.setSingleShot(true);
  connect(&requery_, &QTimer::timeout, this, [this] {
    if (!browsing_)
      return;
    sendBrowseQuery();
    // With a first interval of 1 s the queries go out at 0, 1, 3, 7 and 15 s; after the 2048 s
    // wait, doubling would give 4096 s, which is cut to 3600 s.
    requeryInterval_ = std::min<std::chrono::milliseconds>(requeryInterval_ * 2, std::chrono::hours(1));
    requery_.start(requeryInterval_);
  });
  // RFC 6762 asks for a second announcement a second after the first.
  reannounce_.setSingleShot(true);
  reannounce_.setInterval(std::chrono::seconds(1));
  connect(&reannounce_, &QTimer::timeout, this, [this] {
    if (running_)
      send(announcement(kServiceTtl));
  });
}

MdnsPeerDiscovery::~MdnsPeerDiscovery() {
  // The socket is a child of this object and is deleted by the QObject destructor, after this
  // body, so the goodbye can still be sent here.
  if (running_ && socket_)
    send(announcement(0));
}

DnsName MdnsPeerDiscovery::serviceType() {
  return dnsName({"_quelta", "_tcp", "local"});
}

DnsName MdnsPeerDiscovery::instanceName() const {
  // A DNS label holds at most 63 bytes, so a longer device name is announced cut.
  DnsName name{deviceName_.toUtf8().left(63)};
  name.append(serviceType());
  return name;
}

DnsName MdnsPeerDiscovery::hostName() const {
  // A host label of its own per device, from its id, so two devices never answer for one name.
  const QByteArray tag =
      QCryptographicHash::hash(deviceId_.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
  // Built from the id alone, the name stays the same when the device is renamed or restarted, and
  // at 19 bytes it fits a label.
  return DnsName{QByteArray("quelta-") + tag, QByteArray("local")};
}

QByteArray MdnsPeerDiscovery::keyOf(const DnsName& name) {
  QByteArray key;
  for (const QByteArray& label : name) {
    key.append(label.toLower());
    // The zero byte keeps label borders in the key: without it the labels "ab", "c" and "a", "bc"
    // would both give "abc". Lower-casing follows DNS, where names differing in ASCII case are
    // equal.
    key.append('\0');
  }
  return key;
}

// Read anew for each announcement, so a changed address goes out with the next one.
QList<QHostAddress> MdnsPeerDiscovery::ownAddresses() const {
  QList<QHostAddress> out;
  const QList<QNetworkInterface> ifaces = interfacesFor(options_.interfaceName);
  for (const QNetworkInterface& iface : ifaces)
    for (const QNetworkAddressEntry& entry : iface.addressEntries())
      if (!out.contains(entry.ip()))
        out.append(entry.ip());
  return out;
}

bool MdnsPeerDiscovery::openSocket() {
  if (socket_)
    return true;
  // socket_ is set at the very end, so a failure on the way leaves it null and a later call starts
  // from scratch.
  auto* socket = new QUdpSocket(this);
  // Sharing the address lets this socket and a system responder hold the same port; an exclusive
  // bind would fail where one runs.
  if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), options_.port,
                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    log_.error(QStringLiteral("Failed to start broadcast"), socket->errorString());
    delete socket;
    return false;
  }
  const QList<QNetworkInterface> ifaces = interfacesFor(options_.interfaceName);
  bool joined = false;
  // The join stands left of the || so that it runs for every interface; the other way round, the
  // first success would skip the rest. One joined interface is enough to go on.
  for (const QNetworkInterface& iface : ifaces)
    joined = socket->joinMulticastGroup(options_.group, iface) || joined;
  if (!joined) {
    log_.error(QStringLiteral("Failed to start broadcast"),
               QStringLiteral("could not join the multicast group: ") + socket->errorString());
    delete socket;
    return false;
  }
  if (!options_.interfaceName.isEmpty() && !ifaces.isEmpty())
    socket->setMulticastInterface(ifaces.front());
  socket->setSocketOption(QAbstractSocket::MulticastTtlOption, options_.multicastTtl);
  // Looped-back datagrams let programs on the same machine find each other. Our own announcements
  // come back too, and resolve drops them by device id.
  socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
  connect(socket, &QUdpSocket::readyRead, this, &MdnsPeerDiscovery::readDatagrams);
  socket_ = socket;
  return true;
}

void MdnsPeerDiscovery::closeSocket() {
  if (!socket_)
    return;
  // Deletion is deferred because a peer handler may call stop or restart while readDatagrams is
  // still working for this very socket. The null pointer then ends that loop.
  socket_->close();
  socket_->deleteLater();
  socket_ = nullptr;
}

void MdnsPeerDiscovery::send(const DnsMessage& message) {
  if (!socket_)
    return;
  const QByteArray packet = message.encode();
  // A failed send is logged and not retried here; the next query or announcement is a new attempt.
  if (socket_->writeDatagram(packet, options_.group, options_.port) != packet.size())
    log_.warning(QStringLiteral("Could not send a multicast DNS message"), socket_->errorString());
}

// One builder for both cases: a ttl of 0 makes the goodbye that tells others to drop the instance,
// any other value the full announcement.
DnsMessage MdnsPeerDiscovery::announcement(quint32 ttl) const {
  DnsMessage message;
  message.response = true;
  const DnsName instance = instanceName();
  DnsRecord ptr;
  ptr.name = serviceType();
  ptr.type = DnsType::ptr;
  ptr.ttl = ttl;
  ptr.target = instance;
  DnsRecord srv;
  srv.name = instance;
  srv.type = DnsType::srv;
  // SRV has its own lifetime but must follow a goodbye down to 0.
  srv.ttl = ttl == 0 ? 0 : kHostTtl;
  // SRV and TXT belong to this device alone, so they may replace what others have cached. The PTR
  // record is left without the flag because its name is the service type, shared by all devices,
  // and flushing it would push out their entries.
  srv.cacheFlush = true;
  srv.port = port_;
  srv.target = hostName();
  DnsRecord txt;
  txt.name = instance;
  txt.type = DnsType::txt;
  txt.ttl = ttl;
  txt.cacheFlush = true;
  txt.txt = {QByteArray("did=") + deviceId_.toUtf8()};
  message.records = {ptr, srv, txt};
  if (ttl != 0) {
    const QList<QHostAddress> addresses = ownAddresses();
    for (const QHostAddress& address : addresses) {
      DnsRecord host;
      host.name = hostName();
      host.type = address.protocol() == QAbstractSocket::IPv4Protocol ? DnsType::a : DnsType::aaaa;
      host.ttl = kHostTtl;
      // Set on each address record; a receiver clears the old list once per packet, so several
      // addresses survive together.
      host.cacheFlush = true;
      host.address = address;
      message.records.append(host);
    }
  }
  return message;
}

QCoro::Task<void> MdnsPeerDiscovery::start(QString deviceId, QString deviceName, quint16 port) {
  if (running_)
    co_return;
  // Stays true even when the socket can't be opened, so that restart, which requires it, can try
  // again with the id, name and port stored below.
  running_ = true;
  deviceId_ = deviceId;
  deviceName_ = deviceName;
  port_ = port;
  if (!openSocket())
    co_return;
  send(announcement(kServiceTtl));
  reannounce_.start();
}

void MdnsPeerDiscovery::startDiscovery() {
  // Not running is ignored quietly; running without a socket means that opening it failed, and
  // that is logged.
  if (!running_ || !socket_) {
    if (running_)
      log_.error(QStringLiteral("Failed to start discovery"), QStringLiteral("no multicast socket"));
    return;
  }
  browsing_ = true;
  sendBrowseQuery();
  // Starts the doubling over, so a new round of browsing asks often at first again.
  requeryInterval_ = options_.firstRequery;
  requery_.start(requeryInterval_);
}

void MdnsPeerDiscovery::sendBrowseQuery() {
  DnsMessage query;
  query.questions = {DnsQuestion{serviceType(), DnsType::ptr}};
  send(query);
}

QCoro::Task<void> MdnsPeerDiscovery::restart() {
  if (!running_ || deviceId_.isEmpty() || port_ == 0)
    co_return;
  browsing_ = false;
  requery_.stop();
  // The goodbye has to leave through the old socket, before it is closed.
  if (socket_)
    send(announcement(0));
  closeSocket();
  // With the list empty, a device that answers again counts as new and is reported through
  // onPeerDiscovered once more.
  peers_.clear();
  instances_.clear();
  addresses_.clear();
  if (!openSocket())
    co_return;
  send(announcement(kServiceTtl));
  reannounce_.start();
  // Browsing begins here even if it was not on before the restart. When the socket fails above, it
  // stays off until another restart succeeds.
  startDiscovery();
}

QCoro::Task<void> MdnsPeerDiscovery::stop() {
  if (running_ && socket_)
    send(announcement(0));
  running_ = false;
  browsing_ = false;
  requery_.stop();
  reannounce_.stop();
  closeSocket();
  peers_.clear();
  instances_.clear();
  addresses_.clear();
  co_return;
}

void MdnsPeerDiscovery::readDatagrams() {
  // socket_ is tested each round because handling a datagram can run a peer handler that closes
  // it.
  while (socket_ && socket_->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket_->receiveDatagram(kMaxDatagram);
    const std::optional<DnsMessage> message = DnsMessage::decode(datagram.data());
    if (message)
      handle(*message, datagram.senderAddress());
  }
}

void MdnsPeerDiscovery::handle(const DnsMessage& message, const QHostAddress& sender) {
  if (!running_)
    return;
  // Queries are answered from start on, but responses are of use only while browsing.
  if (message.response) {
    if (browsing_)
      ingest(message, sender);
    return;
  }
  answerQuery(message);
}

void MdnsPeerDiscovery::answerQuery(const DnsMessage& message) {
  const DnsName instance = instanceName();
  const DnsName host = hostName();
  // The first matching question settles the whole message, since the announcement carries all our
  // records whichever one was asked for.
  for (const DnsQuestion& q : message.questions) {
    const bool asksType =
        sameDnsName(q.name, serviceType()) && (q.type == DnsType::ptr || q.type == DnsType::any);
    const bool asksInstance = sameDnsName(q.name, instance) &&
                              (q.type == DnsType::srv || q.type == DnsType::txt || q.type == DnsType::any);
    const bool asksHost = sameDnsName(q.name, host) &&
                          (q.type == DnsType::a || q.type == DnsType::aaaa || q.type == DnsType::any);
    if (asksType || asksInstance || asksHost) {
      // At most one answer a second, as multicast DNS asks: a flood of queries gets no flood back.
      if (lastAnswer_.isValid() && lastAnswer_.elapsed() < 1000)
        return;
      // A query inside the second is dropped, not delayed: of queries at 0, 400 and 1000 ms, the
      // first and third are answered. Announcements sent by start and the timer don't count
      // towards the limit.
      lastAnswer_.start();
      send(announcement(kServiceTtl));
      return;
    }
  }
}

void MdnsPeerDiscovery::ingest(const DnsMessage& message, const QHostAddress& sender) {
  // Instances named in this packet, each once, although PTR, SRV and TXT may all name the same
  // one.
  QList<DnsName> touched;
  const auto touch = [&](const DnsName& name) {
    if (std::none_of(touched.begin(), touched.end(), [&](const DnsName& n) { return sameDnsName(n, name); }))
      touched.append(name);
  };
  QSet<QByteArray> flushed;
  for (const DnsRecord& r : message.records) {
    if (r.type == DnsType::a || r.type == DnsType::aaaa) {
      // A cache-flush record replaces what earlier packets said of the name, not what this one says.
      const QByteArray key = keyOf(r.name);
      if (!addresses_.contains(key) && addresses_.size() >= kMaxHosts)
        continue;
      QList<QHostAddress>& list = addresses_[key];
      // Clears once per host and packet: of two flushing records for one host, the first empties
      // the old list and the second is added beside it.
      if (r.cacheFlush && !flushed.contains(key)) {
        list.clear();
        flushed.insert(key);
      }
      if (r.ttl > 0 && !list.contains(r.address) && list.size() < kMaxAddressesPerHost)
        list.append(r.address);
    }
  }
  for (const DnsRecord& r : message.records) {
    if (r.type == DnsType::ptr && sameDnsName(r.name, serviceType())) {
      // A valid instance is exactly one label in front of the service type, four labels in all.
      // This also guarantees the first label that shownName and lose read.
      if (r.target.size() != serviceType().size() + 1 || !sameDnsName(r.target.mid(1), serviceType()))
        continue;
      if (r.ttl == 0) {
        lose(r.target);
        continue;
      }
      if (!instances_.contains(keyOf(r.target)) && instances_.size() >= kMaxInstances)
        continue;
      // Creates an empty entry if there is none, so that resolve finds the instance and asks for
      // its SRV and TXT; a known entry keeps its data.
      instances_[keyOf(r.target)];
      touch(r.target);
    } else if (r.type == DnsType::srv || r.type == DnsType::txt) {
      if (r.name.size() != serviceType().size() + 1 || !sameDnsName(r.name.mid(1), serviceType()))
        continue;
      if (r.ttl == 0) {
        lose(r.name);
        continue;
      }
      if (!instances_.contains(keyOf(r.name)) && instances_.size() >= kMaxInstances)
        continue;
      Instance& instance = instances_[keyOf(r.name)];
      if (r.type == DnsType::srv) {
        instance.target = r.target;
        instance.port = r.port;
        instance.hasSrv = true;
      } else {
        instance.did = txtValue(r.txt, "did");
        instance.hasTxt = true;
      }
      touch(r.name);
    }
  }
  // Resolving waits for the whole packet, so the order of its records doesn't matter. Done
  // earlier, an SRV read before its TXT would look incomplete and cause a needless query.
  for (const DnsName& name : touched)
    resolve(keyOf(name), name, sender);
}

void MdnsPeerDiscovery::resolve(const QByteArray& key, const DnsName& name, const QHostAddress& sender) {
  const auto it = instances_.constFind(key);
  // A later record of the same packet may have lost the instance, or a handler may have emptied
  // the cache.
  if (it == instances_.cend())
    return;
  const Instance& instance = *it;
  if (!instance.hasSrv || !instance.hasTxt) {
    // Found but not resolved: ask the instance itself.
    DnsMessage query;
    query.questions = {DnsQuestion{name, DnsType::srv}, DnsQuestion{name, DnsType::txt}};
    send(query);
    return;
  }
  if (!instance.did || instance.did->isEmpty())
    return;
  const QString did = QString::fromUtf8(*instance.did);
  if (did == deviceId_)
    return;
  QList<QHostAddress> addresses = addresses_.value(keyOf(instance.target));
  // A response may lack the target's addresses; the device that sent it is then taken as the host.
  if (addresses.isEmpty() && !sender.isNull())
    addresses.append(sender);
  const QString serviceName = shownName(name, did);
  const std::optional<QHostAddress> address = pickIpv4(addresses);
  if (!address) {
    log_.warning(QStringLiteral("Resolved ") + serviceName + QStringLiteral(" has no usable address"));
    return;
  }
  QHostAddress plain = *address;
  // The scope id names an interface of this machine, so it is left out of the host text.
  plain.setScopeId(QString());
  DiscoveredPeer peer{serviceName, did, plain.toString(), instance.port};
  // Peers compare by device id, so a device that moved or was renamed is updated in its old place,
  // without a second onPeerDiscovered call.
  const auto known = std::find(peers_.begin(), peers_.end(), peer);
  if (known != peers_.end()) {
    *known = peer;
    return;
  }
  peers_.append(peer);
  if (onPeerDiscovered)
    onPeerDiscovered(peer);
}

void MdnsPeerDiscovery::lose(const DnsName& name) {
  const QByteArray key = keyOf(name);
  const auto it = instances_.constFind(key);
  std::optional<DiscoveredPeer> removed;
  // A cached device id is the surer way to the peer; the name serves when no TXT has been cached
  // for the instance.
  if (it != instances_.cend() && it->did) {
    const QString did = QString::fromUtf8(*it->did);
    const auto peer =
        std::find_if(peers_.begin(), peers_.end(), [&](const DiscoveredPeer& p) { return p.did == did; });
    if (peer != peers_.end()) {
      removed = *peer;
      peers_.erase(peer);
    }
  } else {
    // Peers are stored under their shown name, so the raw label is converted before comparing. An
    // empty optional equals no peer's name.
    const std::optional<QString> serviceName = readableDeviceName(QString::fromUtf8(name.front()));
    const auto peer = std::find_if(peers_.begin(), peers_.end(),
                                   [&](const DiscoveredPeer& p) { return p.name == serviceName; });
    if (peer != peers_.end()) {
      removed = *peer;
      peers_.erase(peer);
    }
  }
  // Comes after the last use of `it`, which the removal invalidates. The handler runs last, so it
  // sees a list and cache without the lost peer and may itself call stop or restart.
  instances_.remove(key);
  if (removed && onPeerLost)
    onPeerLost(*removed);
}

}  // namespace quelta

#include "moc_mdns_peer_discovery.cpp"
