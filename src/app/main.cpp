#include "app/app_fonts.h"
#include "app/bootstrap/app_runtime.h"
#include "core/time/local_zone.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTask>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

int main(int argc, char* argv[]) {
  quelta::pinLocalTimeZone();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Quelta"));
  QGuiApplication::setOrganizationName(QStringLiteral("Quelta"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  quelta::loadBundledFonts();

  quelta::AppRuntime runtime(quelta::AccountEnvironment::standard());

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  engine.setUiLanguage(QLocale::system().name());
  engine.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&runtime.shell())}});
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quelta/App/qml/Main.qml")));
  // The window shows a spinner until the start has run, then the account's content or the storage
  // screen.
  QCoro::Task<bool> starting = runtime.shell().start();
  const int code = QGuiApplication::exec();
  runtime.shutdown();
  return code;
}
