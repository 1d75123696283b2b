/*
 * Starts Qt Quick Test with the plugins, style, icon fonts and harness that the QML test cases
 * need. Setup prepares the application first and then the engine, before a test file is loaded.
 */
#include "shared/theme/icons.h"
#include "tags_harness.h"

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
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeEditorPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeBasePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TagsPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SearchPlugin)

// The tag screens and the search overlay with real mouse and key input; their inputs come from the harness,
// which plays the state holders.
class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
  }
  // Runs once per QML test file, each with its own engine. Every run registers a new harness;
  // earlier ones live on as children of Setup.
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    harness_ = new quelta::test::TagsHarness(this);
    qmlRegisterSingletonInstance("QueltaTest", 1, 0, "Harness", harness_);
  }

 private:
  quelta::test::TagsHarness* harness_ = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tags_search_views, Setup)

#include "moc_tags_harness.cpp"
#include "tst_tags_search_views.moc"
