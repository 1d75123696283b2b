#include "db_controls_harness.h"
#include "shared/theme/icons.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_DatabasePlugin)

// The database controls with real mouse and key input, over a host that holds a real database block and
// applies the mutations the controls ask for.
class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    harness_ = new quelta::test::DbControlsHarness(this);
    qmlRegisterSingletonInstance("QueltaTest", 1, 0, "Host", harness_);
  }

 private:
  quelta::test::DbControlsHarness* harness_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_database_controls, Setup)

#include "moc_db_controls_harness.cpp"
#include "tst_database_controls.moc"
