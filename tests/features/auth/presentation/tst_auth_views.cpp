/*
 * Starts the QML test run and gives its test cases a C++ object named "backend", made once the
 * engine exists and released when the run ends.
 */
#include "auth_test_backend.h"
#include "shared/theme/icons.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_AuthPlugin)

// The sign-in, registration and welcome pages with real mouse and key input, over the local cloud service.
class Setup : public QObject {
  Q_OBJECT

  std::unique_ptr<quelta::test::AuthTestBackend> backend_;

 public Q_SLOTS:
  void applicationAvailable() {
    // The style must be chosen before any Qt Quick Controls type is loaded, hence before the
    // engine is set up.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    backend_ = std::make_unique<quelta::test::AuthTestBackend>();
    // The context does not take ownership; backend_ keeps the object alive.
    engine->rootContext()->setContextProperty(QStringLiteral("backend"), backend_.get());
  }
  void cleanupTestCase() { backend_.reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_auth_views, Setup)

#include "moc_auth_test_backend.cpp"
#include "tst_auth_views.moc"
