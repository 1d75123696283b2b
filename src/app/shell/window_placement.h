#pragma once

#include "app/shell/desktop_session_store.h"

#include <QList>
#include <QRect>
#include <QSize>

namespace quelta {

// One connected screen: its whole area and the part left free of panels and docks.
struct ScreenArea {
  QRect geometry;
  QRect available;
  bool primary = false;
};

// The bounds to open the window with. A saved position is kept only while the whole window lies on one
// connected screen; otherwise (a monitor unplugged, a resolution lowered) and without a position the
// window takes its saved size, shrunk to the primary screen's free area, centred there. The size never
// goes below `minimum`. Without any screen the saved bounds stand.
QRect placementBounds(const WindowPlacement& placement, const QList<ScreenArea>& screens, QSize minimum);

}  // namespace quelta
