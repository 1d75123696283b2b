#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQmlEngine;
class QJSEngine;

namespace quelta {

// The process-wide switch of the proofreading underlines; the shell writes the settings' choice into it
// (on until the settings are read).
class ProofreadingSwitch : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Proofreading)
  QML_SINGLETON
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

 public:
  static ProofreadingSwitch& instance();
  static ProofreadingSwitch* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

 Q_SIGNALS:
  void enabledChanged();

 private:
  ProofreadingSwitch() = default;

  bool enabled_ = true;
};

}  // namespace quelta
