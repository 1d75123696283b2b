#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace quelta {

// The letter a workspace or person is drawn with: the first user-perceived character of the name
// (a letter with its combining marks, an emoji with its modifiers, a flag), upper-cased; "?" for none.
class WorkspaceInitials : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  static QString initialOf(const QString& name);
  Q_INVOKABLE QString initial(const QString& name) const { return initialOf(name); }
};

}  // namespace quelta
