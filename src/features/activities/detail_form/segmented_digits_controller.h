#pragma once

#include "shared/text_input/text_editing_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QString>

namespace quelta {

// The controller of a typed date or time field: every edit is reformatted into digit groups with the
// separator between them (2, 2, 4 with "." for dates; 2, 2 with ":" for times), caret at the end.
class SegmentedDigitsController : public TextEditingController {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<int> segments READ segments WRITE setSegments NOTIFY formatChanged)
  Q_PROPERTY(QString separator READ separator WRITE setSeparator NOTIFY formatChanged)

 public:
  explicit SegmentedDigitsController(QObject* parent = nullptr) : TextEditingController(parent) {}

  QList<int> segments() const { return segments_; }
  QString separator() const { return separator_; }
  void setSegments(const QList<int>& segments);
  void setSeparator(const QString& separator);

  // Replaces the text (formatted), caret at its end.
  Q_INVOKABLE void reset(const QString& text);
  void editFromField(const TextEditingValue& fieldValue) override;

 Q_SIGNALS:
  void formatChanged();

 private:
  QList<int> segments_;
  QString separator_;
};

// The controller of a stepper's number field: only digits get in; anything else typed or pasted is
// dropped, the caret after the last digit kept.
class DigitsOnlyController : public TextEditingController {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit DigitsOnlyController(QObject* parent = nullptr) : TextEditingController(parent) {}

  // Replaces the text (its digits), caret at its end.
  Q_INVOKABLE void reset(const QString& text);
  void editFromField(const TextEditingValue& fieldValue) override;
};

}  // namespace quelta
