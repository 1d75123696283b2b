#pragma once

#include "support/still_window.h"

#include <QObject>
#include <QQuickItem>

namespace quelta::test {

// Waits on the frames of an item's window, as the singleton "Frames" a Quick Test runner registers
// (QuickHarnessSetup does, next to "Harness"); list this header among the runner's sources so that it is
// moc'ed (see still_window.h).
class Frames : public QObject {
  Q_OBJECT

 public:
  // True once the window has drawn a frame that shows the item's current state.
  Q_INVOKABLE bool drawn(QQuickItem* item) const {
    return item && item->window() && waitForFrame(*item->window());
  }
  // As `drawn`, then waits until the window stops moving, `settleMs` at most.
  Q_INVOKABLE bool still(QQuickItem* item, int settleMs) const {
    return item && item->window() && waitUntilStill(*item->window(), settleMs);
  }
};

}  // namespace quelta::test
