#pragma once

#include "core/async/lifetime.h"
#include "core/logging/logger.h"
#include "core/services/backup/backup_service.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace quelta {

// Backup files picked with Qt Quick Dialogs' FileDialog over the application's window. Each call makes its
// own dialog from the dialog component and removes it when answered; a dialog still open when this object
// goes is closed and its caller gets none.
class QuickBackupFileDialogs final : public QObject, public BackupFileDialogs {
  Q_OBJECT

 public:
  static QUrl defaultDialogUrl();

  // `dialogUrl` names the component the dialogs are made from: an object with the properties `title`,
  // `saving`, `extension`, `currentFolder`, `selectedFile`, `proposedName` and `parentWindow`, an `open()`
  // method and the signals `accepted()` and `rejected()`, as FileDialog has.
  QuickBackupFileDialogs(QQmlEngine& engine, QQuickWindow* window, QUrl dialogUrl = defaultDialogUrl(),
                         QObject* parent = nullptr);
  ~QuickBackupFileDialogs() override;

  QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                               QString extension) override;
  QCoro::Task<std::optional<ChosenFile>> openFile(QString title, QString extension) override;

  // Why the last call gave none although the user chose a file (empty after a cancel or a success).
  QString lastError() const { return lastError_; }

  // Where new dialogs start: the user's documents folder unless set.
  void setStartFolder(const QUrl& folder) { startFolder_ = folder; }

 Q_SIGNALS:
  // A dialog was made and opened; it is closed and deleted once answered.
  void dialogOpened(QObject* dialog);
  // The chosen file could not be read (or the dialog could not be made); the message says why.
  void failed(const QString& message);

 private:
  QCoro::Task<std::optional<QUrl>> ask(QVariantMap properties);
  void fail(const QString& message);
  void fillProposedName(const QString& name);

  QQmlEngine& engine_;
  QPointer<QQuickWindow> window_;
  QQmlComponent* component_ = nullptr;
  QUrl startFolder_;
  QString lastError_;
  Logger log_{QStringLiteral("FileDialogs")};
  Lifetime lifetime_;
};

}  // namespace quelta
