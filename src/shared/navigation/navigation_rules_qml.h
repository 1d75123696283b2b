#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QVariant>

namespace quelta {

// The placement, scale and pull rules for the views of Quelta.Navigation.
class NavigationRules : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(NavigationRules)
  QML_SINGLETON

 public:
  // Mirrors PullState and PullSyncReaction position by position (QML enumerators begin with a capital).
  enum class Pull { Idle, Drag, Armed, Refresh, Done };
  Q_ENUM(Pull)
  enum class Reaction { Tick, OfflineToast, FailedToast, Nothing };
  Q_ENUM(Reaction)

  using QObject::QObject;

  Q_INVOKABLE QPointF popupPosition(QPointF anchor, QSizeF screen, QSizeF popup) const;
  Q_INVOKABLE QPointF scaleOrigin(QPointF anchor, QSizeF screen) const;
  Q_INVOKABLE double clampUiScale(double scale) const;
  // The reaction to the reply at `position` in the declaration order of the sync replies; an unknown
  // position does nothing.
  Q_INVOKABLE quelta::NavigationRules::Reaction syncReaction(int position) const;
  // The next pull state; `startSync` is reported through the returned list's second element.
  Q_INVOKABLE QVariantList nextPull(quelta::NavigationRules::Pull state, double pulled,
                                    bool syncFinished) const;
  Q_INVOKABLE double spinnerPresence(quelta::NavigationRules::Pull state, double pulled) const;
  Q_INVOKABLE bool sideNavIsNarrow(const QString& style) const;
};

}  // namespace quelta
