/*
 * Keeps one switch object for both C++ and QML, and signals only real changes.
 */
#include "shared/text_input/proofreading_switch.h"

#include <QQmlEngine>

namespace quelta {

ProofreadingSwitch& ProofreadingSwitch::instance() {
  static ProofreadingSwitch* const theSwitch = new ProofreadingSwitch;
  return *theSwitch;
}

ProofreadingSwitch* ProofreadingSwitch::create(QQmlEngine*, QJSEngine*) {
  // Without this the QML engine could delete the object that C++ still refers to.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

void ProofreadingSwitch::setEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  Q_EMIT enabledChanged();
}

}  // namespace quelta

#include "moc_proofreading_switch.cpp"
