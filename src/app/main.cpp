#include "app/app_fonts.h"
#include "app/database_bootstrap.h"
#include "core/database/settings_dao.h"
#include "core/settings/settings_repository_impl.h"
#include "core/time/local_zone.h"
#include "features/settings/settings_theme_source.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/theme_cubit.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

int main(int argc, char* argv[]) {
  quelta::pinLocalTimeZone();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Quelta"));
  QGuiApplication::setOrganizationName(QStringLiteral("Quelta"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  quelta::loadBundledFonts();

  // Without an account yet, the start opens the guest database. The fold runs in the background; it is
  // declared first so it outlives the database it waits on.
  std::optional<QCoro::Task<void>> completionFold;
  std::unique_ptr<quelta::AppDatabase> database =
      QCoro::waitFor(quelta::openStartDatabase(quelta::DatabaseLocations::standard()));
  completionFold.emplace(quelta::runCompletionFoldStep(*database));

  // The theme is read from and written to the account's settings record. Declared after the database,
  // so both are gone before it closes.
  auto settingsRepository = std::make_shared<quelta::SettingsRepositoryImpl>(database->settingsDao());
  auto themeCubit =
      std::make_shared<quelta::ThemeCubit>(std::make_shared<quelta::SettingsThemeSource>(settingsRepository));
  quelta::ThemeController theme(themeCubit);
  quelta::ThemeController::setInstance(&theme);

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quelta/App/qml/Main.qml")));
  return QGuiApplication::exec();
}
