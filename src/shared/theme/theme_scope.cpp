#include "shared/theme/theme_scope.h"

#include <QtQml/qqml.h>
#include <QQuickItem>

namespace quelta {

namespace {

// Tells every scope reader that some scope changed. Scopes are set a handful of times per window (a panel
// opening), so each reader looking again at its ancestors then costs nothing that matters.
class ScopeNotifier : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void changed();
};

ScopeNotifier& notifier() {
  static ScopeNotifier instance;
  return instance;
}

ThemeScopeAttached* scopeOf(QObject* object) {
  return qobject_cast<ThemeScopeAttached*>(qmlAttachedPropertiesObject<ThemeScope>(object, false));
}

// The visual parent where there is one, else the object parent. A popup's own item hangs off the window's
// overlay; its object parent is the popup, which belongs to the view that opened it.
QObject* nextUp(QObject* object) {
  if (auto* item = qobject_cast<QQuickItem*>(object); item && item->parentItem()) {
    if (item->parentItem()->inherits("QQuickOverlay") && item->parent())
      return item->parent();
    return item->parentItem();
  }
  return object->parent();
}

template <typename Visit>
void walkUp(QObject* object, Visit visit) {
  for (; object; object = nextUp(object)) {
    if (ThemeScopeAttached* scope = scopeOf(object))
      visit(*scope);
  }
}

}  // namespace

ThemeScopeAttached::ThemeScopeAttached(QObject* owner) : QObject(owner), owner_(owner) {
  connect(&notifier(), &ScopeNotifier::changed, this, &ThemeScopeAttached::refresh);
  if (auto* item = qobject_cast<QQuickItem*>(owner))
    connect(item, &QQuickItem::parentChanged, this, &ThemeScopeAttached::refresh);
  refresh();
}

void ThemeScopeAttached::setTextScale(double scale) {
  if (textScale_ == scale)
    return;
  textScale_ = scale;
  announce();
}

void ThemeScopeAttached::setCompactDensity(bool compact) {
  if (compactDensity_ == compact)
    return;
  compactDensity_ = compact;
  announce();
}

void ThemeScopeAttached::announce() {
  Q_EMIT scopeChanged();
  Q_EMIT notifier().changed();
}

double ThemeScopeAttached::textScaleAt(QObject* object) {
  double scale = 1.0;
  walkUp(object, [&](const ThemeScopeAttached& scope) { scale *= scope.textScale(); });
  return scale;
}

bool ThemeScopeAttached::compactAt(QObject* object) {
  std::optional<bool> compact;
  // The nearest scope that says anything about density decides.
  walkUp(object, [&](const ThemeScopeAttached& scope) {
    if (!compact)
      compact = scope.compactDensity_;
  });
  return compact.value_or(false);
}

void ThemeScopeAttached::refresh() {
  const double scale = textScaleAt(owner_);
  const bool compact = compactAt(owner_);
  if (scale == effectiveTextScale_ && compact == effectiveCompact_)
    return;
  effectiveTextScale_ = scale;
  effectiveCompact_ = compact;
  Q_EMIT effectiveChanged();
}

ThemeScopeAttached* ThemeScope::qmlAttachedProperties(QObject* owner) {
  return new ThemeScopeAttached(owner);
}

}  // namespace quelta

#include "theme_scope.moc"

#include "moc_theme_scope.cpp"
