// A full exchange of 10,000 activity rows between two LAN sync services on loopback: the sender's data set
// is collected, paged, sealed and sent; the receiver (a separate run of this program, so that its memory is
// its own) opens, parses and applies every page into its database file. The floor, in the same run, is
// libsodium sealing the same bytes plus raw sqlite3 writing the same rows into an empty table of the same
// schema in one transaction.
// Counters: "rows", "floor_ms" (the floor's time), "ratio" (exchange time over the floor),
// "receiver_peak_mib" (growth of the receiver's peak resident set during the exchange) and "text_mib" (the
// size of the data set's text, which that peak is held against).
#include "core/attachments/attachment_store.h"
#include "core/database/active_workspace.h"
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/storage/in_memory_key_value_store.h"
#include "core/sync/lan/lan_identity_service.h"
#include "core/sync/lan/lan_sync_service.h"
#include "core/sync/lan/trusted_devices_store.h"
#include "core/sync/shared/data_transformer.h"
#include "core/sync/shared/server_data_applier.h"
#include "support/await.h"
#include "support/raw_sqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace quelta;
using quelta::bench::await;

namespace {

constexpr int kRows = 10000;

class ListedPeers final : public PeerDiscovery {
 public:
  QCoro::Task<void> start(QString, QString, quint16) override { co_return; }
  void startDiscovery() override {}
  QCoro::Task<void> restart() override { co_return; }
  QCoro::Task<void> stop() override { co_return; }
  QList<DiscoveredPeer> peers() const override { return listed; }
  void announce(const DiscoveredPeer& peer) {
    listed = {peer};
    if (onPeerDiscovered)
      onPeerDiscovered(peer);
  }
  QList<DiscoveredPeer> listed;
};

// One device whose static key and single trusted peer are given.
struct Peer {
  QTemporaryDir dir;
  AppDatabase db{QStringLiteral("bench"), dir.path()};
  ActiveWorkspace workspace{db};
  InMemoryKeyValueStore store;
  std::shared_ptr<const DataTransformer> transformer = std::make_shared<DataTransformer>();
  ServerDataApplier applier{db, transformer,
                            std::make_shared<ServerWriteRegistry>(std::make_shared<SystemClock>()),
                            std::make_shared<SystemClock>()};
  LanIdentityService identity{store};
  TrustedDevicesStore trusted{store, QStringLiteral("bench-user")};
  AttachmentStore attachments{db};
  ListedPeers discovery;
  QString id;
  std::unique_ptr<LanSyncService> service;

  Peer(QString deviceId, const QString& seed, const QString& peerId, const QString& peerKey) : id(deviceId) {
    await(workspace.setActive(QStringLiteral("w")));
    store.values.insert(KeyValueKeys::lanStaticKeySeed, seed);
    await(trusted.add(TrustedDevice{peerId, QString(), peerKey, std::nullopt}));
    LanSyncOptions options;
    options.transport.listenAddress = QHostAddress(QHostAddress::LocalHost);
    service = std::make_unique<LanSyncService>(
        LanSyncService::Dependencies{
            &discovery, nullptr, db, transformer, applier, identity, trusted, attachments, store, {}},
        options);
    await(service->start(id, id, SyncMode::lan));
  }

  qint64 activityCount() {
    const auto counted = await(db.run([](DbContext& context) {
      qint64 n = 0;
      context.connection().query(QStringLiteral("SELECT COUNT(*) FROM activities"), {},
                                 [&](const SqlStatement& s) { n = std::get<qint64>(s.value(0)); });
      return n;
    }));
    return counted ? *counted : -1;
  }
};

long statusKib(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toLong();
  return 0;
}

struct Keys {
  QString seedA, seedB, publicA, publicB;
};

const Keys& keys() {
  static const Keys k = [] {
    const X25519KeyPair a = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair b = LanCrypto::generateStaticKeyPair();
    return Keys{QString::fromLatin1(a.privateKey.toByteArray().toBase64()),
                QString::fromLatin1(b.privateKey.toByteArray().toBase64()),
                QString::fromLatin1(a.publicKey.toBase64()), QString::fromLatin1(b.publicKey.toBase64())};
  }();
  return k;
}

void fill(Peer& peer) {
  QList<ActivityModel> rows;
  for (int i = 0; i < kRows; ++i) {
    ActivityModel a;
    a.id = QStringLiteral("act-%1").arg(i);
    a.title = QStringLiteral("Task number %1").arg(i);
    a.description = QString(60 + i % 120, QLatin1Char('a' + i % 26));
    a.createdAt = DateTime::utc(2026, 1, 1);
    a.updatedAt = DateTime::utc(2026, 6, 1, 12, i % 60);
    rows.append(a);
  }
  await(peer.db.activitiesDao().putAllActivities(rows));
}

// Raw sqlite3 writing the rows the receiver ends with (the sender's, the same) into an empty table of the
// same schema in one transaction, best of three.
double rawWriteSeconds(Peer& peer) {
  sqlite3* source = nullptr;
  sqlite3_open_v2(peer.db.path().toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr);
  const quelta::bench::RawRows rows(source, "activities");
  sqlite3_close_v2(source);
  QTemporaryDir dir;
  double best = 1e9;
  {
    AppDatabase empty(QStringLiteral("floor"), dir.path());
    await(empty.run([](DbContext&) {}));
    sqlite3* target = nullptr;
    sqlite3_open_v2(empty.path().toUtf8().constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    for (int run = 0; run < 3; ++run) {
      QElapsedTimer timer;
      timer.start();
      sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr);
      rows.rewrite(target, "activities");
      sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr);
      best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    sqlite3_close_v2(target);
  }
  return best;
}

// libsodium sealing the bytes of the same rows in pages of the same size, best of three; `textBytes` is set
// to the size of the data set's text.
double sealSeconds(Peer& peer, qsizetype& textBytes) {
  const auto all = await(peer.db.activitiesDao().getAllActivities());
  std::string text;
  for (const ActivityModel& row : *all)
    text += peer.transformer->activityToJson(row).dump() + ',';
  const QByteArray bytes = QByteArray::fromStdString(text);
  textBytes = bytes.size();
  const SecretKey key(LanCrypto::sha256("bench"));
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer timer;
    timer.start();
    quint64 counter = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 1024 * 1024)
      benchmark::DoNotOptimize(LanCrypto::aeadSeal(
          key, FrameCipher::nonceFor(LanRole::initiator, counter++),
          QByteArrayView(bytes).sliced(at).first(std::min<qsizetype>(1024 * 1024, bytes.size() - at))));
    best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
  }
  return best;
}

// The next line the child prints, while this side's event loop runs.
QByteArray nextLine(QProcess& child) {
  while (!child.canReadLine()) {
    if (child.state() == QProcess::NotRunning)
      return {};
    QEventLoop loop;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return child.readLine().trimmed();
}

void lan_full_exchange(benchmark::State& state) {
  const Keys& k = keys();
  Peer sender(QStringLiteral("bench-a"), k.seedA, QStringLiteral("bench-b"), k.publicB);
  fill(sender);
  qsizetype textBytes = 0;
  const double floor = sealSeconds(sender, textBytes) + rawWriteSeconds(sender);
  double total = 0;
  double peakMib = 0;
  for (auto _ : state) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--receiver")});
    const QByteArray ready = nextLine(child);
    if (!ready.startsWith("port ")) {
      state.SkipWithError("the receiver did not start");
      return;
    }
    QElapsedTimer timer;
    timer.start();
    // The smaller id dials a known peer as soon as it is found; the trusted session then sends everything.
    sender.discovery.announce(DiscoveredPeer{QStringLiteral("bench-b"), QStringLiteral("bench-b"),
                                             QStringLiteral("127.0.0.1"), quint16(ready.mid(5).toUInt())});
    const QByteArray done = nextLine(child);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    child.waitForFinished(-1);
    // The receiver is gone, as discovery would report: the next run's receiver, which may listen on the
    // same port, is dialled when it is announced, not by a retry of a dial to this one.
    sender.discovery.listed.clear();
    if (!done.startsWith("done ")) {
      state.SkipWithError("the receiver did not get every row");
      return;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    peakMib = std::max(peakMib, done.mid(5).toDouble() / 1024.0);
  }
  state.counters["rows"] = kRows;
  state.counters["floor_ms"] = floor * 1000.0;
  state.counters["ratio"] =
      total / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) / floor;
  state.counters["receiver_peak_mib"] = peakMib;
  state.counters["text_mib"] = double(textBytes) / (1024.0 * 1024.0);
}

BENCHMARK(lan_full_exchange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The receiving side: prints its port, then, once every row is stored, the growth of its peak resident
  // set in KiB since it was ready.
  if (argc == 2 && QByteArray(argv[1]) == "--receiver") {
    const QByteArray seedB = qgetenv("QUELTA_BENCH_SEED_B");
    const QByteArray publicA = qgetenv("QUELTA_BENCH_PUBLIC_A");
    Peer receiver(QStringLiteral("bench-b"), QString::fromLatin1(seedB), QStringLiteral("bench-a"),
                  QString::fromLatin1(publicA));
    const long before = statusKib("VmRSS:");
    std::printf("port %u\n", unsigned(receiver.service->port()));
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (receiver.activityCount() < kRows)
        return;
      poll.stop();
      std::printf("done %ld\n", statusKib("VmHWM:") - before);
      std::fflush(stdout);
      QCoreApplication::quit();
    });
    poll.start(10);
    return app.exec();
  }
  // The receiver runs learn the keys through their environment.
  qputenv("QUELTA_BENCH_SEED_B", keys().seedB.toLatin1());
  qputenv("QUELTA_BENCH_PUBLIC_A", keys().publicA.toLatin1());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
