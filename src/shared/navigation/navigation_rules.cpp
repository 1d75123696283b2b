/*
 * Computes where popups go, how far the interface may scale, and how a pull-down gesture turns
 * into a sync. Nothing is stored here: the caller passes the current pull state with each call and
 * must keep the one it gets back for the next.
 */
#include "shared/navigation/navigation_rules.h"

#include <algorithm>
#include <cmath>

namespace quelta {

namespace {
constexpr double kEdge = 8;
}

QPointF anchoredPopupPosition(QPointF anchor, QSizeF screen, QSizeF popup) {
  const double w = popup.width();
  const double h = popup.height();
  double x = anchor.x();
  // On a screen 400 wide, a popup 200 wide at x = 300 would end at 500, past 392, so it flips to x
  // = 100.
  if (anchor.x() + w > screen.width() - kEdge)
    x = anchor.x() - w;
  double y = anchor.y();
  if (anchor.y() + h > screen.height() - kEdge)
    y = screen.height() - kEdge - h;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A popup too large for the screen is pinned at 8 and runs over the far edge.
  x = std::clamp(x, kEdge, std::max(kEdge, screen.width() - w - kEdge));
  y = std::clamp(y, kEdge, std::max(kEdge, screen.height() - h - kEdge));
  return {x, y};
}

QPointF anchoredScaleOrigin(QPointF anchor, QSizeF screen) {
  const auto axis = [](double at, double length) {
    // Written as a negation so that a NaN length is caught too; the origin is then the centre.
    if (!(length > 0))
      return 0.0;
    // Maps 0..length to -1..1: an anchor at 300 of 400 gives 0.5.
    return std::clamp(at / length * 2 - 1, -1.0, 1.0);
  };
  return {axis(anchor.x(), screen.width()), axis(anchor.y(), screen.height())};
}

double clampUiScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0)
    return 1.0;
  return std::clamp(scale, 0.5, 3.0);
}

PullSyncReaction pullSyncReaction(SyncOutcome outcome) {
  switch (outcome) {
    case SyncOutcome::synced:
    case SyncOutcome::skipped:
      return PullSyncReaction::tick;
    case SyncOutcome::offline:
      return PullSyncReaction::offlineToast;
    case SyncOutcome::failed:
      return PullSyncReaction::failedToast;
    case SyncOutcome::noAccount:
    case SyncOutcome::disabled:
    case SyncOutcome::busy:
      return PullSyncReaction::nothing;
  }
  return PullSyncReaction::nothing;
}

PullStep nextPullState(PullState state, double pulled, bool syncFinished) {
  switch (state) {
    case PullState::idle:
      // Judged again as a drag at once, so a jump from 0 to 120 between two layouts still arms and
      // starts the sync.
      if (pulled > 0)
        return nextPullState(PullState::drag, pulled, syncFinished);
      return {PullState::idle};
    case PullState::drag:
      // The one step that asks for a sync. Armed never goes back to drag, so wobbling around the
      // trigger distance cannot start a second one before the state has passed through idle.
      if (pulled >= kPullTriggerDistance)
        return {PullState::armed, true};
      if (pulled <= 0)
        return {PullState::idle};
      return {PullState::drag};
    case PullState::armed:
      // Tested before the extent: a sync that ends while the pull is still held skips refresh.
      if (syncFinished)
        return {PullState::done};
      if (pulled <= kPullIndicatorExtent)
        return {PullState::refresh};
      return {PullState::armed};
    case PullState::refresh:
      return {syncFinished ? PullState::done : PullState::refresh};
    case PullState::done:
      return {pulled <= kPullIdleDistance ? PullState::idle : PullState::done};
  }
  return {state};
}

double syncSpinnerPresence(PullState state, double pulled, double indicatorExtent, double triggerDistance) {
  double presence = 0;
  switch (state) {
    // Before the sync settles, the pull is measured against the trigger distance (50 of 100 gives
    // 0.5); afterwards against the shorter indicator extent (30 of 60 gives 0.5).
    case PullState::drag:
    case PullState::armed:
      presence = pulled / triggerDistance;
      break;
    case PullState::refresh:
      presence = 1;
      break;
    case PullState::done:
    case PullState::idle:
      presence = pulled / indicatorExtent;
      break;
  }
  return std::clamp(presence, 0.0, 1.0);
}

bool sideNavIsNarrow(const QString& style) {
  return style == QLatin1String("narrow") || style == QLatin1String("fullHeightCompact") ||
         style == QLatin1String("floatingCompact");
}

}  // namespace quelta
