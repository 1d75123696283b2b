// The local cloud service for tests and development. It listens on 127.0.0.1 only, on a port the system
// chooses, writes that port as its first line and runs until its standard input closes (so it ends
// with the test that started it) or it is terminated.
#include "cloud_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>

#include <malloc.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The heap is faulted in once, at start: a timed first large exchange is then not slowed by the service
// taking its memory from the system a page at a time (costly on virtual machines). Tests start the
// service many times and skip it.
void faultInHeap() {
  constexpr std::size_t kBlock = 2 << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 32; ++i) {
    blocks.emplace_back(new char[kBlock]);
    // Written through a volatile pointer, so that the compiler keeps the writes (and the blocks).
    volatile char* bytes = blocks.back().get();
    for (std::size_t at = 0; at < kBlock; at += 4096)
      bytes[at] = 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Sync bodies of several megabytes come one after another: the memory of one request is kept for the
  // next rather than handed back to the system and faulted in again, page by page.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quelta-cloud-server"));
  if (sodium_init() < 0) {
    std::fputs("libsodium failed to initialise\n", stderr);
    return 1;
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local cloud service for tests (127.0.0.1 only)."));
  parser.addHelpOption();
  const QCommandLineOption lifetime(QStringLiteral("access-token-seconds"),
                                    QStringLiteral("Lifetime of an access token (default 900)."),
                                    QStringLiteral("seconds"), QStringLiteral("900"));
  parser.addOption(lifetime);
  const QCommandLineOption warmHeap(
      QStringLiteral("warm-heap"),
      QStringLiteral("Fault in 64 MiB of heap at start, so that timed exchanges do not pay for it."));
  parser.addOption(warmHeap);
  parser.process(app);
  if (parser.isSet(warmHeap))
    faultInHeap();
  bool ok = false;
  const qint64 seconds = parser.value(lifetime).toLongLong(&ok);
  if (!ok || seconds <= 0) {
    std::fputs("--access-token-seconds takes a positive number\n", stderr);
    return 2;
  }

  quelta::cloud::CloudServer server(seconds * 1000);
  const quint16 port = server.listen(QHostAddress::LocalHost, 0);
  if (port == 0) {
    std::fputs("could not listen on 127.0.0.1\n", stderr);
    return 1;
  }
  std::printf("%u\n", unsigned(port));
  std::fflush(stdout);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
      input.setEnabled(false);
      QCoreApplication::quit();
    }
  });
  return app.exec();
}
