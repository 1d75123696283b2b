#include "captured_log.h"
#include "core/database/workspaces_dao.h"
#include "core/text/json_input.h"
#include "core/text/json_output.h"
#include "lan_device.h"
#include "support/peak_memory.h"
#include "support/wait.h"

#include "../../attachments/image_fixtures.h"

#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <QCoroTimer>

#include <algorithm>
#include <functional>

using namespace quelta;
using namespace quelta::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

int activityCount(LanDevice& device) {
  const auto all = QCoro::waitFor(device.db->activitiesDao().getAllActivities());
  return all ? int(all->size()) : -1;
}

void putActivities(LanDevice& device, int count, int titleLength) {
  QList<ActivityModel> rows;
  for (int i = 0; i < count; ++i) {
    ActivityModel a;
    a.id = u"act-"_s + QString::number(i);
    a.title = QString(titleLength, QLatin1Char('a' + i % 26));
    a.createdAt = DateTime::utc(2024, 6, 1);
    a.updatedAt = DateTime::utc(2024, 6, 1, 12);
    rows.append(a);
  }
  QVERIFY(QCoro::waitFor(device.db->activitiesDao().putAllActivities(rows)));
}

// Starts two devices that see each other and starts pairing on both sides: the code each one shows, or
// none where it did not come.
std::pair<std::optional<PairingCode>, std::optional<PairingCode>> startPairingBothWays(LanDevice& a,
                                                                                       LanDevice& b) {
  a.start();
  b.start();
  a.lists(b);
  b.lists(a);
  std::optional<PairingCode> codeA = wait(a.service->startPairing(b.id));
  if (!codeA || !QTest::qWaitFor([&] { return b.peersChanged > 0; }))
    return {};
  return {codeA, wait(b.service->startPairing(a.id))};
}

// Someone on the network whom nobody trusts, dialling in from a loopback address of its own. The handshake
// needs no credential, so it may finish one (and then wait for a pairing nobody confirms) or stop before.
struct Stranger {
  std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
  X25519KeyPair own = LanCrypto::generateStaticKeyPair();
  std::unique_ptr<FrameCipher> cipher;

  bool dial(const QString& from, quint16 port) {
    socket = std::make_unique<QTcpSocket>();
    if (!socket->bind(QHostAddress(from), 0))
      return false;
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    return QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 5000);
  }
  std::optional<TcpMessage> next() {
    if (!QTest::qWaitFor([&] { return socket->canReadLine(); }, 5000))
      return std::nullopt;
    return TcpMessage::fromLine(socket->readLine().trimmed());
  }
  static QByteArray key(const TcpMessage& message, const char* name) {
    return QByteArray::fromBase64(QByteArray::fromStdString(message.payload.value(name, std::string())));
  }
  // Until the device has confirmed its key: the session is established once our confirmation is read.
  bool finishHandshake(const QString& deviceId, const QString& name = u"Stranger"_s) {
    const X25519KeyPair ephemeral = LanCrypto::generateStaticKeyPair();
    socket->write(
        TcpMessage{u"hs1"_s,
                   {{"s", own.publicKey.toBase64().toStdString()},
                    {"c", LanCrypto::sha256(ephemeral.publicKey + own.publicKey).toBase64().toStdString()},
                    {"device_id", deviceId.toStdString()},
                    {"device_name", name.toStdString()}}}
            .toLine());
    const auto hs2 = next();
    if (!hs2 || hs2->type != u"hs2")
      return false;
    const auto session =
        LanCrypto::deriveSession(ephemeral, LanRole::initiator, key(*hs2, "e"), key(*hs2, "s"), own);
    if (!session)
      return false;
    cipher = std::make_unique<FrameCipher>(session->key, LanRole::initiator);
    socket->write(TcpMessage{u"hs_reveal"_s, {{"e", ephemeral.publicKey.toBase64().toStdString()}}}.toLine());
    socket->write(TcpMessage{u"hs_confirm"_s, cipher->sealConfirmation()}.toLine());
    const auto confirm = next();
    return confirm && confirm->type == u"hs_confirm";
  }
  // Once the device trusts this key: a frame of the session, sealed as a peer seals one.
  void sendSealed(const QByteArray& plain) {
    socket->write(TcpMessage{u"enc"_s, cipher->seal(plain)}.toLine());
  }
  QString publicKey() const { return QString::fromLatin1(own.publicKey.toBase64()); }
  bool connected() const { return socket->state() == QAbstractSocket::ConnectedState; }
};

// Starts `device` with `peer` trusted and its session established: the peer speaks the wire as one does.
bool trustPeer(LanDevice& device, Stranger& peer) {
  device.start();
  wait(device.trusted.add(TrustedDevice{u"device-p"_s, u"Peer"_s, peer.publicKey(), {}}));
  return peer.dial(u"127.0.0.2"_s, device.service->port()) && peer.finishHandshake(u"device-p"_s) &&
         QTest::qWaitFor([&] { return device.service->peerCount() == 1; });
}

// A data page of workspace "w" holding `rows` under the kind's key as written.
QByteArray dataPage(const QByteArray& kind, const QByteArray& rows) {
  return "{\"t\":\"sync_update\",\"d\":{\"ws\":{\"w\":{\"" + kind + "\":[" + rows + "]}}}}";
}

// `count` rows a page cannot use, each the same number.
QByteArray numbers(qsizetype count) {
  QByteArray rows;
  rows.reserve(count * 8);
  for (qsizetype i = 0; i < count; ++i)
    rows += i == 0 ? "1000000" : ",1000000";
  return rows;
}

// A tag named after its id as a peer writes it.
QByteArray tagRow(const LanDevice& device, const QString& id) {
  TagModel tag;
  tag.id = id;
  tag.name = id.left(1).toUpper() + id.mid(1);
  tag.createdAt = DateTime::utc(2024, 6, 1);
  tag.updatedAt = DateTime::utc(2024, 6, 1, 12, 30);
  return QByteArray::fromStdString(dumpJson(device.transformer->tagToJson(tag)));
}

void holds(LanDevice& device, const QString& id, bool personal) {
  Workspace workspace;
  workspace.id = id;
  workspace.name = id;
  workspace.isPersonal = personal;
  workspace.createdAt = DateTime::utc(2024, 1, 1);
  QVERIFY(QCoro::waitFor(device.db->workspacesDao().put(workspace)));
}

// A page of the active workspace showing the picture stored there under its hash.
QString putPageWithPicture(LanDevice& device, const QString& workspaceId, const QByteArray& picture) {
  const QString hash = wait(device.attachments.put(picture, workspaceId));
  KnowledgeItemModel page;
  page.id = u"page-1"_s;
  page.title = u"With a picture"_s;
  page.content = QString::fromStdString(
      nlohmann::json{{"blocks", {{{"type", "image"}, {"attachmentId", hash.toStdString()}}}}}.dump());
  page.createdAt = DateTime::utc(2024, 6, 1);
  page.updatedAt = DateTime::utc(2024, 6, 1, 12);
  [&] { QVERIFY(QCoro::waitFor(device.db->knowledgeDao().put(page))); }();
  return hash;
}

}  // namespace

class TestLanSyncService : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pairingShowsOneCodeAndNeedsBothConfirmations() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.putTag(u"ta"_s, u"From A"_s, 1);
    b.putTag(u"tb"_s, u"From B"_s, 1);
    const auto [codeA, codeB] = startPairingBothWays(a, b);
    QVERIFY(codeA && codeB);
    QCOMPARE(codeA->code, codeB->code);
    QVERIFY(QRegularExpression(u"^\\d{6}$"_s).match(codeA->code).hasMatch());
    QCOMPARE(codeA->keyFingerprint, LanSyncService::fingerprint(wait(b.identity.publicKey())));
    QCOMPARE(codeB->keyFingerprint, LanSyncService::fingerprint(wait(a.identity.publicKey())));

    // One confirmation trusts one side only: nothing moves until the second user agrees.
    QVERIFY(wait(a.service->confirmPairing(b.id, *codeA)));
    QTest::qWait(300);
    QVERIFY(!a.tag(u"tb"_s));
    QVERIFY(!b.tag(u"ta"_s));
    QCOMPARE(b.service->peerCount(), 0);

    QVERIFY(wait(b.service->confirmPairing(a.id, *codeB)));
    QTRY_COMPARE(a.tagName(u"tb"_s), u"From B"_s);
    QTRY_COMPARE(b.tagName(u"ta"_s), u"From A"_s);
    QCOMPARE(a.service->connectedPeerNames().value(b.id), u"Desk device-b"_s);
    QCOMPARE(wait(a.service->trustedDevices()).size(), 1);

    // After a restart the peers know each other: the dial is trusted at once on both ends.
    wait(a.service->stop());
    wait(b.service->stop());
    b.putTag(u"tb2"_s, u"While apart"_s, 2);
    b.start();
    a.start();
    b.lists(a);
    a.lists(b);
    QTRY_COMPARE(a.tagName(u"tb2"_s), u"While apart"_s);
    QTRY_COMPARE(b.service->peerCount(), 1);
  }

  // Two guests each hold a personal workspace of their own: what one makes joins the other's personal
  // workspace, where its screens show it, and a workspace both hold keeps its rows in place.
  void guestsKeepAPeersRowsInTheirOwnPersonalWorkspace() {
    LanDevice a(u"device-a"_s, quickOptions(), std::nullopt), b(u"device-b"_s, quickOptions(), std::nullopt);
    holds(a, u"personal-a"_s, true);
    holds(b, u"personal-b"_s, true);
    holds(a, u"shared"_s, false);
    holds(b, u"shared"_s, false);
    QVERIFY(QCoro::waitFor(a.workspace.setActive(u"personal-a"_s)));
    QVERIFY(QCoro::waitFor(b.workspace.setActive(u"personal-b"_s)));
    a.putTag(u"ta"_s, u"From A"_s, 1);
    b.putTag(u"tb"_s, u"From B"_s, 1);
    QVERIFY(QCoro::waitFor(a.workspace.setActive(u"shared"_s)));
    a.putTag(u"ts"_s, u"Shared"_s, 1);

    a.start();
    b.start();
    QVERIFY(pair(a, b));
    const auto placedIn = [](LanDevice& device, const QString& tagId) {
      const auto found = QCoro::waitFor(device.db->tagsDao().getByIdWithWorkspace(tagId));
      return found && *found ? (*found)->workspaceId : QString();
    };
    QTRY_COMPARE(placedIn(b, u"ta"_s), u"personal-b"_s);
    QTRY_COMPARE(placedIn(a, u"tb"_s), u"personal-a"_s);
    QTRY_COMPARE(placedIn(b, u"ts"_s), u"shared"_s);
    QCOMPARE(b.tagName(u"ta"_s), u"From A"_s);
  }

  // A guest asks a peer for a picture under the workspace the peer keeps it in, and keeps it where it
  // keeps the page that shows it: its own personal workspace.
  void aGuestKeepsAPeersPictureWithThePageShowingIt() {
    LanDevice a(u"device-a"_s, quickOptions(), std::nullopt), b(u"device-b"_s, quickOptions(), std::nullopt);
    holds(a, u"personal-a"_s, true);
    holds(b, u"personal-b"_s, true);
    QVERIFY(QCoro::waitFor(a.workspace.setActive(u"personal-a"_s)));
    QVERIFY(QCoro::waitFor(b.workspace.setActive(u"personal-b"_s)));
    const QByteArray png = testing::encoded(testing::noise(40, 40), "png");
    const QString hash = putPageWithPicture(a, u"personal-a"_s, png);

    a.start();
    b.start();
    QVERIFY(pair(a, b));
    QTRY_VERIFY_WITH_TIMEOUT(wait(b.attachments.metadata(hash, u"personal-b"_s)).has_value(), 10000);
    QCOMPARE(wait(b.attachments.bytes(hash, AttachmentTier::original, true, u"personal-b"_s)), png);
    QVERIFY(!wait(b.attachments.metadata(hash, u"personal-a"_s)));
    const auto kept = QCoro::waitFor(b.db->knowledgeDao().getByIdWithWorkspace(u"page-1"_s));
    QVERIFY(kept && *kept);
    QCOMPARE((*kept)->workspaceId, u"personal-b"_s);
  }

  // The first data set failing to go out does not undo a pairing: the device stays trusted and the
  // exchange happens once the other side asks.
  void aFailedFirstExchangeKeepsThePairing() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.putTag(u"ta"_s, u"From A"_s, 1);
    b.putTag(u"tb"_s, u"From B"_s, 1);
    const auto [codeA, codeB] = startPairingBothWays(a, b);
    QVERIFY(codeA && codeB);

    const auto renameTags = [&](const QString& from, const QString& to) {
      return QCoro::waitFor(a.db->run([from, to](DbContext& context) {
        context.connection().execute(u"ALTER TABLE "_s + from + u" RENAME TO "_s + to);
      }));
    };
    QVERIFY(renameTags(u"tags"_s, u"tags_away"_s));
    CapturedLog log;
    QVERIFY(wait(a.service->confirmPairing(b.id, *codeA)));
    QVERIFY(log.mentions(u"Failed to send the data set"_s));
    QCOMPARE(wait(a.service->trustedDevices()).size(), 1);
    QVERIFY(renameTags(u"tags_away"_s, u"tags"_s));

    QVERIFY(wait(b.service->confirmPairing(a.id, *codeB)));
    QTRY_COMPARE(a.tagName(u"tb"_s), u"From B"_s);
    QTRY_COMPARE(b.tagName(u"ta"_s), u"From A"_s);
  }

  void peersFoundOverMulticastPairAndRedialEachOther() {
    MdnsOptions loopback;
    loopback.interfaceName = u"lo"_s;
    loopback.multicastTtl = 0;
    loopback.firstRequery = 200ms;
    // Ids of this run only: other programs on the machine may browse the same loopback group.
    const QString idA = u"a-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString idB = u"b-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    LanDevice a(idA, quickOptions(), u"user-1"_s, std::make_shared<InMemoryKeyValueStore>(), loopback);
    LanDevice b(idB, quickOptions(), u"user-1"_s, std::make_shared<InMemoryKeyValueStore>(), loopback);
    a.putTag(u"ta"_s, u"From A"_s, 1);
    a.start();
    b.start();
    const auto lists = [](LanDevice& d, const QString& did) {
      const QList<DiscoveredPeer> peers = d.service->discoveredPeers();
      return std::any_of(peers.begin(), peers.end(), [&](const DiscoveredPeer& p) { return p.did == did; });
    };
    QTRY_VERIFY(lists(a, idB) && lists(b, idA));

    const auto codeA = wait(a.service->startPairing(idB));
    QVERIFY(codeA);
    QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > 0; }));
    const auto codeB = wait(b.service->startPairing(idA));
    QVERIFY(codeB);
    QVERIFY(wait(a.service->confirmPairing(idB, *codeA)));
    QVERIFY(wait(b.service->confirmPairing(idA, *codeB)));
    QTRY_COMPARE(b.tagName(u"ta"_s), u"From A"_s);

    // Restarted, the smaller id dials the peer it finds again, and the session is trusted at once.
    wait(a.service->stop());
    wait(b.service->stop());
    a.putTag(u"ta2"_s, u"Again"_s, 2);
    b.start();
    a.start();
    QTRY_COMPARE_WITH_TIMEOUT(b.tagName(u"ta2"_s), u"Again"_s, 10000);
  }

  void knownDeviceWithAnotherKeyIsDropped() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    wait(a.trusted.add(
        TrustedDevice{b.id, u"Old install"_s, QString::fromLatin1(QByteArray(32, 'k').toBase64()), {}}));
    CapturedLog log;
    a.start();
    b.start();
    b.lists(a);
    a.lists(b);  // known and a's id is smaller: a dials by itself
    QTRY_VERIFY(log.mentions(u"Key mismatch for known device device-b"_s));
    QVERIFY(log.mentions(u"static key mismatch"_s));
    QCOMPARE(a.service->peerCount(), 0);

    // A pairing the user started on this device lets the new key through to be confirmed.
    const auto code = wait(a.service->startPairing(b.id));
    QVERIFY(code);
    QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > 0; }));
    const auto codeB = wait(b.service->startPairing(a.id));
    QVERIFY(codeB);
    QVERIFY(wait(a.service->confirmPairing(b.id, *code)));
    const auto stored = wait(a.trusted.all());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().publicKey, b.publicKey());
  }

  // A stranger's handshake under the id of a device whose code is on screen is refused; whether a person
  // waits for a session is the peer's word, and a stranger says nothing.
  void secondHandshakeWhileConfirmationPendingIsRefused() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    a.lists(b);
    const auto code = wait(a.service->startPairing(b.id));
    QVERIFY(code);

    CapturedLog log;
    Stranger impostor;
    QVERIFY(impostor.dial(u"127.0.0.2"_s, a.service->port()));
    impostor.finishHandshake(b.id);
    QTRY_VERIFY(log.mentions(u"pairing with device-b is pending"_s));

    // The code on screen still belongs to b's session, and confirming it trusts b's key.
    QVERIFY(wait(a.service->confirmPairing(b.id, *code)));
    const auto stored = wait(a.trusted.all());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().publicKey, b.publicKey());
  }

  void confirmationOfAReplacedSessionIsRefused() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s), impostor(u"device-b"_s);
    a.start();
    b.start();
    impostor.start();
    a.lists(b);
    const auto code = wait(a.service->startPairing(b.id));
    QVERIFY(code);

    // b goes; another host claims its id before the user confirms the code b showed.
    wait(b.service->stop());
    QTest::qWait(200);
    impostor.lists(a);
    QVERIFY(wait(impostor.service->startPairing(a.id)));
    const auto now = wait(a.service->startPairing(b.id));
    QVERIFY(now);
    QVERIFY(now->connectionId != code->connectionId);

    QVERIFY(!wait(a.service->confirmPairing(b.id, *code)));
    QVERIFY(wait(a.trusted.all()).isEmpty());
    QCOMPARE(a.service->peerCount(), 0);
  }

  // Device ids travel in the open: a host that claims a trusted device's id with a key of its own is
  // refused, and the device's own session goes on as before.
  void anImpostorOfATrustedDeviceLeavesItsSessionAlone() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s), impostor(u"device-b"_s);
    a.start();
    b.start();
    impostor.start();
    QVERIFY(pair(a, b));
    QTRY_COMPARE(a.service->peerCount(), 1);

    CapturedLog log;
    impostor.lists(a);
    wait(impostor.service->startPairing(a.id));
    QTRY_VERIFY(log.mentions(u"Dropping connection"_s));
    QCOMPARE(a.service->peerCount(), 1);
    a.putTag(u"after"_s, u"After the impostor"_s, 3);
    a.service->onLocalChangeQueued();
    QTRY_COMPARE(b.tagName(u"after"_s), u"After the impostor"_s);
    QVERIFY(!impostor.tag(u"after"_s));
  }

  // Strangers need no credential to finish a handshake: those that do while two users compare their codes
  // make room among themselves, and both confirmations hold.
  void strangersFinishingHandshakesDoNotStopAPairing() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    const auto [codeA, codeB] = startPairingBothWays(a, b);
    QVERIFY(codeA && codeB);
    CapturedLog log;
    std::vector<Stranger> strangers(6);
    for (int i = 0; i < 6; ++i) {
      const LanDevice& target = i < 3 ? a : b;
      QVERIFY(strangers[size_t(i)].dial(QStringLiteral("127.0.0.%1").arg(2 + i / 3), target.service->port()));
      QVERIFY(strangers[size_t(i)].finishHandshake(u"stranger-"_s + QString::number(i)));
    }
    // On each device one of the three strangers made room for the others, not the session whose code is
    // on screen (which would have ended the other device's session too).
    QTRY_COMPARE(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const QString& line) { return line.contains(u"Too many connections wait"_s); }),
        2);
    QVERIFY(wait(a.service->confirmPairing(b.id, *codeA)));
    QVERIFY(wait(b.service->confirmPairing(a.id, *codeB)));
    QTRY_COMPARE(a.service->peerCount(), 1);
    QTRY_COMPARE(b.service->peerCount(), 1);
  }

  // The second user opens the pairing a while after the first: strangers finishing handshakes meanwhile
  // make room among themselves, not in place of the connection the first user reads the code of, and
  // both screens show one code.
  void strangersBetweenTheTwoDialogsLeaveTheCodeAlone() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    a.lists(b);
    b.lists(a);
    int seen = b.peersChanged;
    const auto codeA = wait(a.service->startPairing(b.id));
    QVERIFY(codeA);
    QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > seen; }));  // b waits for its user
    std::vector<Stranger> strangers(3);
    for (size_t i = 0; i < strangers.size(); ++i) {
      seen = b.peersChanged;
      QVERIFY(strangers[i].dial(QStringLiteral("127.0.0.%1").arg(2 + i), b.service->port()));
      QVERIFY(strangers[i].finishHandshake(u"stranger-"_s + QString::number(i)));
      QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > seen; }));
    }
    QTRY_VERIFY(!strangers[0].connected());
    QVERIFY(strangers[1].connected() && strangers[2].connected());

    const auto codeB = wait(b.service->startPairing(a.id));
    QVERIFY(codeB);
    QCOMPARE(codeB->code, codeA->code);
    QVERIFY(wait(a.service->confirmPairing(b.id, *codeA)));
    QVERIFY(wait(b.service->confirmPairing(a.id, *codeB)));
    QTRY_COMPARE(a.service->peerCount(), 1);
    QTRY_COMPARE(b.service->peerCount(), 1);
  }

  // Dialogs the user left keep their connections for a while; the connection of the next pairing is held
  // for its user from the start, so it never closes itself to make room for them.
  void aPairingAfterTwoAbandonedDialogsCompletes() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s), c(u"device-c"_s), d(u"device-d"_s);
    for (LanDevice* device : {&a, &b, &c, &d})
      device->start();
    a.lists(c);
    a.lists(d);
    QVERIFY(wait(a.service->startPairing(c.id)));
    QVERIFY(wait(a.service->startPairing(d.id)));

    a.lists(b);
    b.lists(a);
    const int seen = b.peersChanged;
    const auto codeA = wait(a.service->startPairing(b.id));
    QVERIFY(codeA);
    QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > seen; }));
    const auto codeB = wait(b.service->startPairing(a.id));
    QVERIFY(codeB);
    QCOMPARE(codeB->code, codeA->code);
    QVERIFY(wait(a.service->confirmPairing(b.id, *codeA)));
    QVERIFY(wait(b.service->confirmPairing(a.id, *codeB)));
    QTRY_COMPARE(a.service->peerCount(), 1);
    QTRY_COMPARE(b.service->peerCount(), 1);
  }

  // Device ids are public: a stranger that finishes a handshake under a new device's id before the device
  // dials does not keep its users from pairing it, and goes once the device is trusted with its own key.
  void aStrangerHoldingTheNewDevicesIdDoesNotBlockItsPairing() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    a.lists(b);
    b.lists(a);
    Stranger stranger;
    int seen = b.peersChanged;
    QVERIFY(stranger.dial(u"127.0.0.2"_s, b.service->port()));
    QVERIFY(stranger.finishHandshake(a.id));
    QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > seen; }));

    seen = b.peersChanged;
    const auto codeA = wait(a.service->startPairing(b.id));
    QVERIFY(codeA);
    QVERIFY(QTest::qWaitFor([&] { return b.peersChanged > seen; }));
    const auto codeB = wait(b.service->startPairing(a.id));
    QVERIFY(codeB);
    QCOMPARE(codeB->code, codeA->code);
    QCOMPARE(codeB->keyFingerprint, LanSyncService::fingerprint(wait(a.identity.publicKey())));
    QVERIFY(wait(a.service->confirmPairing(b.id, *codeA)));
    QVERIFY(wait(b.service->confirmPairing(a.id, *codeB)));
    QTRY_COMPARE(b.service->peerCount(), 1);
    const auto stored = wait(b.trusted.all());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().publicKey, a.publicKey());
    QTRY_VERIFY(!stranger.connected());
  }

  // Whoever reaches the network announces a name and an id of its choosing: the name is shown and kept
  // cut short, without control characters, line breaks, marks that reorder the text around them or
  // characters that draw nothing; where nothing is left the id is shown, read the same way.
  void announcedNamesAreShownAndKeptReadably_data() {
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QString>("kept");  // empty: none
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QString>("shown");  // empty: nothing readable, the screen shows its placeholder
    QString emoji;
    for (int i = 0; i < 70; ++i)
      emoji += u"\U0001F600"_s;
    const QString id = u"device-p"_s;
    QTest::newRow("plain") << u"Kitchen laptop"_s << u"Kitchen laptop"_s << id << u"Kitchen laptop"_s;
    QTest::newRow("60000 characters") << QString(60000, u'n') << QString(64, u'n') << id << QString(64, u'n');
    QTest::newRow("characters beyond one code unit") << emoji << emoji.left(128) << id << emoji.left(128);
    QTest::newRow("line breaks and an escape sequence")
        << u"Desk\r\n\x1b[2J\u2028B"_s << u"Desk[2JB"_s << id << u"Desk[2JB"_s;
    QTest::newRow("marks that reorder")
        << u"Desk \u202Egnp.exe\u2066\u200F"_s << u"Desk gnp.exe"_s << id << u"Desk gnp.exe"_s;
    QTest::newRow("a NUL") << QStringView(u"Desk\0B", 6).toString() << u"DeskB"_s << id << u"DeskB"_s;
    QTest::newRow("format characters inside")
        << u"De\u00ADsk\u200B \u2060B\uFEFF"_s << u"Desk B"_s << id << u"Desk B"_s;
    QTest::newRow("joiners and selectors that shape a character")
        << u"\U0001F469\u200D\U0001F4BB \u2764\uFE0F"_s << u"\U0001F469\u200D\U0001F4BB \u2764\uFE0F"_s << id
        << u"\U0001F469\u200D\U0001F4BB \u2764\uFE0F"_s;
    QTest::newRow("nothing else") << u" \n\t\x7f "_s << QString() << id << id;
    QTest::newRow("only zero-width spaces and joiners")
        << u"\u200B\u2060\u200D\u200C\uFE0F"_s << QString() << id << id;
    QTest::newRow("only Hangul fillers") << u"\u3164\u115F\u1160\uFFA0"_s << QString() << id << id;
    QTest::newRow("only tag characters") << u"\U000E0001\U000E0041\U000E007F"_s << QString() << id << id;
    QTest::newRow("only noncharacters") << u"\uFDD0\uFFFE\U0001FFFF"_s << QString() << id << id;
    QTest::newRow("an id with marks that reorder")
        << u"\u200B"_s << QString() << u"device\u202E-p\u2066"_s << u"device-p"_s;
    QTest::newRow("an id that draws nothing either")
        << u"\u200B"_s << QString() << u"\u2060\u3164"_s << QString();
  }
  void announcedNamesAreShownAndKeptReadably() {
    QFETCH(QString, announced);
    QFETCH(QString, kept);
    QFETCH(QString, deviceId);
    QFETCH(QString, shown);
    LanDevice a(u"device-a"_s);
    a.start();
    Stranger peer;
    QVERIFY(peer.dial(u"127.0.0.2"_s, a.service->port()));
    QVERIFY(peer.finishHandshake(deviceId, announced));
    QTRY_VERIFY(a.peersChanged > 0);
    const auto code = wait(a.service->startPairing(deviceId));
    QVERIFY(code);
    QVERIFY(wait(a.service->confirmPairing(deviceId, *code)));
    QVERIFY(a.service->connectedPeerNames().contains(deviceId));
    QCOMPARE(a.service->connectedPeerNames().value(deviceId), shown);
    const auto stored = wait(a.trusted.all());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.front().name, kept);
  }

  // A paired peer's frame of another shape than a page is read whole: one that would build many times its
  // size is skipped before any of it is built, and the session goes on.
  void aPeersFrameTooLargeToReadIsSkipped() {
    LanDevice a(u"device-a"_s);
    a.start();
    Stranger peer;
    wait(a.trusted.add(TrustedDevice{u"device-p"_s, u"Peer"_s, peer.publicKey(), {}}));
    QVERIFY(peer.dial(u"127.0.0.2"_s, a.service->port()));
    QVERIFY(peer.finishHandshake(u"device-p"_s));
    QTRY_COMPARE(a.service->peerCount(), 1);

    constexpr qsizetype kFrame = 12 * 1024 * 1024;
    CapturedLog log;
    peer.sendSealed(emptyObjects(kFrame, "{\"t\":\"sync_full\",\"d\":{\"ws\":{}},\"x\":", "}"));
    const PeakMemory memory;
    QTRY_VERIFY(log.mentions(u"too large to read"_s));
    // The frame's text is held a few times over on its way (sealed, as a line, opened), never its value.
    QVERIFY2(memory.growth() < kJsonBuiltBytesPerTextByte * kFrame,
             qPrintable(QString::number(memory.growth())));
    QCOMPARE(a.service->peerCount(), 1);
  }

  // A page lists no more rows than a sender's page can hold: one past that is skipped with one line
  // before its rows are listed, cut or parsed whole. Rows a page within it cannot use are passed by with
  // one counted line. The session, the store and the pages after go on.
  void aPageOfMoreRowsThanAPageHoldsIsSkipped_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("cut into rows") << QByteArray("tags");
    QTest::newRow("parsed whole (an escaped key)") << QByteArray("t\\u0061gs");
  }

  void aPageOfMoreRowsThanAPageHoldsIsSkipped() {
    QFETCH(QByteArray, kind);
    LanDevice a(u"device-a"_s);
    a.putTag(u"kept"_s, u"Kept"_s, 1);
    Stranger peer;
    QVERIFY(trustPeer(a, peer));
    CapturedLog log;

    peer.sendSealed(dataPage(kind, numbers(qsizetype(kMaxPageRows) + 1)));
    peer.sendSealed(dataPage(kind, numbers(1000) + "," + tagRow(a, u"after"_s)));
    QTRY_COMPARE(a.tagName(u"after"_s), u"After"_s);
    QCOMPARE(a.tagName(u"kept"_s), u"Kept"_s);
    QCOMPARE(int(log.lines.filter(u"with more than %1 rows"_s.arg(kMaxPageRows)).size()), 1);
    const QStringList skipped = log.lines.filter(u"unreadable tag"_s);
    QCOMPARE(int(skipped.size()), 1);
    QVERIFY2(skipped.front().contains(u"Skipped 1000 "_s), qPrintable(skipped.front()));
    QCOMPARE(a.service->peerCount(), 1);
  }

  // A row whose value would build many times its text is passed by before any of it is built, on the
  // event loop, the reading threads or in the transaction, whether or not the store holds its id.
  void aRowTooLargeToBuildIsPassedBy_data() {
    QTest::addColumn<bool>("held");
    QTest::newRow("a new row") << false;
    QTest::newRow("a row the store holds") << true;
  }

  void aRowTooLargeToBuildIsPassedBy() {
    QFETCH(bool, held);
    LanDevice a(u"device-a"_s);
    KnowledgeItemModel page;
    page.id = u"big"_s;
    page.title = u"Held"_s;
    page.createdAt = DateTime::utc(2024, 6, 1);
    page.updatedAt = DateTime::utc(2024, 6, 1, 12, 1);
    if (held)
      QVERIFY(wait(a.db->knowledgeDao().put(page)));
    Stranger peer;
    QVERIFY(trustPeer(a, peer));

    // The page's row as a peer writes it, newer, with a member of empty objects added.
    page.title = u"Big"_s;
    page.updatedAt = DateTime::utc(2024, 6, 1, 12, 30);
    const QByteArray row = QByteArray::fromStdString(dumpJson(a.transformer->knowledgeToJson(page)));
    constexpr qsizetype kRow = 8 * 1024 * 1024;
    CapturedLog log;
    peer.sendSealed(dataPage("knowledge", emptyObjects(kRow, row.chopped(1) + ",\"blocks\":", "}")));
    const PeakMemory memory;
    peer.sendSealed(dataPage("tags", tagRow(a, u"after"_s)));
    QTRY_COMPARE(a.tagName(u"after"_s), u"After"_s);
    QVERIFY2(memory.growth() < kJsonBuiltBytesPerTextByte * kRow,
             qPrintable(QString::number(memory.growth())));
    const auto stored = wait(a.db->knowledgeDao().getById(u"big"_s));
    QVERIFY(stored);
    QCOMPARE(*stored ? (*stored)->title : u"(none)"_s, held ? u"Held"_s : u"(none)"_s);
    const QStringList skipped = log.lines.filter(u"unreadable knowledge"_s);
    QCOMPARE(int(skipped.size()), 1);
    QVERIFY2(skipped.front().contains(u"Skipped 1 "_s), qPrintable(skipped.front()));
    QVERIFY(log.mentions(u"first: row big: too large to read"_s));
    QCOMPARE(a.service->peerCount(), 1);
  }

  // The bounds leave every real page alone: a page as full of the shortest rows as the sender makes one,
  // and rows as large and as costly to build as real ones, all arrive.
  void realPagesAtTheirLargestStillApply() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    QList<TagModel> tags;
    for (int i = 0; i < 9000; ++i) {
      TagModel tag;
      tag.id = u"%1"_s.arg(i);
      tag.name = u"t"_s;
      tag.createdAt = DateTime::utc(2024, 6, 1);
      tag.updatedAt = DateTime::utc(2024, 6, 1, 12);
      tags.append(tag);
    }
    QVERIFY(wait(a.db->tagsDao().putAll(tags)));
    ActivityModel habit;
    habit.id = u"habit"_s;
    habit.title = u"Every day"_s;
    habit.createdAt = DateTime::utc(2024, 6, 1);
    habit.updatedAt = DateTime::utc(2024, 6, 1, 12);
    // About 780 KB of days, which build about six times their text: past the smallest budget.
    for (int day = 0; day < 60000; ++day)
      habit.completedDates.append(CalendarDate(1900, 1, 1).addDays(day));
    QVERIFY(wait(a.db->activitiesDao().putAllActivities({habit})));
    // A page larger than a page of rows: it travels alone.
    KnowledgeItemModel page;
    page.id = u"long"_s;
    page.title = u"Long"_s;
    page.content = QString(3 * 1024 * 1024, u'x');
    page.createdAt = DateTime::utc(2024, 6, 1);
    page.updatedAt = DateTime::utc(2024, 6, 1, 12);
    QVERIFY(wait(a.db->knowledgeDao().put(page)));

    a.start();
    b.start();
    CapturedLog log;
    QVERIFY(pair(a, b));
    QTRY_COMPARE_WITH_TIMEOUT(int(wait(b.db->tagsDao().getAll())->size()), 9000, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(activityCount(b), 1, 5000);
    QCOMPARE(wait(b.db->activitiesDao().getAllActivities())->front().completedDates, habit.completedDates);
    QTRY_VERIFY_WITH_TIMEOUT(wait(b.db->knowledgeDao().getById(u"long"_s))->has_value(), 5000);
    QCOMPARE((*wait(b.db->knowledgeDao().getById(u"long"_s)))->content, page.content);
    QVERIFY(!log.mentions(u"unreadable"_s));
    QVERIFY(!log.mentions(u"too large"_s));
    QVERIFY(!log.mentions(u"with more than"_s));
  }

  // The dialling side commits to its ephemeral key before it sees the answer; a different key revealed
  // afterwards (one searched for a wanted code) ends the connection before any code exists.
  void revealedKeyMustMatchTheCommitment() {
    LanDevice a(u"device-b"_s);
    a.start();
    TcpTransportService dialler(quickOptions().transport);
    auto answers = std::make_shared<QList<TcpMessage>>();
    dialler.onMessage = [answers](TcpMessage message, QString) -> QCoro::Task<void> {
      answers->append(std::move(message));
      co_return;
    };
    const X25519KeyPair own = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair committed = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair revealed = LanCrypto::generateStaticKeyPair();
    const auto connection = wait(dialler.connectToPeer(u"127.0.0.1"_s, a.service->port()));
    QVERIFY(connection);
    CapturedLog log;
    dialler.sendMessage(
        *connection,
        TcpMessage{u"hs1"_s,
                   {{"s", own.publicKey.toBase64().toStdString()},
                    {"c", LanCrypto::sha256(committed.publicKey + own.publicKey).toBase64().toStdString()},
                    {"device_id", "device-a"},
                    {"device_name", "Mallory"}}});
    QTRY_COMPARE(answers->size(), 1);
    QCOMPARE(answers->front().type, u"hs2"_s);
    dialler.sendMessage(*connection,
                        TcpMessage{u"hs_reveal"_s, {{"e", revealed.publicKey.toBase64().toStdString()}}});
    QTRY_VERIFY(log.mentions(u"key commitment mismatch"_s));
    QTest::qWait(100);
    QCOMPARE(answers->size(), 1);  // no key confirmation was ever sent
  }

  // Connecting and finishing a handshake need no credential: strangers may hold every connection they can
  // get, and a trusted device dialling in still gets through.
  void strangersHoldingConnectionsDoNotLockOutATrustedPeer() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    QVERIFY(pair(a, b));
    wait(a.service->stop());
    b.putTag(u"tb"_s, u"While apart"_s, 2);
    const quint16 port = b.service->port();
    CapturedLog log;

    // Four strangers from one address finish their handshakes; two of them may wait for pairing.
    std::vector<Stranger> strangers(16);
    for (int i = 0; i < 4; ++i) {
      QVERIFY(strangers[size_t(i)].dial(u"127.0.0.2"_s, port));
      QVERIFY(strangers[size_t(i)].finishHandshake(u"stranger-"_s + QString::number(i)));
    }
    QTRY_COMPARE(
        int(std::count_if(strangers.begin(), strangers.begin() + 4, std::mem_fn(&Stranger::connected))), 2);
    QVERIFY(!strangers[0].connected() && !strangers[1].connected());
    // The two places they left and twelve more from three other addresses are taken by connections that
    // never finish their handshake: sixteen in all, as many as the device holds.
    for (int i = 0; i < 16; ++i) {
      if (!strangers[size_t(i)].connected())
        QVERIFY(strangers[size_t(i)].dial(QStringLiteral("127.0.0.%1").arg(2 + i / 4), port));
    }
    QTest::qWait(200);
    QVERIFY(std::all_of(strangers.begin(), strangers.end(), std::mem_fn(&Stranger::connected)));

    a.start();
    a.lists(b);
    QTRY_COMPARE_WITH_TIMEOUT(a.tagName(u"tb"_s), u"While apart"_s, 5000);
    QCOMPARE(b.service->peerCount(), 1);
    QVERIFY(log.mentions(u"Connection cap reached, closing untrusted "_s));
  }

  void revokeClosesTheConnection() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    QVERIFY(pair(a, b));
    QTRY_COMPARE(a.service->peerCount(), 1);
    QTRY_COMPARE(b.service->peerCount(), 1);

    wait(a.service->revokeDevice(b.id));
    QCOMPARE(a.service->peerCount(), 0);
    QVERIFY(wait(a.service->trustedDevices()).isEmpty());
    QTRY_COMPARE(b.service->peerCount(), 0);

    // b still trusts a, but a no longer listens to b's changes.
    b.putTag(u"after"_s, u"After revoke"_s, 5);
    b.service->onLocalChangeQueued();
    QTest::qWait(300);
    QVERIFY(!a.tag(u"after"_s));
  }

  void exchangeCarriesEditsDeletionsAndConflictsBothWays() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    for (LanDevice* d : {&a, &b}) {
      d->putTag(u"t1"_s, u"One"_s, 1);
      d->putTag(u"t2"_s, u"Two"_s, 1);
      d->putTag(u"t3"_s, u"Three"_s, 1);
    }
    a.start();
    b.start();
    QVERIFY(pair(a, b));
    QTRY_COMPARE(b.service->peerCount(), 1);

    a.putTag(u"t1"_s, u"Edited on A"_s, 20);
    b.putTag(u"t2"_s, u"Two"_s, 21, true);
    a.putTag(u"t3"_s, u"A's edit"_s, 30);
    b.putTag(u"t3"_s, u"B's later edit"_s, 40);
    a.service->onLocalChangeQueued();
    b.service->onLocalChangeQueued();

    QTRY_COMPARE(b.tagName(u"t1"_s), u"Edited on A"_s);
    QTRY_VERIFY(a.tag(u"t2"_s) && a.tag(u"t2"_s)->isDeleted);
    QTRY_COMPARE(a.tagName(u"t3"_s), u"B's later edit"_s);
    QTest::qWait(200);
    QCOMPARE(b.tagName(u"t3"_s), u"B's later edit"_s);
    QCOMPARE(a.tagName(u"t1"_s), u"Edited on A"_s);
  }

  void dataSetLargerThanAFrameTravelsInPages() {
    LanSyncOptions options = quickOptions();
    options.transport.frameLimit = 96 * 1024;
    options.pageBytes = 8 * 1024;
    LanDevice a(u"device-a"_s, options), b(u"device-b"_s, options);
    putActivities(a, 400, 400);  // about 300 KB of rows: three frames' worth
    a.start();
    b.start();
    CapturedLog log;
    QVERIFY(pair(a, b));
    QTRY_COMPARE_WITH_TIMEOUT(activityCount(b), 400, 20000);
    QVERIFY(!log.mentions(u"Dropping connection"_s));
    QCOMPARE(b.service->peerCount(), 1);
  }

  void attachmentArrivesInChunksWithItsHashChecked() {
    LanSyncOptions options = quickOptions();
    options.attachments.chunkBytes = 4096;
    LanDevice a(u"device-a"_s, options), b(u"device-b"_s, options);
    const QByteArray png = testing::encoded(testing::noise(80, 80), "png");
    QVERIFY(png.size() > 3 * 4096);
    const QString hash = putPageWithPicture(a, u"w"_s, png);

    a.start();
    b.start();
    QVERIFY(pair(a, b));
    QTRY_VERIFY_WITH_TIMEOUT(wait(b.attachments.metadata(hash, u"w"_s)).has_value(), 10000);
    QCOMPARE(wait(b.attachments.bytes(hash, AttachmentTier::original, true, u"w"_s)), png);
  }

  void lanRunsOnlyWithSyncOnAndALanMode_data() {
    QTest::addColumn<QString>("storedSwitch");  // "" when absent
    QTest::addColumn<SyncMode>("mode");
    QTest::addColumn<bool>("runs");
    QTest::newRow("switched off") << u"false"_s << SyncMode::lan << false;
    QTest::newRow("cloud mode") << u"true"_s << SyncMode::cloud << false;
    QTest::newRow("absent switch, lan") << QString() << SyncMode::lan << true;
    QTest::newRow("on, hybrid") << u"true"_s << SyncMode::hybrid << true;
  }
  void lanRunsOnlyWithSyncOnAndALanMode() {
    QFETCH(QString, storedSwitch);
    QFETCH(SyncMode, mode);
    QFETCH(bool, runs);
    LanDevice a(u"device-a"_s);
    if (!storedSwitch.isEmpty())
      a.store->values.insert(KeyValueKeys::syncEnabled, storedSwitch);
    a.start(mode);
    QCOMPARE(a.service->isRunning(), runs);
    QCOMPARE(a.service->port() != 0, runs);
    QCOMPARE(a.service->syncNow(), runs);
    wait(a.service->stop());
    QVERIFY(!a.service->isRunning());
    QCOMPARE(a.service->port(), quint16(0));
    QVERIFY(!a.service->syncNow());
  }

  void networkChangeRestartsDiscovery() {
    LanSyncOptions options = quickOptions();
    options.networkSettle = 100ms;
    LanDevice a(u"device-a"_s, options), b(u"device-b"_s, options);
    a.start();
    b.start();
    a.lists(b);
    a.connectivity.report({ConnectionKind::none});
    QTest::qWait(250);
    QCOMPARE(a.service->discoveredPeers().size(), 1);  // no network: nothing to redo
    a.connectivity.report({ConnectionKind::wifi});
    QTRY_VERIFY(a.service->discoveredPeers().isEmpty());  // browsing starts over
  }

  void switchingOffStopsTheExchange() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    QVERIFY(pair(a, b));
    QTRY_COMPARE(b.service->peerCount(), 1);
    wait(b.service->stop());
    QTRY_COMPARE(a.service->peerCount(), 0);
    a.putTag(u"late"_s, u"After stop"_s, 9);
    a.service->onLocalChangeQueued();
    QTest::qWait(300);
    QVERIFY(!b.tag(u"late"_s));
  }

  void anotherAccountDoesNotExchangeWithTheOldAccountsPeers() {
    LanDevice a(u"device-a"_s), b(u"device-b"_s);
    a.start();
    b.start();
    QVERIFY(pair(a, b));
    wait(a.service->stop());

    // The same machine (same secure store, same device id and key) signed in as someone else.
    LanDevice other(u"device-a"_s, quickOptions(), u"user-2"_s, a.store);
    other.putTag(u"mine"_s, u"Second account"_s, 3);
    b.putTag(u"theirs"_s, u"First account's peer"_s, 3);
    other.start();
    other.lists(b);
    b.lists(other);
    QVERIFY(wait(other.service->startPairing(b.id)));  // a session, but no trust under this account
    other.service->onLocalChangeQueued();
    b.service->onLocalChangeQueued();
    QTest::qWait(400);
    QVERIFY(!other.tag(u"theirs"_s));
    QVERIFY(!b.tag(u"mine"_s));
    QCOMPARE(other.service->peerCount(), 0);
  }

  void pairingWaitEndsWhenTheServiceStopsOrGoes_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("stopped") << false;
    QTest::newRow("destroyed") << true;
  }
  void pairingWaitEndsWhenTheServiceStopsOrGoes() {
    QFETCH(bool, destroy);
    LanDevice a(u"device-a"_s);
    a.start();
    a.discovery.announce(DiscoveredPeer{u"Nobody"_s, u"device-z"_s, u"127.0.0.1"_s, 1});
    QCoro::Task<std::optional<PairingCode>> pairing = a.service->startPairing(u"device-z"_s);
    QTimer::singleShot(150ms, [&] {
      if (destroy)
        a.service.reset();
      else
        QCoro::Task<void> stopping = a.service->stop();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!wait(std::move(pairing)).has_value());
    QVERIFY(elapsed.elapsed() < 2000);
    QTest::qWait(400);  // the dial's retry wakes after the owner went
  }
};

QTEST_GUILESS_MAIN(TestLanSyncService)
#include "tst_lan_sync_service.moc"
