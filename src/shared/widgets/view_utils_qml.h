/*
 * Gives QML one singleton over the shared view functions: a window width goes in, and a size
 * class, a picked value or the plate's geometry comes out. The interface scale is the only state,
 * and among these calls only the effective pixel ratio depends on it. The toast and animation
 * times are the shared chrono constants as plain integers.
 */
#pragma once

#include "shared/widgets/view_utils.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>

namespace quelta {

// The view utilities as QML sees them, so every screen agrees on size classes, pixel ratio and timings.
class ViewUtils : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The user's interface scale; stays 1 until settings are loaded and set it.
  Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY uiScaleChanged)
  Q_PROPERTY(int errorToastDuration READ errorToastDuration CONSTANT)
  Q_PROPERTY(int successToastDuration READ successToastDuration CONSTANT)
  Q_PROPERTY(int infoToastDuration READ infoToastDuration CONSTANT)
  Q_PROPERTY(int undoToastDuration READ undoToastDuration CONSTANT)
  Q_PROPERTY(int plateAnimation READ plateAnimation CONSTANT)

 public:
  // Must keep the order of WindowSizeClass, because sizeClass() converts by casting the number: a
  // width of 840 gives expanded, which is 2 in both and reaches QML as Expanded.
  enum class SizeClass { Compact, Medium, Expanded, Wide };
  Q_ENUM(SizeClass)

  explicit ViewUtils(QObject* parent = nullptr) : QObject(parent) {}

  double uiScale() const { return uiScale_; }
  void setUiScale(double scale);
  static int errorToastDuration() { return static_cast<int>(kErrorToastDuration.count()); }
  static int successToastDuration() { return static_cast<int>(kSuccessToastDuration.count()); }
  static int infoToastDuration() { return static_cast<int>(kInfoToastDuration.count()); }
  static int undoToastDuration() { return static_cast<int>(kUndoToastDuration.count()); }
  static int plateAnimation() { return static_cast<int>(kPlateAnimation.count()); }

  Q_INVOKABLE quelta::ViewUtils::SizeClass sizeClass(double width) const;
  Q_INVOKABLE bool isCompact(double width) const { return sizeClassFor(width) == WindowSizeClass::compact; }
  Q_INVOKABLE bool isDesktopOverlay(double width) const {
    return quelta::isDesktopOverlay(sizeClassFor(width));
  }
  // Without a medium value, medium windows get `other`: at width 700, responsive(700, 1, 2) gives
  // 2 while responsive(700, 1, 2, 3) gives 3.
  Q_INVOKABLE QVariant responsive(double width, const QVariant& compact, const QVariant& other) const;
  Q_INVOKABLE QVariant responsive(double width, const QVariant& compact, const QVariant& other,
                                  const QVariant& medium) const;
  // The scale is read in C++, so a QML binding that calls this follows a change of uiScale only if
  // it also reads that property.
  Q_INVOKABLE double effectiveDpr(double devicePixelRatio) const {
    return quelta::effectiveDpr(devicePixelRatio, uiScale_);
  }
  Q_INVOKABLE quelta::PlateGeometry plateGeometry(double windowWidth) const {
    return notificationPlateGeometry(windowWidth);
  }
  Q_INVOKABLE quelta::Countdown undoCountdown(int elapsedMs, int durationMs) const;
  Q_INVOKABLE QString formatDigits(const QString& text, const QList<int>& segments,
                                   const QString& separator) const {
    return formatSegmentedDigits(text, segments, separator);
  }
  // The item that covers the whole window, where toasts are placed.
  Q_INVOKABLE QQuickItem* overlayFor(QQuickItem* item) const;
  Q_INVOKABLE QQuickItem* findRenderEditable(QQuickItem* item) const {
    return quelta::findRenderEditable(item);
  }

 Q_SIGNALS:
  void uiScaleChanged();

 private:
  // Stays above zero, as the setter ignores anything else.
  double uiScale_ = 1.0;
};

}  // namespace quelta
