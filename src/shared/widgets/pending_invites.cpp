#include "shared/widgets/pending_invites.h"

#include <QQmlEngine>

namespace quelta {

PendingInvites& PendingInvites::instance() {
  static PendingInvites invites;
  return invites;
}

PendingInvites* PendingInvites::create(QQmlEngine*, QJSEngine*) {
  PendingInvites* invites = &instance();
  QQmlEngine::setObjectOwnership(invites, QQmlEngine::CppOwnership);
  return invites;
}

void PendingInvites::setCount(int count) {
  if (count == count_)
    return;
  count_ = count;
  Q_EMIT countChanged();
}

}  // namespace quelta
