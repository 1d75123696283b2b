#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QQuickWindow>
#include <QTest>
#include <QVariant>

#include <algorithm>

namespace quelta::test {

// Asks `window` for a frame and waits until it has drawn one, so that it shows the state it is in. False
// when no frame comes within `timeoutMs`. (Quick Test's waitForRendering only waits for the next frame and,
// with nothing left to draw, sits out its whole timeout.)
inline bool waitForFrame(QQuickWindow& window, int timeoutMs = 20000) {
  bool swapped = false;
  const QMetaObject::Connection c =
      QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { swapped = true; });
  window.update();
  const bool drawn = QTest::qWaitFor([&swapped] { return swapped; }, timeoutMs);
  QObject::disconnect(c);
  return drawn;
}

// Waits for a frame of `window` (`waitForFrame`), then lets its animations run out before a screenshot:
// a running animation draws on every tick, so the wait ends once no frame has followed for a while, and
// after `settleMs` at the latest for a window that never stops (a blinking caret, a spinner). A fixed sleep
// of `settleMs` costs its whole length even when nothing moves.
// On a loaded machine one frame can take longer than the quiet spell, so the spell is at least twice the
// longest gap seen between two frames.
inline bool waitUntilStill(QQuickWindow& window, int settleMs) {
  constexpr qint64 kQuietMs = 120;
  QElapsedTimer sinceFrame;
  sinceFrame.start();
  qint64 longestGap = 0;
  const QMetaObject::Connection c = QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [&sinceFrame, &longestGap] { longestGap = std::max(longestGap, sinceFrame.restart()); });
  const bool drawn = waitForFrame(window);
  QElapsedTimer settling;
  settling.start();
  // Either end is fine: the cap is the whole settle a moving window gets.
  if (drawn)
    (void)QTest::qWaitFor(
        [&] {
          return sinceFrame.elapsed() >= std::max(kQuietMs, 2 * longestGap) || settling.elapsed() >= settleMs;
        },
        settleMs);
  QObject::disconnect(c);
  return drawn;
}

// True once every count that the scene under `root` makes on a worker thread has landed: such models tell
// the input they were last given (`generation`) from the one whose result they hold (`appliedGeneration`).
// Only the root's QObject children are seen: objects a view makes for its delegates are not among them.
inline bool backgroundCountsLanded(const QObject& root) {
  const QList<QObject*> objects = root.findChildren<QObject*>();
  return std::ranges::all_of(objects, [](const QObject* object) {
    const QVariant given = object->property("generation");
    const QVariant applied = object->property("appliedGeneration");
    return !given.isValid() || !applied.isValid() || given == applied;
  });
}

}  // namespace quelta::test
