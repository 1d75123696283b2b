#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QJSEngine;
class QQmlEngine;

namespace quelta {

// The number of workspace invitations waiting for the user of the open account, for the settings buttons
// of every header. The account's shell sets it while the account is open; it is 0 otherwise.
class PendingInvites final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  static PendingInvites& instance();
  static PendingInvites* create(QQmlEngine*, QJSEngine*);

  int count() const { return count_; }
  void setCount(int count);

 Q_SIGNALS:
  void countChanged();

 private:
  PendingInvites() = default;
  int count_ = 0;
};

}  // namespace quelta
