// A 20 MiB data set sealed, sent as "enc" frames across a loopback connection between two transports and
// opened on the other side, beside libsodium sealing and opening the same bytes alone (the floor), in the
// same run.
//  - lan_data_set/20: the whole data set as one frame, the way a full sync carries it.
//  - lan_data_set/1: frames of 1 MiB.
// Counters: "floor_ms" is the time of sealing and opening alone, "ratio" the transfer's time over it, "mib"
// the data set's size.
#include "core/sync/lan/frame_cipher.h"
#include "core/sync/lan/tcp_transport_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace quelta;

namespace {

// The upper bound of the generated set. chunksOf relies on it: a set one byte larger would split
// the 20 MiB case into two frames.
constexpr qsizetype kDataSetBytes = 20 * 1024 * 1024;

// Wire-like rows of tags and activities, repeated with changing ids and texts until the set is 20 MiB.
const QByteArray& dataSet() {
  // Built once on first use and shared by the floor and every iteration. The fixed seed makes the
  // texts the same in each run of the program, so timings stay comparable.
  static const QByteArray bytes = [] {
    QRandomGenerator random(17);
    QByteArray out = R"({"ws":{"w1":{"activities":[)";
    // The 512 bytes held back leave room for one last row, whose notes have at most 399 letters,
    // and the closing brackets, so the finished set stays within 20 MiB.
    for (int i = 0; out.size() < kDataSetBytes - 512; ++i) {
      if (i > 0)
        out += ',';
      out += R"({"id":"a-)" + QByteArray::number(i) + R"(","title":"Task )" +
             QByteArray::number(random.generate(), 36) + R"(","notes":")" +
             QByteArray(int(random.bounded(40, 400)), char('a' + i % 26)) +
             R"(","updated_at":"2026-12-14T10:00:00.000000Z","deleted":false})";
    }
    out += "]}}}";
    return out;
  }();
  return bytes;
}

// Splits the bytes in order; the last chunk holds whatever remains. A size of 1 MiB gives 20
// chunks, a size of 20 MiB gives one. The size must be positive, or the loop would not advance.
QList<QByteArray> chunksOf(const QByteArray& bytes, qsizetype size) {
  QList<QByteArray> chunks;
  for (qsizetype at = 0; at < bytes.size(); at += size)
    chunks.append(bytes.mid(at, size));
  return chunks;
}

SecretKey benchKey() {
  return SecretKey(LanCrypto::sha256("bench session"));
}

// Seals and opens each chunk in turn on the calling thread, with no JSON, socket or event loop,
// and returns the fastest of three runs in seconds.
double floorSeconds(const QList<QByteArray>& chunks) {
  FrameCipher cipher(benchKey(), LanRole::initiator);
  const SecretKey key = benchKey();
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer timer;
    timer.start();
    quint64 counter = 0;
    for (const QByteArray& chunk : chunks) {
      const SealedBox box =
          LanCrypto::aeadSeal(key, FrameCipher::nonceFor(LanRole::initiator, counter++), chunk);
      benchmark::DoNotOptimize(LanCrypto::aeadOpen(key, box));
    }
    best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
  }
  return best;
}

// The counts cover all iterations of one benchmark run and are not reset between them.
struct Receiver {
  FrameCipher cipher{benchKey(), LanRole::responder};
  qsizetype received = 0;
  bool failed = false;
};

// The receiver and the message are taken by value so that the coroutine owns them while it is
// suspended; references could dangle before the frame is opened.
QCoro::Task<void> openFrame(std::shared_ptr<Receiver> receiver, TcpMessage message) {
  auto opening = receiver->cipher.openInBackground(std::move(message.payload));
  const std::optional<QByteArray> text = co_await opening;
  if (text)
    receiver->received += text->size();
  else
    receiver->failed = true;
}

// Seals one frame at a time and hands it over before sealing the next, which keeps the frames in
// order. It finishes when the last frame is handed to the transport, not when it arrives. The
// cipher and transport are references, so the caller must wait for the task before they go away.
QCoro::Task<void> sealAndSend(FrameCipher& cipher, TcpTransportService& transport, QString connection,
                              QList<QByteArray> chunks) {
  for (const QByteArray& chunk : chunks) {
    auto sealing = cipher.sealInBackground(chunk);
    nlohmann::ordered_json sealed = co_await sealing;
    transport.sendMessage(connection, TcpMessage{QStringLiteral("enc"), std::move(sealed)});
  }
}

void lan_data_set(benchmark::State& state) {
  const QList<QByteArray> chunks = chunksOf(dataSet(), qsizetype(state.range(0)) * 1024 * 1024);
  const double floor = floorSeconds(chunks);

  TcpTransportOptions options;
  options.listenAddress = QHostAddress(QHostAddress::LocalHost);
  TcpTransportService server(options);
  TcpTransportService client(options);
  quint16 port = 0;
  try {
    port = server.start();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  auto receiver = std::make_shared<Receiver>();
  server.onMessage = [receiver](TcpMessage message, QString) {
    return openFrame(receiver, std::move(message));
  };
  const auto id = QCoro::waitFor(client.connectToPeer(QStringLiteral("127.0.0.1"), port));
  // The client's connect may finish before the server lists its side, and front() below needs an
  // entry.
  while (server.connectionIds().isEmpty())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!id) {
    state.SkipWithError("no loopback connection");
    return;
  }
  server.markTrusted(server.connectionIds().front());
  client.markTrusted(*id);

  // Lives across the iterations like the receiver's cipher, with the same key and the opposite
  // role.
  FrameCipher sender(benchKey(), LanRole::initiator);
  qsizetype expected = 0;
  double total = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    // Grows with the receiver's running total: after the second iteration both should stand at
    // twice the set's size.
    expected += dataSet().size();
    QCoro::waitFor(sealAndSend(sender, client, *id, chunks));
    // Also ends on a failed frame, since its bytes would never be counted and the wait would not
    // end.
    while (receiver->received < expected && !receiver->failed)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    total += seconds;
    state.SetIterationTime(seconds);
    if (receiver->failed) {
      state.SkipWithError("a frame did not open");
      break;
    }
  }
  state.counters["mib"] = double(dataSet().size()) / (1024.0 * 1024.0);
  state.counters["floor_ms"] = floor * 1000.0;
  // The mean iteration time over the floor: 0.6 s in total for 3 iterations against a floor of 0.1
  // s gives 2. The lower limit of 1 avoids dividing by zero.
  state.counters["ratio"] =
      total / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) / floor;
}

// The argument is the frame size in MiB. Manual time means that only the seconds passed to
// SetIterationTime count.
BENCHMARK(lan_data_set)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the benchmarks run, because they wait by processing its events.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
