#include "app/app_fonts.h"
#include "app/bootstrap/app_launch.h"
#include "app/bootstrap/app_runtime.h"
#include "core/services/backup/backup_service.h"
#include "core/time/local_zone.h"
#include "shared/file_dialogs/quick_backup_file_dialogs.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTask>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

namespace {

// The backup file dialogs open over the app's window, which the engine makes only after the account scope
// exists; until then every pick is cancelled.
class AppWindowBackupDialogs final : public quelta::BackupFileDialogs {
 public:
  std::unique_ptr<quelta::QuickBackupFileDialogs> dialogs;

  QCoro::Task<std::optional<QString>> saveFile(QString title, QString proposedName,
                                               QString extension) override {
    if (!dialogs)
      co_return std::nullopt;
    auto picking = dialogs->saveFile(title, proposedName, extension);
    co_return co_await picking;
  }
  QCoro::Task<std::optional<ChosenFile>> openFile(QString title, QString extension) override {
    if (!dialogs)
      co_return std::nullopt;
    auto picking = dialogs->openFile(title, extension);
    co_return co_await picking;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  quelta::pinLocalTimeZone();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Quelta"));
  QGuiApplication::setOrganizationName(QStringLiteral("Quelta"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  quelta::loadBundledFonts();

  AppWindowBackupDialogs backupDialogs;
  quelta::AccountEnvironment environment = quelta::AccountEnvironment::standard();
  environment.backupDialogs = &backupDialogs;
  quelta::AppRuntime runtime(std::move(environment));

  QQmlApplicationEngine engine;
  engine.setUiLanguage(QLocale::system().name());
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  // The start window shows at once; the app's window follows once it has drawn, with a spinner until the
  // start has run, then the account's content or the storage screen.
  quelta::AppLaunch launch(engine, runtime);
  QObject::connect(&launch, &quelta::AppLaunch::appWindowLoaded, &app, [&](QQuickWindow* window) {
    if (window)
      backupDialogs.dialogs = std::make_unique<quelta::QuickBackupFileDialogs>(engine, window);
  });
  launch.begin();
  const int code = QGuiApplication::exec();
  runtime.shutdown();
  backupDialogs.dialogs.reset();
  return code;
}
