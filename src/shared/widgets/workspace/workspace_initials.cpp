/*
 * Cuts the name at its first grapheme boundary, so a character of several code units stays whole.
 */
#include "shared/widgets/workspace/workspace_initials.h"

#include <QTextBoundaryFinder>

namespace quelta {

QString WorkspaceInitials::initialOf(const QString& name) {
  if (name.isEmpty())
    return QStringLiteral("?");
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
  const qsizetype end = finder.toNextBoundary();
  // When no boundary is found, the whole name is used.
  return name.left(end > 0 ? end : name.size()).toUpper();
}

}  // namespace quelta

#include "moc_workspace_initials.cpp"
