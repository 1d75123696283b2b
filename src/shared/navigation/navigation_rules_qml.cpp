/*
 * Lets QML call the navigation rules by converting its enums to and from the plain C++ ones. The
 * conversions are casts by position, so reordering an enum on one side alone would silently change
 * meanings.
 */
#include "shared/navigation/navigation_rules_qml.h"

#include "shared/navigation/navigation_rules.h"

namespace quelta {

QPointF NavigationRules::popupPosition(QPointF anchor, QSizeF screen, QSizeF popup) const {
  return anchoredPopupPosition(anchor, screen, popup);
}

QPointF NavigationRules::scaleOrigin(QPointF anchor, QSizeF screen) const {
  return anchoredScaleOrigin(anchor, screen);
}

double NavigationRules::clampUiScale(double scale) const {
  // The qualifier matters: the bare name would find this member and call itself without end.
  return quelta::clampUiScale(scale);
}

NavigationRules::Reaction NavigationRules::syncReaction(int position) const {
  // The bound relies on failed staying the last enumerator.
  if (position < 0 || position > static_cast<int>(SyncOutcome::failed))
    return Reaction::Nothing;
  return static_cast<Reaction>(pullSyncReaction(static_cast<SyncOutcome>(position)));
}

QVariantList NavigationRules::nextPull(Pull state, double pulled, bool syncFinished) const {
  const PullStep step = nextPullState(static_cast<PullState>(state), pulled, syncFinished);
  // The state leaves as a plain int, to be read as a Pull position.
  return {QVariant::fromValue(static_cast<int>(step.state)), step.startSync};
}

double NavigationRules::spinnerPresence(Pull state, double pulled) const {
  return syncSpinnerPresence(static_cast<PullState>(state), pulled);
}

bool NavigationRules::sideNavIsNarrow(const QString& style) const {
  return quelta::sideNavIsNarrow(style);
}

}  // namespace quelta

#include "moc_navigation_rules_qml.cpp"
