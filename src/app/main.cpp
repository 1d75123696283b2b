#include "app/app_fonts.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Quelta"));
  QGuiApplication::setOrganizationName(QStringLiteral("Quelta"));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  quelta::loadBundledFonts();

  QQmlApplicationEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quelta/App/qml/Main.qml")));
  return QGuiApplication::exec();
}
