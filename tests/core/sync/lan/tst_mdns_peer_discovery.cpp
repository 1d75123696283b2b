/*
 * Drives MdnsPeerDiscovery and the DNS message codec beneath it with real multicast datagrams on
 * the loopback interface. The codec tests encode and decode packets in memory, some of them
 * written byte by byte to be refused. The discovery tests start one or two instances, let a plain
 * UDP socket play a foreign device, and then poll until the peer list and the recorded callbacks
 * show the expected state. Callbacks are attached before an instance starts, so the record covers
 * its whole run. Device ids are random, so peers announced by anything else on the same multicast
 * group cannot be mistaken for the test's own.
 */
#include "core/sync/lan/dns_sd_message.h"
#include "core/sync/lan/mdns_peer_discovery.h"

#include "captured_log.h"
#include "support/wait.h"

#include <QNetworkInterface>
#include <QTest>
#include <QUdpSocket>
#include <QUuid>
#include <QVariant>

using namespace quelta;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Multicast stays on the loopback interface and never leaves the machine.
MdnsOptions onLoopback() {
  MdnsOptions options;
  options.interfaceName = u"lo"_s;
  options.multicastTtl = 0;
  // A short first interval brings repeated queries within the tests' waits: the 500 ms pause in
  // the two-device test has room for at least one.
  options.firstRequery = 200ms;
  return options;
}

QString uniqueId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Keeps each callback as a separate entry, duplicates included, because the tests must tell a peer
// reported once from one reported on every answer.
struct Seen {
  QList<DiscoveredPeer> found;
  QList<DiscoveredPeer> lost;
  int foundCount(const QString& did) const {
    return int(
        std::count_if(found.begin(), found.end(), [&](const DiscoveredPeer& p) { return p.did == did; }));
  }
  bool lostOne(const QString& did) const {
    return std::any_of(lost.begin(), lost.end(), [&](const DiscoveredPeer& p) { return p.did == did; });
  }
};

// Both callbacks share ownership of the record, so it stays valid for as long as the discovery or
// the test still holds it. Call this before start(), or early reports are missed.
std::shared_ptr<Seen> watch(MdnsPeerDiscovery& discovery) {
  auto seen = std::make_shared<Seen>();
  discovery.onPeerDiscovered = [seen](const DiscoveredPeer& peer) { seen->found.append(peer); };
  discovery.onPeerLost = [seen](const DiscoveredPeer& peer) { seen->lost.append(peer); };
  return seen;
}

// Reads the current list, not the callback history: a peer that was found and then lost gives
// nullopt here, while its entry in Seen::found remains.
std::optional<DiscoveredPeer> listed(const MdnsPeerDiscovery& discovery, const QString& did) {
  for (const DiscoveredPeer& peer : discovery.peers())
    if (peer.did == did)
      return peer;
  return std::nullopt;
}

// The label goes in as one element of the name, so a dot inside it stays part of the label and
// does not split it.
DnsName instanceNamed(const QByteArray& label) {
  DnsName name{label};
  name.append(MdnsPeerDiscovery::serviceType());
  return name;
}

// A foreign responder's answer, as any implementation on the network could send it.
DnsMessage answer(const QByteArray& instance, std::optional<QByteArray> did,
                  const QList<QHostAddress>& addresses, quint32 ttl = 120) {
  // With a ttl of 0 the same message is a goodbye. The order is PTR, SRV, TXT and then the
  // addresses as the caller gave them; messageRoundTrip picks records by these positions.
  DnsMessage message;
  message.response = true;
  const DnsName name = instanceNamed(instance);
  const DnsName host = dnsName({"other-host", "local"});
  // Many devices answer for the service type, so the PTR record is shared and leaves the
  // cache-flush flag off. SRV and TXT belong to one instance and set it.
  DnsRecord ptr{MdnsPeerDiscovery::serviceType(), DnsType::ptr, ttl, false, name, 0, {}, {}};
  DnsRecord srv{name, DnsType::srv, ttl, true, host, 47809, {}, {}};
  DnsRecord txt{name, DnsType::txt, ttl, true, {}, 0, {}, {}};
  if (did)
    txt.txt.append("did=" + *did);
  // An unrelated entry keeps the TXT record from being empty when there is no did, so the "no did"
  // case is about the missing key alone.
  txt.txt.append("other=1");
  message.records = {ptr, srv, txt};
  for (const QHostAddress& address : addresses)
    message.records.append(
        DnsRecord{host,
                  address.protocol() == QAbstractSocket::IPv4Protocol ? DnsType::a : DnsType::aaaa,
                  ttl,
                  false,
                  {},
                  0,
                  {},
                  address});
  return message;
}

// Sends crafted messages to the multicast group on loopback.
struct Responder {
  QUdpSocket socket;
  Responder() {
    QVERIFY(socket.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Qt accepts a multicast interface only on a bound socket, so this has to follow bind(). Port
    // 0 lets the system pick a free source port.
    socket.setMulticastInterface(QNetworkInterface::interfaceFromName(u"lo"_s));
    socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
  }
  void send(const DnsMessage& message) {
    const QByteArray packet = message.encode();
    // The standard mDNS group and port. The comparison shows only that the whole datagram was
    // handed to the system; whether it was taken in is for the caller to poll.
    QCOMPARE(socket.writeDatagram(packet, QHostAddress(u"224.0.0.251"_s), 5353), packet.size());
  }
};

// Builds the twelve header bytes that precede the first name, which is why that name starts at
// offset 12 (0x0c) in the packets below. 0x84 sets the response and authoritative bits.
QByteArray header(quint16 questions, quint16 answers) {
  QByteArray out(12, '\0');
  out[2] = char(0x84);
  out[5] = char(questions);
  out[7] = char(answers);
  return out;
}

}  // namespace

class TestMdnsPeerDiscovery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void messageRoundTrip() {
    DnsMessage message = answer("Desk. of Ана", QByteArray("abc"),
                                {QHostAddress(u"192.168.1.7"_s), QHostAddress(u"fe80::1"_s)});
    message.questions = {DnsQuestion{MdnsPeerDiscovery::serviceType(), DnsType::ptr}};
    const auto decoded = DnsMessage::decode(message.encode());
    QVERIFY(decoded);
    QVERIFY(decoded->response);
    QCOMPARE(decoded->questions.size(), 1);
    // PTR, SRV and TXT plus one A and one AAAA record make five.
    QCOMPARE(decoded->records.size(), 5);
    QVERIFY(sameDnsName(decoded->records[0].target, instanceNamed("Desk. of Ана")));
    QCOMPARE(decoded->records[1].port, quint16(47809));
    QVERIFY(decoded->records[1].cacheFlush);
    // The key was written as "did" and is asked for as "DID": TXT keys are matched without regard
    // to case.
    QCOMPARE(txtValue(decoded->records[2].txt, "DID"), QByteArray("abc"));
    QCOMPARE(decoded->records[3].address, QHostAddress(u"192.168.1.7"_s));
    QCOMPARE(decoded->records[4].address, QHostAddress(u"fe80::1"_s));
  }

  void compressedNamesAreFollowedBackwardsOnly_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("readable");
    // A question "a.local" and a PTR record whose name points back to it.
    QByteArray good = header(1, 1) +
                      QByteArray(
                          "\x01"
                          "a\x05local\x00",
                          9) +
                      QByteArray("\x00\x0c\x00\x01", 4) +
                      QByteArray("\xc0\x0c\x00\x0c\x00\x01\x00\x00\x00\x78\x00\x02\xc0\x0c", 14);
    // The bytes c0 0c are a pointer to offset 12, where "a.local" is written out in the question.
    // The record uses it twice, as its own name and as its target.
    QTest::newRow("pointer back") << good << true;
    // This name sits at offset 12 and points to offset 12, so a reader that simply followed it
    // would never finish.
    QByteArray loop = header(1, 0) + QByteArray("\xc0\x0c\x00\x0c\x00\x01", 6);
    QTest::newRow("pointer to itself") << loop << false;
    // The pointer names offset 18: 12 header bytes, then 2 for the pointer, 2 for the type and 2
    // for the class. A readable name does stand there, so the direction is the only reason to
    // refuse it.
    QByteArray forward = header(1, 0) + QByteArray(
                                            "\xc0\x12\x00\x0c\x00\x01\x01"
                                            "a\x00",
                                            9);
    QTest::newRow("pointer forward") << forward << false;
    // Cutting the last byte leaves half of the pointer in the record's target.
    QTest::newRow("truncated") << good.left(good.size() - 1) << false;
    // A length byte of 64 has the top bits 01, which mark neither a plain label (00) nor a pointer
    // (11).
    QTest::newRow("label over 63") << header(1, 0) + QByteArray(1, char(64)) + QByteArray(64, 'x') +
                                          QByteArray("\x00\x00\x0c\x00\x01", 5)
                                   << false;
    QTest::newRow("counts beyond the packet") << header(200, 200) << false;
    // The record is complete and its length field is honest, but an IPv4 address needs four bytes.
    QTest::newRow("A record of 3 bytes")
        << header(0, 1) + QByteArray("\x00\x00\x01\x00\x01\x00\x00\x00\x78\x00\x03\x7f\x00\x00", 14) << false;
    // Questions that each point back at a name: a short one many times over is an ordinary packet; one of
    // 127 labels makes every six bytes cost 127 labels.
    const auto pointingBack = [](const QByteArray& name, int questions) {
      QByteArray packet = header(quint16(questions), 0) + name + QByteArray("\x00\x0c\x00\x01", 4);
      for (int i = 1; i < questions; ++i)
        packet += QByteArray("\xc0\x0c\x00\x0c\x00\x01", 6);
      return packet;
    };
    // 127 labels of two bytes each and the closing zero come to 255 bytes, the longest name DNS
    // allows.
    QByteArray longName;
    for (int i = 0; i < 127; ++i)
      longName += QByteArray("\x01x", 2);
    longName += '\0';
    QTest::newRow("a short name pointed at 1400 times") << pointingBack(QByteArray("\x01"
                                                                                   "a\x05local\x00",
                                                                                   9),
                                                                        1400)
                                                        << true;
    QTest::newRow("a name of 127 labels pointed at 1400 times") << pointingBack(longName, 1400) << false;
  }
  void compressedNamesAreFollowedBackwardsOnly() {
    QFETCH(QByteArray, packet);
    QFETCH(bool, readable);
    const auto decoded = DnsMessage::decode(packet);
    QCOMPARE(decoded.has_value(), readable);
    // The target was written in small letters, so comparing it with "A.LOCAL" also checks that
    // case is ignored. A readable packet of questions alone has no target to compare.
    if (readable && !decoded->records.isEmpty())
      QVERIFY(sameDnsName(decoded->records.front().target, dnsName({"A", "LOCAL"})));
  }

  void twoDevicesFindEachOtherOverLoopbackMulticast() {
    MdnsPeerDiscovery a(onLoopback()), b(onLoopback());
    const QString idA = uniqueId(), idB = uniqueId();
    auto seenA = watch(a);
    auto seenB = watch(b);
    test::wait(a.start(idA, u"Desk A"_s, 47808));
    test::wait(b.start(idB, u"Desk B"_s, 47809));
    a.startDiscovery();
    b.startDiscovery();
    QTRY_VERIFY(listed(a, idB));
    QTRY_VERIFY(listed(b, idA));
    const DiscoveredPeer peer = *listed(a, idB);
    QCOMPARE(peer.name, u"Desk B"_s);
    QCOMPARE(peer.host, u"127.0.0.1"_s);
    QCOMPARE(peer.port, quint16(47809));
    QVERIFY(!listed(a, idA));  // its own announcement is not a peer
    QTest::qWait(500);         // repeated queries and answers
    // Later answers from a peer that is already listed refresh it without another report.
    QCOMPARE(seenA->foundCount(idB), 1);

    // A restart forgets everything and reports the peer anew.
    test::wait(a.restart());
    QVERIFY(!listed(a, idB));
    // The second device kept running and answers the new queries, so the count goes from 1 to 2.
    QTRY_COMPARE(seenA->foundCount(idB), 2);

    // Leaving says goodbye.
    test::wait(b.stop());
    QTRY_VERIFY(seenA->lostOne(idB));
    QVERIFY(!listed(a, idB));
  }

  void resolvedServicesAreListedByTheirDeviceId_data() {
    QTest::addColumn<bool>("withDid");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("host");  // "" when not listed
    QTest::newRow("IPv4 preferred") << true << QStringList{u"fe80::1"_s, u"192.168.1.7"_s}
                                    << u"192.168.1.7"_s;
    QTest::newRow("only IPv6") << true << QStringList{u"fe80::1"_s} << u"fe80::1"_s;
    QTest::newRow("no did") << false << QStringList{u"192.168.1.7"_s} << QString();
  }
  void resolvedServicesAreListedByTheirDeviceId() {
    QFETCH(bool, withDid);
    QFETCH(QStringList, addresses);
    QFETCH(QString, host);
    MdnsPeerDiscovery a(onLoopback());
    auto seen = watch(a);
    test::wait(a.start(uniqueId(), u"Desk A"_s, 47808));
    a.startDiscovery();
    QList<QHostAddress> hostAddresses;
    for (const QString& text : addresses)
      hostAddresses.append(QHostAddress(text));
    const QString did = uniqueId();
    // The first eight characters of the random id serve as the instance label, which is also the
    // name a listed peer would carry.
    const QByteArray instance = did.toUtf8().left(8);
    Responder responder;
    responder.send(answer(instance, withDid ? std::optional(did.toUtf8()) : std::nullopt, hostAddresses));
    responder.send(answer(instance, withDid ? std::optional(did.toUtf8()) : std::nullopt, hostAddresses));
    // Absence cannot be polled for, so the check waits a fixed time. It searches by name because
    // this announcement carries no device id.
    if (host.isEmpty()) {
      QTest::qWait(300);
      QVERIFY(std::none_of(seen->found.begin(), seen->found.end(),
                           [&](const DiscoveredPeer& p) { return p.name == QString::fromUtf8(instance); }));
      return;
    }
    QTRY_VERIFY(listed(a, did));
    QCOMPARE(listed(a, did)->host, host);
    QTest::qWait(200);
    QCOMPARE(seen->foundCount(did), 1);  // resolved twice, reported once
  }

  // Whoever is on the network names its service: the list shows the name without control characters, line
  // breaks or marks that reorder the text around them, and the service's goodbye still takes it off.
  void announcedNamesAreListedReadably() {
    MdnsPeerDiscovery a(onLoopback());
    auto seen = watch(a);
    test::wait(a.start(uniqueId(), u"Desk A"_s, 47808));
    a.startDiscovery();
    const QString did = uniqueId();
    // The length is given because the label ends in a zero byte that a plain C string would lose.
    // The literal is split before "B", which would otherwise be read as another hex digit of \xae.
    const QByteArray instance(
        "Desk\x1b[2J\r\n\xe2\x80\xae"
        "B\x00",
        15);
    Responder responder;
    responder.send(answer(instance, did.toUtf8(), {QHostAddress(u"127.0.0.1"_s)}));
    QTRY_VERIFY(listed(a, did));
    // Escape, carriage return, line feed, U+202E and the zero byte are gone. The "[2J" stays,
    // being ordinary text without the escape in front.
    QCOMPARE(listed(a, did)->name, u"Desk[2JB"_s);
    // The goodbye carries the raw label, not the shortened name on the list, and has neither
    // addresses nor a lifetime.
    responder.send(answer(instance, did.toUtf8(), {}, 0));
    QTRY_VERIFY(seen->lostOne(did));
    QVERIFY(!listed(a, did));
  }

  void goodbyeOfAnUnknownServiceChangesNothing() {
    MdnsPeerDiscovery a(onLoopback());
    auto seen = watch(a);
    test::wait(a.start(uniqueId(), u"Desk A"_s, 47808));
    a.startDiscovery();
    const QString did = uniqueId();
    Responder responder;
    responder.send(answer(did.toUtf8().left(8), did.toUtf8(), {QHostAddress(u"127.0.0.1"_s)}));
    QTRY_VERIFY(listed(a, did));
    // A known peer is listed first so that a goodbye matched too loosely would have something to
    // remove; the pause gives it time to do so.
    responder.send(answer("unknown", std::nullopt, {}, 0));
    QTest::qWait(200);
    QVERIFY(listed(a, did));
    QVERIFY(!seen->lostOne(did));
  }
};

QTEST_GUILESS_MAIN(TestMdnsPeerDiscovery)
#include "tst_mdns_peer_discovery.moc"
