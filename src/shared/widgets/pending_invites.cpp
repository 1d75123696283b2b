/*
 * Keeps one count for the whole process, reached from C++ through instance() and from QML through
 * create().
 */
#include "shared/widgets/pending_invites.h"

#include <QQmlEngine>

namespace quelta {

PendingInvites& PendingInvites::instance() {
  static PendingInvites invites;
  return invites;
}

PendingInvites* PendingInvites::create(QQmlEngine*, QJSEngine*) {
  PendingInvites* invites = &instance();
  // The object is a function-local static, so the QML engine must not delete it.
  QQmlEngine::setObjectOwnership(invites, QQmlEngine::CppOwnership);
  return invites;
}

void PendingInvites::setCount(const void* source, int count) {
  // Recorded even when the count stays the same, so an earlier source can no longer clear it.
  source_ = source;
  apply(count);
}

void PendingInvites::clear(const void* source) {
  if (source != source_)
    return;
  source_ = nullptr;
  apply(0);
}

void PendingInvites::apply(int count) {
  if (count == count_)
    return;
  count_ = count;
  Q_EMIT countChanged();
}

}  // namespace quelta

#include "moc_pending_invites.cpp"
