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
  // `source` is the account's holder that sets the count; only the holder that set it last may clear it,
  // so an account's holder that goes after the next account's came leaves that account's count alone.
  void setCount(const void* source, int count);
  void clear(const void* source);

 Q_SIGNALS:
  void countChanged();

 private:
  PendingInvites() = default;
  void apply(int count);

  const void* source_ = nullptr;
  int count_ = 0;
};

}  // namespace quelta
