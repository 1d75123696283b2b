#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QVariant>

#include <optional>

namespace quelta {

// The last tap-down point of a field that opens a picker, in window coordinates. The field records it at
// tap-down and takes it when the picker opens; taking clears it, so one tap-down serves one opening.
class PickerAnchorMixin : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit PickerAnchorMixin(QObject* parent = nullptr) : QObject(parent) {}

  // Stores the point and gives it back.
  Q_INVOKABLE QPointF recordAnchor(QPointF windowPoint) {
    anchor_ = windowPoint;
    return windowPoint;
  }
  // The stored point (undefined when there is none), which is then forgotten.
  Q_INVOKABLE QVariant takeAnchor() {
    const std::optional<QPointF> taken = std::exchange(anchor_, std::nullopt);
    return taken ? QVariant(*taken) : QVariant();
  }
  bool hasAnchor() const { return anchor_.has_value(); }

 private:
  std::optional<QPointF> anchor_;
};

}  // namespace quelta
