/*
 * Runs TcpTransportService against real loopback sockets: newline-separated JSON frames go in, and
 * callbacks, connection ids and log lines are checked. Most tests start a server, connect raw
 * sockets that write exact bytes, and wait for the server to list them before marking a connection
 * established, held for pairing or trusted, since those calls take the id the server gave. That
 * stage decides the frame size limit, the time limits and who makes room when places run out. The
 * handlers write into records shared with the test, so a handler still running keeps its record
 * alive even after the transport is gone. Ids are the remote address and port, so a raw peer's id
 * is read while its socket is still connected.
 */
#include "core/sync/lan/tcp_transport_service.h"
#include "core/text/json_input.h"

#include "captured_log.h"
#include "support/wait.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <QCoroTimer>

#include <memory>
#include <vector>

using namespace quelta;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Everything listens on loopback; the port range is the real one unless a test says otherwise.
TcpTransportOptions loopback() {
  TcpTransportOptions options;
  options.listenAddress = QHostAddress(QHostAddress::LocalHost);
  return options;
}

// Collects what one transport reports. A quick handler fills frames, a slow one fills handled
// instead, so a test looks at one or the other.
struct Events {
  QStringList frames;  // the JSON text of each frame, then " from " and its connection id
  // Holds "start" and "end" entries followed by the frame type, in the order they happened, which
  // shows whether two handlers overlapped.
  QStringList handled;
  QStringList connected;
  QStringList closed;
};

// Gives handlers that finish at once a task to return, so the lambda calling it can remain an
// ordinary function.
QCoro::Task<void> done() {
  co_return;
}

// A handler that takes the time the frame's payload asks for ("ms"), noting its start and end.
QCoro::Task<void> handleSlowly(std::shared_ptr<Events> events, TcpMessage message) {
  // The record and the message are taken by value and live in the coroutine's own frame, so they
  // survive the sleep even if the transport and its callback are destroyed meanwhile.
  events->handled.append(QStringLiteral("start ") + message.type);
  co_await QCoro::sleepFor(std::chrono::milliseconds(message.payload.value("ms", 0)));
  events->handled.append(QStringLiteral("end ") + message.type);
}

QCoro::Task<void> failOrRecord(std::shared_ptr<QStringList> handled, TcpMessage message) {
  // Sleeping first makes the failure come out of a task that was already waiting, not out of the
  // call that started it.
  co_await QCoro::sleepFor(10ms);
  if (message.type == u"boom")
    throw std::runtime_error("the frame made no sense");
  handled->append(message.type);
}

QCoro::Task<void> trustAfterALook(TcpTransportService* transport, std::shared_ptr<QStringList> handled,
                                  TcpMessage message, QString id) {
  co_await QCoro::sleepFor(50ms);
  // The type is noted before trust is granted, so the list shows the order in which handlers got
  // past their pause. The transport is held by a plain pointer and has to outlive the 50 ms.
  handled->append(message.type);
  if (message.type == u"hs_confirm") {
    transport->markEstablished(id);
    transport->markTrusted(id);
  }
}

std::shared_ptr<Events> record(TcpTransportService& transport, bool slowly = false) {
  auto events = std::make_shared<Events>();
  // Deliberately not a coroutine: it passes its captures on to one as arguments. A coroutine
  // lambda would reach its captures through the lambda object, which may be gone when it resumes.
  transport.onMessage = [events, slowly](TcpMessage message, QString id) -> QCoro::Task<void> {
    if (slowly)
      return handleSlowly(events, std::move(message));
    events->frames.append(QString::fromStdString(message.toJson().dump()) + QStringLiteral(" from ") + id);
    return done();
  };
  transport.onConnected = [events](const QString& id) { events->connected.append(id); };
  transport.onConnectionClosed = [events](const QString& id) { events->closed.append(id); };
  return events;
}

// A plain socket as a peer that writes whatever bytes a test needs, from a loopback address of its own.
std::unique_ptr<QTcpSocket> rawPeer(quint16 port, const QString& from = QStringLiteral("127.0.0.1")) {
  // Returns null if binding or connecting fails, so callers check it before use. The system
  // completes the connection while the server's event loop stands still, so a connected peer may
  // not be in connectionIds() yet; tests poll for that.
  auto socket = std::make_unique<QTcpSocket>();
  if (!socket->bind(QHostAddress(from), 0))
    return nullptr;
  socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  if (!socket->waitForConnected(5000))
    return nullptr;
  return socket;
}

// The id the server gives the connection of this peer.
QString idOf(const QTcpSocket& peer) {
  // The peer's local end is the server's remote end. Call it while the socket is connected,
  // because the address is forgotten on close.
  return peer.localAddress().toString() + QLatin1Char(':') + QString::number(peer.localPort());
}

QString frameFrom(const char* json, const QString& id) {
  return QString::fromUtf8(json) + QStringLiteral(" from ") + id;
}

}  // namespace

class TestTcpTransport : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Frames of plain texts are read and written in one pass; every line still reads as the general JSON
  // reader sees it (refusals included), and every frame is written as the general writer writes it.
  void framesReadAndWriteAsTheirJson_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("sealed") << QByteArray(
        "{\"type\":\"enc\",\"payload\":{\"n\":\"AAEC\",\"ct\":\"c2Vh+/bGVk=\",\"m\":\"bWFj\"}}");
    // Long texts are checked several bytes at a time: an odd byte anywhere in them still counts.
    const QByteArray run(21, 'a');
    const auto longText = [&](const QByteArray& odd) {
      return "{\"type\":\"x\",\"payload\":{\"a\":\"" + run + odd + run + "\"}}";
    };
    // These sit at the edges of plain ASCII text: "~" comes right before delete, the space right
    // after the control characters, and "!" right before the quote.
    QTest::newRow("long plain text") << longText("~ !");
    QTest::newRow("long text, escaped quote") << longText("\\\"");
    QTest::newRow("long text, escaped backslash") << longText("\\\\");
    QTest::newRow("long text, control escape") << longText("\\u001f");
    // JSON lets a raw delete character stand in a text but not a raw control character below 0x20,
    // so this row and the tab row look alike and end differently.
    QTest::newRow("long text, raw delete") << longText("\x7f");
    QTest::newRow("long text, raw tab") << longText("\t");
    QTest::newRow("long text, UTF-8") << longText("\xe2\x82\xac");
    QTest::newRow("nested") << QByteArray("{\"type\":\"x\",\"payload\":{\"a\":{\"b\":{}},\"c\":\"d\"}}");
    QTest::newRow("escapes") << QByteArray("{\"type\":\"x\",\"payload\":{\"a\":\"q\\\"\\\\\\n\\u0001\"}}");
    QTest::newRow("utf-8") << QByteArray("{\"type\":\"x\",\"payload\":{\"a\":\"caf\xc3\xa9\"}}");
    QTest::newRow("other values") << QByteArray("{\"type\":\"x\",\"payload\":{\"a\":1,\"b\":[true,null]}}");
    QTest::newRow("spaces") << QByteArray("{ \"type\" : \"x\", \"payload\" : {\"a\":\"b\"} }");
    QTest::newRow("repeated key") << QByteArray("{\"type\":\"x\",\"payload\":{\"a\":\"1\",\"a\":\"2\"}}");
    QTest::newRow("no payload") << QByteArray("{\"type\":\"x\"}");
    QTest::newRow("payload is text") << QByteArray("{\"type\":\"x\",\"payload\":\"b\"}");
    QTest::newRow("text after") << QByteArray("{\"type\":\"x\",\"payload\":{}}x");
    QTest::newRow("unfinished") << QByteArray("{\"type\":\"x\",\"payload\":{\"a\":\"b");
    // kMaxDepth objects around an empty one, all inside the frame's own object, make kMaxDepth + 2
    // levels. The closing braces count the same way: two here for the innermost object, kMaxDepth
    // of them, and one for the frame.
    QByteArray deep = "{\"type\":\"x\",\"payload\":";
    for (int i = 0; i < TcpMessage::kMaxDepth; ++i)
      deep += "{\"a\":";
    deep += "{}" + QByteArray(TcpMessage::kMaxDepth, '}') + '}';
    QTest::newRow("too deep") << deep;
    QByteArray wide = "{\"type\":\"x\",\"payload\":{";
    // The loop includes its upper bound, so there is exactly one member more than allowed. The
    // first gets no comma before it.
    for (int i = 0; i <= TcpMessage::kMaxObjectMembers; ++i)
      wide += (i ? "," : "") + QByteArray("\"k") + QByteArray::number(i) + "\":\"v\"";
    QTest::newRow("too many members") << wide + "}}";
    // Arrays are not counted as members, but what a line may build is bounded by its size.
    QByteArray empties = "{\"type\":\"x\",\"payload\":{\"a\":[{}";
    // Each further object costs three bytes of text, so 2 MiB hold about 700,000 of them: little
    // to send, but much to build.
    while (empties.size() < 2 * 1024 * 1024)
      empties += ",{}";
    QTest::newRow("a payload of empty objects") << empties + "]}}";
  }
  void framesReadAndWriteAsTheirJson() {
    QFETCH(QByteArray, line);
    std::optional<TcpMessage> expected;
    try {
      // The general reader runs under the same depth, member and build limits as a frame. When it
      // refuses a line, value() throws and expected stays empty, which makes a refusal the
      // expected result.
      expected = TcpMessage::fromJson(
          parseJsonInput<nlohmann::ordered_json>(
              std::string_view(line.constData(), size_t(line.size())),
              {TcpMessage::kMaxDepth, TcpMessage::kMaxObjectMembers, jsonBuildBudget(size_t(line.size()))})
              .value());
    } catch (const std::exception&) {
    }
    std::optional<TcpMessage> read;
    try {
      // Only std::invalid_argument counts as a refusal here; an exception of another type is not
      // caught and fails the test.
      read = TcpMessage::fromLine(line);
    } catch (const std::invalid_argument&) {
    }
    // Both readers must agree on whether the line is acceptable before their contents can be
    // compared; after a shared refusal nothing is left to check.
    QCOMPARE(read.has_value(), expected.has_value());
    if (!read)
      return;
    QCOMPARE(read->type, expected->type);
    // Comparing the dumped text also compares the order of the members, which a comparison by key
    // would miss.
    QCOMPARE(QByteArray::fromStdString(read->payload.dump()),
             QByteArray::fromStdString(expected->payload.dump()));
    QCOMPARE(read->toLine(), QByteArray::fromStdString(expected->toJson().dump()) + '\n');
  }

  void linesBecomeFramesWhateverTheReads_data() {
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("warnings");
    // Written back, a frame has its type first even if the payload came first on the line, and a
    // missing or null payload becomes an empty object. The expected texts in these rows are in
    // that form.
    QTest::newRow("two frames in one read")
        << QByteArrayList{"{\"type\":\"a\"}"
                          "\n"
                          "{\"payload\":{\"k\":[1,\"x\"]},\"type\":\"b\"}"
                          "\n"}
        << QStringList{u"{\"type\":\"a\",\"payload\":{}}"_s, u"{\"type\":\"b\",\"payload\":{\"k\":[1,\"x\"]}}"_s} << QStringList{};
    QTest::newRow("one frame in three reads")
        << QByteArrayList{"{\"ty", "pe\":\"c\",\"pay", "load\":null}\n"}
        << QStringList{u"{\"type\":\"c\",\"payload\":{}}"_s} << QStringList{};
    QTest::newRow("a frame's end and the next one's start in one read")
        << QByteArrayList{"{\"type\":\"a", "\"}\n{\"type\":\"b\",\"pay", "load\":{\"k\":\"v\"}}\n{\"ty",
                          "pe\":\"c\"}\n"}
        << QStringList{u"{\"type\":\"a\",\"payload\":{}}"_s, u"{\"type\":\"b\",\"payload\":{\"k\":\"v\"}}"_s,
                       u"{\"type\":\"c\",\"payload\":{}}"_s}
        << QStringList{};
    QTest::newRow("spaces before, carriage return after")
        << QByteArrayList{"   {\"type\":\"hs1\"}\r\n"} << QStringList{u"{\"type\":\"hs1\",\"payload\":{}}"_s}
        << QStringList{};
    // Seven lines give no frame: an array, an object without a type, an empty line, one of spaces,
    // a type that is a number, a payload that is an array, and a type that is not valid UTF-8. The
    // eighth must still come through.
    QTest::newRow("bad lines skipped, the next one read")
        << QByteArrayList{"[1,2]\n"
                          "{\"payload\":{}}\n"
                          "\n"
                          "  \n"
                          "{\"type\":5}\n"
                          "{\"type\":\"x\",\"payload\":[1]}\n"
                          "{\"type\":\"\xff\xfe\"}\n"
                          "{\"type\":\"ok\",\"payload\":{\"text\":\"\xc3\xa9\"}}\n"}
        << QStringList{QStringLiteral("{\"type\":\"ok\",\"payload\":{\"text\":\"é\"}}")}
        << QStringList{QStringLiteral("Failed to parse message from "), QStringLiteral("Failed to decode incoming line")};
    // QByteArrayLiteral keeps the zero bytes inside the text. A zero byte counts as text after the
    // value even when nothing follows it, and so does a second object; trailing spaces do not.
    QTest::newRow("text after the value")
        << QByteArrayList{QByteArrayLiteral("{\"type\":\"a\"}\0anything\n"
                                            "{\"type\":\"b\"}\0\n"
                                            "{\"type\":\"c\"} {\"type\":\"d\"}\n"
                                            "{\"type\":\"ok\"}  \n")}
        << QStringList{u"{\"type\":\"ok\",\"payload\":{}}"_s}
        << QStringList{u"Failed to parse message from "_s};
  }
  void linesBecomeFramesWhateverTheReads() {
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, warnings);
    test::CapturedLog log;
    TcpTransportService server(loopback());
    const auto events = record(server);
    auto peer = rawPeer(server.start());
    QVERIFY(peer);
    for (const QByteArray& bytes : reads) {
      peer->write(bytes);
      // Waits until this piece has left the socket's own buffer, so that the pause after it
      // separates it from the next one.
      QTRY_COMPARE(peer->bytesToWrite(), 0);
      QTest::qWait(20);  // lets each piece arrive as a read of its own
    }
    QStringList expected;
    for (const QString& frame : frames)
      expected.append(frame + QStringLiteral(" from ") + idOf(*peer));
    QTRY_COMPARE(events->frames, expected);
    // A warning that ends in "from " is completed with the peer's id, which depends on a port
    // unknown when the table is written.
    for (const QString& warning : warnings)
      QVERIFY2(log.mentions(warning + (warning.endsWith(u"from ") ? idOf(*peer) : QString())),
               qPrintable(warning));
    // Lines that cannot be read cost the sender those lines, not the connection.
    QCOMPARE(server.connectionIds(), QStringList{idOf(*peer)});
  }

  void twoTransportsTalkAndCloseWithoutSurprises() {
    test::CapturedLog log;
    TcpTransportService server(loopback());
    TcpTransportService client(loopback());
    const auto atServer = record(server);
    const auto atClient = record(client);
    const quint16 port = server.start();

    const auto id = test::wait(client.connectToPeer(QStringLiteral("127.0.0.1"), port));
    // The id of an outgoing connection is the address and port that were dialled, while the server
    // knows the same connection by the client's own port.
    QCOMPARE(id, std::optional(QStringLiteral("127.0.0.1:%1").arg(port)));
    QCOMPARE(atClient->connected, QStringList{*id});
    QTRY_COMPARE(server.connectionIds().size(), 1);
    const QString inboundId = server.connectionIds().front();
    // onConnected tells of connections this side dialled; an accepted one shows up only in
    // connectionIds().
    QVERIFY(atServer->connected.isEmpty());

    client.sendMessage(*id, TcpMessage{QStringLiteral("hs1"), {{"s", "key"}, {"e", "eph"}}});
    server.sendMessage(inboundId, TcpMessage{QStringLiteral("hs2")});
    QTRY_COMPARE(
        atServer->frames,
        QStringList{frameFrom("{\"type\":\"hs1\",\"payload\":{\"s\":\"key\",\"e\":\"eph\"}}", inboundId)});
    QTRY_COMPARE(atClient->frames, QStringList{frameFrom("{\"type\":\"hs2\",\"payload\":{}}", *id)});

    // Removing reports nothing on this side; the other side sees the peer close.
    client.removePeer(*id);
    // The entry is gone as soon as removePeer() returns, so no waiting is needed here.
    QVERIFY(client.connectionIds().isEmpty());
    QTRY_COMPARE(atServer->closed, QStringList{inboundId});
    QVERIFY(atClient->closed.isEmpty());
    // Sending to an id that is no longer known leaves a log line and nothing else.
    client.sendMessage(*id, TcpMessage{QStringLiteral("enc")});
    QVERIFY(log.mentions(QStringLiteral("sendMessage: no connection ") + *id));

    // Nothing listens on a port that was just released.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    QCOMPARE(test::wait(client.connectToPeer(QStringLiteral("127.0.0.1"), closedPort)), std::nullopt);
    QVERIFY(log.mentions(QStringLiteral("Failed to connect to 127.0.0.1:%1").arg(closedPort)));

    client.stop();
    server.stop();
    // Stopping both sides adds no second report for the connection that had already closed.
    QCOMPARE(atServer->closed.size(), 1);
  }

  // 0: in the handshake, 1: established and waiting for pairing, 2: trusted.
  void framesOverTheLimitOfTheirStage_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("withNewline");
    QTest::addColumn<QString>("outcome");
    // The limits themselves are tested: a pending frame of exactly this size is kept, and one byte
    // more is too much. Trusted connections have the large limit, the two earlier stages the small
    // one.
    constexpr qint64 full = 32 * 1024 * 1024;
    constexpr qint64 small = 64 * 1024;
    QTest::newRow("trusted, 32 MiB pending") << 2 << full << false << QStringLiteral("kept");
    QTest::newRow("trusted, a byte more") << 2 << full + 1 << false << QStringLiteral("dropped");
    QTest::newRow("handshake, 64 KiB pending") << 0 << small << false << QStringLiteral("kept");
    QTest::newRow("handshake, a byte more") << 0 << small + 1 << false << QStringLiteral("dropped");
    QTest::newRow("handshake, whole line over 64 KiB") << 0 << small + 1 << true << QStringLiteral("dropped");
    // Between handshake and trust an oversized frame costs only the frame. The same excess during
    // the handshake, or over the large limit once trusted, ends the connection.
    QTest::newRow("pairing, frame over 64 KiB") << 1 << 4 * small << false << QStringLiteral("skipped");
    QTest::newRow("pairing, whole line over 64 KiB") << 1 << small + 1 << true << QStringLiteral("skipped");
  }
  void framesOverTheLimitOfTheirStage() {
    QFETCH(int, stage);
    QFETCH(qint64, size);
    QFETCH(bool, withNewline);
    QFETCH(QString, outcome);
    test::CapturedLog log;
    TcpTransportService server(loopback());
    const auto events = record(server);
    auto peer = rawPeer(server.start());
    QVERIFY(peer);
    const QString id = idOf(*peer);
    // Only a connection the server has already accepted can be marked, so this wait must come
    // before the stage is set.
    QTRY_COMPARE(server.connectionIds(), QStringList{id});
    if (stage >= 1)
      server.markEstablished(id);
    if (stage == 2)
      server.markTrusted(id);

    peer->write(QByteArray(size, 'a') + (withNewline ? "\n" : ""));
    // 32 MiB take a while to pass through the socket buffers, hence the longer limit.
    QTRY_COMPARE_WITH_TIMEOUT(peer->bytesToWrite(), 0, 20000);
    QTest::qWait(200);  // the server takes in what is still on its way

    if (outcome == u"dropped") {
      QTRY_COMPARE(events->closed, QStringList{id});
      QVERIFY(log.mentions(QStringLiteral("Frame too large from ") + id + QStringLiteral(", dropping")));
      QVERIFY(server.connectionIds().isEmpty());
      QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
      return;
    }
    if (outcome == u"skipped")
      QTRY_VERIFY(log.mentions(QStringLiteral("Skipping oversized frame from ") + id));
    // The leading newline ends the junk where it is still open. If the junk already had its
    // newline, this one makes an empty line, which is passed over without a parse warning; the
    // check on the log below relies on that.
    peer->write("\n{\"type\":\"after\"}\n");
    QTRY_COMPARE_WITH_TIMEOUT(events->frames,
                              QStringList{frameFrom("{\"type\":\"after\",\"payload\":{}}", id)}, 20000);
    // A kept frame of junk was read whole and refused by the parser; a skipped one was never parsed.
    QCOMPARE(log.mentions(QStringLiteral("Failed to parse message from ") + id), outcome == u"kept");
    QVERIFY(events->closed.isEmpty());
  }

  // 0: in the handshake, 1: established and waiting for pairing, 2: trusted.
  void untrustedConnectionsHaveTimeLimits_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("ending");  // what the log says when it ends; empty: it stays
    QTest::newRow("handshake never completed") << 0 << u"Handshake with %1 not completed in time"_s;
    QTest::newRow("pairing never confirmed") << 1 << u"Pairing with %1 not confirmed in time"_s;
    QTest::newRow("trusted") << 2 << QString();
  }
  void untrustedConnectionsHaveTimeLimits() {
    QFETCH(int, stage);
    QFETCH(QString, ending);
    test::CapturedLog log;
    TcpTransportOptions options = loopback();
    // Far enough apart to be told apart: the first check comes at about 600 ms, between the two
    // limits, and the second at about 1300 ms, after both.
    options.handshakeTimeout = 300ms;
    options.unpairedLifetime = 900ms;
    TcpTransportService server(options);
    const auto events = record(server);
    auto peer = rawPeer(server.start());
    QVERIFY(peer);
    const QString id = idOf(*peer);
    QTRY_COMPARE(server.connectionIds(), QStringList{id});
    if (stage == 1)
      server.markEstablished(id);
    if (stage == 2)
      server.markTrusted(id);
    // Past the handshake time-out only a connection still in its handshake has gone.
    QTest::qWait(600);
    // A connection marked established or trusted has left the handshake limit behind, so only
    // stage 0 may be gone by now.
    QCOMPARE(server.connectionIds().isEmpty(), stage == 0);
    QTest::qWait(stage == 0 ? 0 : 700);
    QCOMPARE(server.connectionIds().isEmpty(), !ending.isEmpty());
    // An expired connection is reported as closed exactly once, and the trusted one is not
    // reported at all.
    QCOMPARE(events->closed, ending.isEmpty() ? QStringList{} : QStringList{id});
    if (!ending.isEmpty()) {
      QVERIFY(log.mentions(ending.arg(id)));
      QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    }
  }

  void fewConnectionsWaitForPairing() {
    test::CapturedLog log;
    TcpTransportService server(loopback());
    const auto events = record(server);
    const quint16 port = server.start();
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    QStringList ids;
    // Each peer comes from an address of its own, so the limit for one address plays no part.
    for (int i = 1; i <= 4; ++i) {
      peers.push_back(rawPeer(port, QStringLiteral("127.0.0.%1").arg(i)));
      QVERIFY(peers.back());
      ids.append(idOf(*peers.back()));
    }
    QTRY_COMPARE(server.connectionIds(), ids);
    // The second is established before the first; a trusted one never counts.
    server.markEstablished(ids[1]);
    server.markEstablished(ids[0]);
    server.markTrusted(ids[2]);
    QVERIFY(events->closed.isEmpty());
    // The third to wait for pairing, after ids[1] and ids[0]. Room is made by the one established
    // first, ids[1], although ids[0] connected earlier.
    server.markEstablished(ids[3]);
    // Checked without polling: the connection is closed and reported before markEstablished()
    // returns.
    QCOMPARE(events->closed, QStringList{ids[1]});
    QVERIFY(log.mentions(u"Too many connections wait for pairing, closing "_s + ids[1]));
    QCOMPARE(server.connectionIds(), QStringList({ids[0], ids[2], ids[3]}));
    QTRY_COMPARE(peers[1]->state(), QAbstractSocket::UnconnectedState);
  }

  // A connection a person on either side waits for is never the one to make room: strangers make room
  // among themselves. Anyone may say its user waits, so only the first two who say so are held.
  void connectionsHeldForAPairingNeverMakeRoom() {
    test::CapturedLog log;
    TcpTransportService server(loopback());
    const auto events = record(server);
    const quint16 port = server.start();
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    QStringList ids;
    for (int i = 0; i < 7; ++i) {
      peers.push_back(rawPeer(port, QStringLiteral("127.0.0.%1").arg(1 + i)));
      QVERIFY(peers.back());
      ids.append(idOf(*peers.back()));
    }
    QTRY_COMPARE(server.connectionIds(), ids);
    server.markPairing(ids[0]);
    QVERIFY(server.markPairingAtPeer(ids[1]));
    QVERIFY(server.markPairingAtPeer(ids[2]));
    // A peer's claim is granted to two connections; the third gets false and goes on as a
    // stranger.
    QVERIFY(!server.markPairingAtPeer(ids[3]));
    // Of these five, 0 is held by this side and 1 and 2 by their peers. That leaves 3 and 4 as
    // strangers, and two may wait, so nobody has to go.
    for (int i = 0; i < 5; ++i)
      server.markEstablished(ids[i]);
    QVERIFY(events->closed.isEmpty());
    // With 3, 4 and 5 there is one stranger too many, and the one established first goes, although
    // 0, 1 and 2 were established earlier still.
    server.markEstablished(ids[5]);
    QCOMPARE(events->closed, QStringList{ids[3]});
    // Held since before it was established: it does not push out another stranger in its place.
    server.markPairing(ids[6]);
    server.markEstablished(ids[6]);
    QCOMPARE(events->closed, QStringList{ids[3]});
    QCOMPARE(server.connectionIds(), QStringList({ids[0], ids[1], ids[2], ids[4], ids[5], ids[6]}));
  }

  // At the cap a newcomer takes the place of the oldest connection not trusted; only trusted ones hold
  // every place against it.
  void atTheCapTheOldestUntrustedConnectionMakesRoom_data() {
    QTest::addColumn<QList<int>>("trusted");  // of the 16 held, by position
    QTest::addColumn<QList<int>>("pairing");  // held for a pairing, by position
    QTest::addColumn<int>("closed");  // position of the one that makes room; -1: the newcomer is refused
    QList<int> all;
    for (int i = 0; i < 16; ++i)
      all.append(i);
    QTest::newRow("all in their handshake") << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("the first three trusted") << QList<int>{0, 1, 2} << QList<int>{} << 3;
    // Joins positions 0 to 9 with 11 to 15, which leaves 10 as the only one that can make room.
    QTest::newRow("all but one trusted") << all.mid(0, 10) + all.mid(11) << QList<int>{} << 10;
    QTest::newRow("all trusted") << all << QList<int>{} << -1;
    QTest::newRow("the first two held for a pairing") << QList<int>{} << QList<int>{0, 1} << 2;
    // Position 0 is not trusted, but being held for a pairing protects it just as well, so no
    // place is free for the newcomer.
    QTest::newRow("all trusted or held for a pairing") << all.mid(1) << QList<int>{0} << -1;
  }
  void atTheCapTheOldestUntrustedConnectionMakesRoom() {
    QFETCH(QList<int>, trusted);
    QFETCH(QList<int>, pairing);
    QFETCH(int, closed);
    test::CapturedLog log;
    TcpTransportService server(loopback());
    const auto events = record(server);
    const quint16 port = server.start();
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    QStringList ids;
    for (int i = 0; i < 16; ++i) {
      // Four from each of four addresses, as many as one address may hold.
      peers.push_back(rawPeer(port, QStringLiteral("127.0.0.%1").arg(2 + i / 4)));
      QVERIFY(peers.back());
      ids.append(idOf(*peers.back()));
      // Waiting after each peer fixes the order in which the server accepts them, so that a
      // position in ids is also an age.
      QTRY_COMPARE(server.connectionIds().size(), i + 1);
    }
    for (int i : trusted)
      server.markTrusted(ids[i]);
    for (int i : pairing)
      server.markPairing(ids[i]);
    if (closed >= 0)
      server.markEstablished(ids[closed]);  // waiting for pairing is no claim to a place

    auto extra = rawPeer(port, QStringLiteral("127.0.0.1"));
    QVERIFY(extra);
    const QString extraId = idOf(*extra);  // a closed socket forgets its address
    if (closed < 0) {
      QTRY_COMPARE(extra->state(), QAbstractSocket::UnconnectedState);
      QVERIFY(log.mentions(QStringLiteral("Connection cap reached, rejecting ") + extraId));
      QCOMPARE(server.connectionIds(), ids);
      QVERIFY(events->closed.isEmpty());
    } else {
      QStringList expected = ids;
      expected.removeAt(closed);
      // Connection ids are listed in order of arrival, so the newcomer comes last and the rest
      // move up.
      expected.append(extraId);
      QTRY_COMPARE(server.connectionIds(), expected);
      QCOMPARE(events->closed, QStringList{ids[closed]});
      QVERIFY(log.mentions(u"Connection cap reached, closing untrusted "_s + ids[closed]));
      QTRY_COMPARE(peers[size_t(closed)]->state(), QAbstractSocket::UnconnectedState);
      QCOMPARE(extra->state(), QAbstractSocket::ConnectedState);
    }

    // Dialling out is not capped.
    TcpTransportService other(loopback());
    const quint16 otherPort = other.start();
    const auto outgoing = test::wait(server.connectToPeer(QStringLiteral("127.0.0.1"), otherPort));
    QVERIFY(outgoing);
    // The 16 inbound places are still full, as a refused newcomer changes nothing and an admitted
    // one replaces another. The outgoing connection is the seventeenth.
    QCOMPARE(server.connectionIds().size(), 17);
    QCOMPARE(events->connected, QStringList{*outgoing});
  }

  void oneAddressHoldsFewInboundConnections() {
    test::CapturedLog log;
    TcpTransportOptions options = loopback();
    options.maxConnectionsPerAddress = 2;
    TcpTransportService server(options);
    const quint16 port = server.start();
    auto first = rawPeer(port);
    auto second = rawPeer(port);
    // Both must be accepted before the third dials, or it would be open which of the three is
    // refused.
    QTRY_COMPARE(server.connectionIds().size(), 2);
    auto third = rawPeer(port);
    QVERIFY(first && second && third);
    const QString thirdId = idOf(*third);
    // The system lets the third connect before the server sees it, so the refusal shows as a
    // disconnect afterwards.
    QTRY_COMPARE(third->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(log.mentions(QStringLiteral("Connection limit for one address reached, rejecting ") + thirdId));
    auto elsewhere = rawPeer(port, QStringLiteral("127.0.0.2"));
    QVERIFY(elsewhere);
    QTRY_COMPARE(server.connectionIds().size(), 3);
    QCOMPARE(elsewhere->state(), QAbstractSocket::ConnectedState);
  }

  void framesOfOneConnectionWaitForEachOther_data() {
    QTest::addColumn<bool>("trusted");
    QTest::newRow("in the handshake") << false;
    QTest::newRow("trusted, reading ahead") << true;
  }
  void framesOfOneConnectionWaitForEachOther() {
    QFETCH(bool, trusted);
    TcpTransportService server(loopback());
    const auto events = record(server, true);
    const quint16 port = server.start();
    auto busy = rawPeer(port);
    auto other = rawPeer(port, QStringLiteral("127.0.0.2"));
    QVERIFY(busy && other);
    QTRY_COMPARE(server.connectionIds().size(), 2);
    if (trusted)
      server.markTrusted(idOf(*busy));

    // Both frames go out in one write, so the second is already there while the first is being
    // handled.
    busy->write("{\"type\":\"slow\",\"payload\":{\"ms\":500}}\n{\"type\":\"fast\"}\n");
    // The slow handler must be running before the other peer writes; its 500 ms then leave room
    // for the other frame to start and end.
    QTRY_COMPARE(events->handled, QStringList{QStringLiteral("start slow")});
    other->write("{\"type\":\"other\"}\n");
    // Three frames with a start and an end each make six entries. "other" falls between the two
    // entries of "slow", since connections do not wait for one another, while "fast" begins only
    // after "slow" has ended.
    QTRY_COMPARE(events->handled.size(), 6);
    QCOMPARE(events->handled, QStringList({QStringLiteral("start slow"), QStringLiteral("start other"),
                                           QStringLiteral("end other"), QStringLiteral("end slow"),
                                           QStringLiteral("start fast"), QStringLiteral("end fast")}));
  }

  // Reading pauses at a few waiting bytes, not only at many waiting frames; frames larger than the bound
  // still come through one after another, every one of them, in order.
  void framesBeyondTheWaitingBytesStayInTheSocketUntilTheirTurn() {
    TcpTransportOptions options = loopback();
    options.maxWaitingBytes = 100;
    TcpTransportService server(options);
    const auto events = record(server, true);
    auto peer = rawPeer(server.start());
    QVERIFY(peer);
    QTRY_COMPARE(server.connectionIds().size(), 1);
    server.markTrusted(idOf(*peer));

    // The first frame keeps its handler busy for 300 ms, so the six behind it pile up against the
    // 100-byte bound.
    QByteArray lines = "{\"type\":\"slow\",\"payload\":{\"ms\":300}}\n";
    QStringList expected{QStringLiteral("start slow"), QStringLiteral("end slow")};
    for (int i = 0; i < 6; ++i) {
      const QByteArray type = "f" + QByteArray::number(i);
      // The padding grows from 40 to 340 bytes. The first padded frame stays under the bound,
      // while from the second on the padding alone reaches 100 bytes, so a frame too big for the
      // bound still has to be let through by itself.
      lines += "{\"type\":\"" + type + "\",\"payload\":{\"pad\":\"" + QByteArray(40 + 60 * i, 'p') + "\"}}\n";
      expected << QStringLiteral("start ") + QString::fromLatin1(type)
               << QStringLiteral("end ") + QString::fromLatin1(type);
    }
    peer->write(lines);
    QTRY_COMPARE(events->handled.size(), expected.size());
    QCOMPARE(events->handled, expected);
    // The connection goes on taking frames afterwards.
    peer->write("{\"type\":\"after\"}\n");
    // Another start and end pair proves that reading, once paused, was taken up again.
    QTRY_COMPARE(events->handled.size(), expected.size() + 2);
  }

  void aFailedFrameDoesNotHoldUpTheNext_data() {
    QTest::addColumn<bool>("beforeItsTask");
    // The two rows fail in different places: one exception is carried by the returned task, the
    // other leaves the callback before there is a task.
    QTest::newRow("handler task fails") << false;
    QTest::newRow("handler throws before its task") << true;
  }
  void aFailedFrameDoesNotHoldUpTheNext() {
    QFETCH(bool, beforeItsTask);
    test::CapturedLog log;
    TcpTransportService server(loopback());
    auto handled = std::make_shared<QStringList>();
    // As this lambda is no coroutine, its throw reaches the transport directly from the call to
    // onMessage. In a coroutine it would be stored in the task.
    server.onMessage = [handled, beforeItsTask](TcpMessage message, QString) -> QCoro::Task<void> {
      if (message.type == u"boom" && beforeItsTask)
        throw std::runtime_error("refused at once");
      return failOrRecord(handled, std::move(message));
    };
    auto peer = rawPeer(server.start());
    QVERIFY(peer);
    peer->write("{\"type\":\"boom\"}\n{\"type\":\"next\"}\n");
    // "boom" is not recorded in either case, so the list holds "next" alone, and only if the queue
    // moved on after the failure.
    QTRY_COMPARE(*handled, QStringList{QStringLiteral("next")});
    QVERIFY(log.mentions(QStringLiteral("Failed to handle \"boom\" from ") + idOf(*peer)));
  }

  // The owner decides on trust while handling a frame (after a look into the keyring); a large frame sent
  // right behind that one is measured against the limit of the trust that was granted.
  void trustGrantedByAFrameCoversTheFramesBehindIt() {
    test::CapturedLog log;
    TcpTransportService server(loopback());
    auto handled = std::make_shared<QStringList>();
    server.onMessage = [&server, handled](TcpMessage message, QString id) {
      return trustAfterALook(&server, handled, std::move(message), std::move(id));
    };
    auto peer = rawPeer(server.start());
    QVERIFY(peer);
    // 256 KiB is over the 64 KiB allowed before trust and well under the 32 MiB allowed after it,
    // so the frame passes only if it is measured once trust is there.
    const QByteArray large(256 * 1024, 'd');
    // Sent in one write, so the large frame is already arriving during the 50 ms in which trust is
    // being decided.
    peer->write("{\"type\":\"hs_confirm\"}\n{\"type\":\"enc\",\"payload\":{\"ct\":\"" + large + "\"}}\n");
    QTRY_COMPARE(*handled, QStringList({QStringLiteral("hs_confirm"), QStringLiteral("enc")}));
    QCOMPARE(server.connectionIds(), QStringList{idOf(*peer)});
    QVERIFY(!log.mentions(QStringLiteral("Frame too large")));
  }

  // The transport goes (an account switch) while its owner is still handling a frame.
  void transportGoneWhileAFrameIsHandled() {
    auto server = std::make_unique<TcpTransportService>(loopback());
    const auto events = record(*server, true);
    auto peer = rawPeer(server->start());
    QVERIFY(peer);
    QTRY_COMPARE(server->connectionIds().size(), 1);
    server->markTrusted(idOf(*peer));
    peer->write("{\"type\":\"first\",\"payload\":{\"ms\":200}}\n{\"type\":\"second\"}\n");
    // Destroying the transport is only of interest while a handler is asleep, so the test waits
    // for the first one to start.
    QTRY_COMPARE(events->handled, QStringList{QStringLiteral("start first")});
    server.reset();
    QTest::qWait(400);
    // The handler that had begun runs to its end on its own copies. The frame queued behind it is
    // not started, although 400 ms would have been ample time.
    QCOMPARE(events->handled, QStringList({QStringLiteral("start first"), QStringLiteral("end first")}));
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
  }

  void listensOnTheFirstFreePortOfTheRange_data() {
    QTest::addColumn<int>("taken");
    QTest::newRow("first two taken") << 2;
    // Ten ports, 47808 to 47817, are the whole range.
    QTest::newRow("all taken") << 10;
  }
  void listensOnTheFirstFreePortOfTheRange() {
    QFETCH(int, taken);
    const TcpTransportOptions options = loopback();
    // Ports that other programs already hold count as taken too.
    std::vector<std::unique_ptr<QTcpServer>> blockers;
    for (int port = options.firstPort; port < options.firstPort + taken; ++port) {
      blockers.push_back(std::make_unique<QTcpServer>());
      blockers.back()->listen(QHostAddress(QHostAddress::LocalHost), quint16(port));
    }
    TcpTransportService server(options);
    if (taken == 10) {
      // The message is compared in full, range included, so changing the default ports means
      // changing this text and the number of taken ports too.
      try {
        server.start();
        QFAIL("the server started with every port taken");
      } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Could not bind TCP server to ports 47808-47817"));
      }
      QVERIFY(!server.isListening());
      return;
    }
    // Looks for the first port that is really free instead of assuming it follows the blockers,
    // since another program may hold that one.
    int expected = options.firstPort + taken;
    for (;; ++expected) {
      QVERIFY2(expected <= options.lastPort, "every port of the range is busy");
      // Each probe is closed at the end of its round, the successful one too, so the port is free
      // again when the server starts.
      QTcpServer probe;
      if (probe.listen(QHostAddress(QHostAddress::LocalHost), quint16(expected)))
        break;
    }
    QCOMPARE(int(server.start()), expected);
    QVERIFY(server.isListening());
  }
};

// Gives the tests an application object and an event loop without a GUI; timers, sockets and the
// QTRY polling depend on that loop.
QTEST_GUILESS_MAIN(TestTcpTransport)
#include "tst_tcp_transport.moc"
