#include "shared/file_dialogs/quick_backup_file_dialogs.h"

#include "shared/widgets/scene_items.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace quelta {

namespace {

// Latches the dialog's answer: it may come before the caller awaits it (a dialog that answers while it
// opens), and a dialog destroyed unanswered counts as cancelled.
class DialogAnswer final : public QObject {
  Q_OBJECT

 public:
  explicit DialogAnswer(QObject* dialog) {
    connect(dialog, SIGNAL(accepted()), this, SLOT(accept()));
    connect(dialog, SIGNAL(rejected()), this, SLOT(reject()));
    connect(dialog, &QObject::destroyed, this, &DialogAnswer::reject);
  }

  bool answered = false;
  bool accepted = false;

 Q_SIGNALS:
  void done();

 private Q_SLOTS:
  void accept() { finish(true); }
  void reject() { finish(false); }

 private:
  void finish(bool value) {
    if (answered)
      return;
    answered = true;
    accepted = value;
    Q_EMIT done();
  }
};

}  // namespace

QUrl QuickBackupFileDialogs::defaultDialogUrl() {
  return QUrl(u"qrc:/qt/qml/Quelta/FileDialogs/qml/BackupFileDialog.qml"_s);
}

QuickBackupFileDialogs::QuickBackupFileDialogs(QQmlEngine& engine, QQuickWindow* window, QUrl dialogUrl,
                                               QObject* parent)
    : QObject(parent),
      engine_(engine),
      window_(window),
      component_(new QQmlComponent(&engine, dialogUrl, QQmlComponent::PreferSynchronous, this)),
      startFolder_(QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))) {
}

QuickBackupFileDialogs::~QuickBackupFileDialogs() {
  // Open dialogs are children: they go first, so their waiting callers resume with none.
  lifetime_.end();
  qDeleteAll(findChildren<QObject*>(u"backupFileDialog"_s, Qt::FindDirectChildrenOnly));
}

void QuickBackupFileDialogs::fillProposedName(const QString& name) {
  if (name.isEmpty() || !window_)
    return;
  // The dialog drawn by Qt Quick itself (no platform dialog) has a name field in the window's overlay.
  QQuickItem* root = window_->contentItem();
  while (root->parentItem())
    root = root->parentItem();
  QQuickItem* field = sceneItemNamed(root, u"fileNameTextField"_s);
  // The dialog's own popup holds the name that accepting it uses.
  for (QQuickItem* at = field; at; at = at->parentItem()) {
    if (QObject* popup = at->parent(); popup && popup->property("fileName").isValid()) {
      popup->setProperty("fileName", name);
      return;
    }
  }
}

void QuickBackupFileDialogs::fail(const QString& message) {
  lastError_ = message;
  log_.error(message);
  Q_EMIT failed(message);
}

QCoro::Task<std::optional<QUrl>> QuickBackupFileDialogs::ask(QVariantMap properties) {
  lastError_.clear();
  if (component_->isLoading() || !component_->isReady()) {
    fail(u"The file dialog cannot be shown: "_s + component_->errorString().trimmed());
    co_return std::nullopt;
  }
  properties.insert(u"parentWindow"_s, QVariant::fromValue(window_.data()));
  QObject* dialog = component_->createWithInitialProperties(properties, engine_.rootContext());
  if (!dialog) {
    fail(u"The file dialog cannot be shown: "_s + component_->errorString().trimmed());
    co_return std::nullopt;
  }
  QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
  dialog->setObjectName(u"backupFileDialog"_s);
  dialog->setParent(this);

  const LifetimeGuard guard = lifetime_.guard();
  DialogAnswer answer(dialog);
  QMetaObject::invokeMethod(dialog, "open");
  fillProposedName(dialog->property("proposedName").toString());
  Q_EMIT dialogOpened(dialog);
  if (!answer.answered) {
    auto waiting = qCoro(&answer, &DialogAnswer::done);
    co_await waiting;
  }
  if (!guard)
    co_return std::nullopt;
  QUrl chosen = dialog->property("selectedFile").toUrl();
  // Qt Quick's own dialog gives a typed name as a bare absolute path.
  if (chosen.scheme().isEmpty() && QDir::isAbsolutePath(chosen.path()))
    chosen = QUrl::fromLocalFile(chosen.path());
  dialog->deleteLater();
  if (!answer.accepted || chosen.isEmpty())
    co_return std::nullopt;
  co_return chosen;
}

QCoro::Task<std::optional<QString>> QuickBackupFileDialogs::saveFile(QString title, QString proposedName,
                                                                     QString extension) {
  // Only the proposed name's last segment is used, so the proposal cannot point outside the start folder.
  const QString name = QFileInfo(proposedName).fileName();
  const QString proposed = QDir(startFolder_.toLocalFile()).filePath(name);
  QVariantMap properties{{u"title"_s, title},
                         {u"saving"_s, true},
                         {u"extension"_s, extension},
                         {u"currentFolder"_s, startFolder_},
                         {u"proposedName"_s, name}};
  // Qt 6.4's FileDialog refuses a selected file that does not exist yet, even for saving; the name then
  // goes into the dialog's own name field once it is open.
  if (QFileInfo::exists(proposed))
    properties.insert(u"selectedFile"_s, QUrl::fromLocalFile(proposed));
  const LifetimeGuard guard = lifetime_.guard();
  auto asking = ask(std::move(properties));
  const std::optional<QUrl> chosen = co_await asking;
  if (!guard || !chosen)
    co_return std::nullopt;
  if (!chosen->isLocalFile()) {
    fail(u"Only files on this computer can be written: "_s + chosen->toDisplayString());
    co_return std::nullopt;
  }
  co_return chosen->toLocalFile();
}

QCoro::Task<std::optional<BackupFileDialogs::ChosenFile>> QuickBackupFileDialogs::openFile(
    QString title, QString extension) {
  QVariantMap properties{{u"title"_s, title},
                         {u"saving"_s, false},
                         {u"extension"_s, extension},
                         {u"currentFolder"_s, startFolder_}};
  const LifetimeGuard guard = lifetime_.guard();
  auto asking = ask(std::move(properties));
  const std::optional<QUrl> chosen = co_await asking;
  if (!guard || !chosen)
    co_return std::nullopt;
  if (!chosen->isLocalFile()) {
    fail(u"Only files on this computer can be read: "_s + chosen->toDisplayString());
    co_return std::nullopt;
  }
  const QString path = chosen->toLocalFile();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fail(u"Cannot read %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    co_return std::nullopt;
  }
  ChosenFile result{file.readAll()};
  if (file.error() != QFileDevice::NoError) {
    fail(u"Cannot read %1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
    co_return std::nullopt;
  }
  co_return result;
}

}  // namespace quelta

#include "quick_backup_file_dialogs.moc"

#include "moc_quick_backup_file_dialogs.cpp"
