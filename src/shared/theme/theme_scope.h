#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <optional>

namespace quelta {

// What one subtree of the views sets for everything inside it: a factor on the text size and the compact
// density. A panel sets `ThemeScope.textScale` on its root; the texts and controls inside read
// `ThemeScope.effectiveTextScale` and `ThemeScope.effectiveCompact`, which combine every scope above them.
// A popup opened from inside a scope is drawn under that scope, although it sits on the window's overlay.
class ThemeScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY scopeChanged)
  Q_PROPERTY(bool compactDensity READ compactDensity WRITE setCompactDensity NOTIFY scopeChanged)
  Q_PROPERTY(double effectiveTextScale READ effectiveTextScale NOTIFY effectiveChanged)
  Q_PROPERTY(bool effectiveCompact READ effectiveCompact NOTIFY effectiveChanged)

 public:
  explicit ThemeScopeAttached(QObject* owner);

  double textScale() const { return textScale_.value_or(1.0); }
  void setTextScale(double scale);
  bool compactDensity() const { return compactDensity_.value_or(false); }
  void setCompactDensity(bool compact);

  double effectiveTextScale() const { return effectiveTextScale_; }
  bool effectiveCompact() const { return effectiveCompact_; }

  // The scale and density that hold at `object`, found through its ancestors.
  static double textScaleAt(QObject* object);
  static bool compactAt(QObject* object);

 Q_SIGNALS:
  void scopeChanged();
  void effectiveChanged();

 private:
  void refresh();
  void announce();

  QObject* owner_;
  std::optional<double> textScale_;
  std::optional<bool> compactDensity_;
  double effectiveTextScale_ = 1.0;
  bool effectiveCompact_ = false;
};

class ThemeScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ThemeScope is only an attached property")
  QML_ATTACHED(ThemeScopeAttached)

 public:
  static ThemeScopeAttached* qmlAttachedProperties(QObject* owner);
};

}  // namespace quelta
