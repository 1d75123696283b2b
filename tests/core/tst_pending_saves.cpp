#include "core/async/pending_saves.h"

#include <QTest>
#include <QTimer>

#include <optional>

using namespace quelta;
using namespace std::chrono_literals;

class TestPendingSaves : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each registered saver writes once; a saver that went is not called; the settling ends when the last
  // write it waits for ends, not before.
  void settleFlushesTheSaversAndWaitsForTheirWrites() {
    PendingSaves saves;
    std::optional<PendingSaves::Hold> writing;
    int flushed = 0;
    int goneFlushed = 0;
    const PendingSaves::Registration saver = saves.onFlush([&] {
      ++flushed;
      writing.emplace(saves.hold());
      QTimer::singleShot(30ms, [&] { writing.reset(); });
    });
    std::optional<PendingSaves::Registration> gone = saves.onFlush([&] { ++goneFlushed; });
    gone.reset();
    std::optional<PendingSaves::Hold> earlier(saves.hold());
    QTimer::singleShot(10ms, [&] { earlier.reset(); });

    QVERIFY(QCoro::waitFor(saves.settle(5s)));
    QCOMPARE(flushed, 1);
    QCOMPARE(goneFlushed, 0);
    QVERIFY(!writing);
    QCOMPARE(saves.held(), 0);
  }

  // A write that does not end in time leaves the settling at its limit; holds and registrations that
  // outlive the registry do nothing.
  void settleEndsAtItsLimit() {
    auto saves = std::make_unique<PendingSaves>();
    PendingSaves::Hold stuck = saves->hold();
    PendingSaves::Registration saver = saves->onFlush([] {});
    QVERIFY(!QCoro::waitFor(saves->settle(50ms)));
    QCOMPARE(saves->held(), 1);
    saves.reset();
    stuck = PendingSaves::Hold();
    saver = PendingSaves::Registration();
  }
};

QTEST_GUILESS_MAIN(TestPendingSaves)
#include "tst_pending_saves.moc"
