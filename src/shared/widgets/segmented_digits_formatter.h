#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

namespace quelta {

// The input formatter of typed dates and times: digits in groups with a separator between them
// (2, 2, 4 with "." for dates; 2, 2 with ":" for times). A field puts its caret at the end of the result.
class SegmentedDigitsFormatter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QList<int> segments READ segments WRITE setSegments NOTIFY changed)
  Q_PROPERTY(QString separator READ separator WRITE setSeparator NOTIFY changed)

 public:
  explicit SegmentedDigitsFormatter(QObject* parent = nullptr) : QObject(parent) {}

  QList<int> segments() const { return segments_; }
  QString separator() const { return separator_; }
  void setSegments(const QList<int>& value);
  void setSeparator(const QString& value);

  // The formatted new text; the old one does not matter.
  Q_INVOKABLE QString formatEditUpdate(const QString& oldValue, const QString& newValue) const;

 Q_SIGNALS:
  void changed();

 private:
  QList<int> segments_;
  QString separator_;
};

}  // namespace quelta
