/*
 * Runs the QML test cases of the settings screen: once the application exists the control style
 * and icon fonts are set, and each engine then gets its import path and the Harness singleton
 * before its tests load.
 */
#include "settings_harness.h"
#include "shared/theme/icons.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_WorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SettingsPlugin)

// The settings screen with real mouse and key input over the real settings holder and a real database.
class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
  }
  // Qt Quick Test calls this once per QML test file, so every file gets a fresh harness; earlier
  // ones live on as children of Setup.
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    harness_ = new quelta::test::SettingsHarness(this);
    qmlRegisterSingletonInstance("QueltaTest", 1, 0, "Harness", harness_);
  }

 private:
  quelta::test::SettingsHarness* harness_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_settings_views, Setup)

#include "moc_settings_harness.cpp"
#include "tst_settings_views.moc"
