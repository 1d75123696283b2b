#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace quelta {

// Top-left corner of a menu or panel of `popup` size opened at `anchor` on a screen of `screen` size: it
// opens to the right and below the anchor, flips to the left when it would cross the right margin, is pushed
// up (never flipped) at the bottom, and keeps 8 px from every edge.
QPointF anchoredPopupPosition(QPointF anchor, QSizeF screen, QSizeF popup);

// The point a popup grows from, as an alignment of the popup (-1 left or top edge, 1 right or bottom edge):
// the anchor's place on the screen, so a popup opened near the right edge grows from its right side.
QPointF anchoredScaleOrigin(QPointF anchor, QSizeF screen);

// The interface scale that geometry is divided by. A stored scale of zero or below, or one that is not a
// number, would make infinite or inverted panels; such values fall back to 1 and the rest is kept to 0.5..3.
double clampUiScale(double scale);

// The replies of a sync request, in their declaration order (pull to sync reads them by position).
enum class SyncOutcome { synced, skipped, offline, noAccount, disabled, busy, failed };

// What pull to sync does with a reply.
enum class PullSyncReaction { tick, offlineToast, failedToast, nothing };

PullSyncReaction pullSyncReaction(SyncOutcome outcome);

// The pull-down segment's states and the rules that move between them; re-evaluated at every layout.
enum class PullState { idle, drag, armed, refresh, done };

struct PullStep {
  PullState state = PullState::idle;
  bool startSync = false;  // the trigger distance was just reached: start the one sync of this pull
};

inline constexpr double kPullTriggerDistance = 100;
inline constexpr double kPullIndicatorExtent = 60;
inline constexpr double kPullIdleDistance = 10;

// The next state for the exposed extent `pulled` (logical px) and whether the sync has finished.
PullStep nextPullState(PullState state, double pulled, bool syncFinished);

// The spinner's presence (0..1) in `state` for the exposed extent `pulled`.
double syncSpinnerPresence(PullState state, double pulled, double indicatorExtent = kPullIndicatorExtent,
                           double triggerDistance = kPullTriggerDistance);

// The side panel is narrow for "narrow" and for the older stored styles that meant a compact panel.
bool sideNavIsNarrow(const QString& style);

}  // namespace quelta
