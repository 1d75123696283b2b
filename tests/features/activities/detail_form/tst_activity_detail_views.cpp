/*
 * Starts the QML tests of the activity detail views: once the application exists the setup object
 * picks the style and loads the icon fonts, then it hands each QML engine two C++ fixtures as
 * singletons of Quelta.Testing.
 */
#include "form_fixture.h"
#include "host_fixture.h"
#include "shared/theme/icons.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    // Qt Quick Controls fixes its style when its QML is first loaded, so the choice has to be made
    // before an engine exists.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Forms for the field tests, each over the real state holders.
    qmlRegisterSingletonInstance("Quelta.Testing", 1, 0, "FormFixture", &fixture_);
    // Form hosts over the real activities state holder and feed.
    qmlRegisterSingletonInstance("Quelta.Testing", 1, 0, "HostFixtures", &hosts_);
  }

 private:
  // Registered by address, so both fixtures must stay alive while QML can still reach the
  // singletons.
  quelta::testing::FormFixture fixture_;
  quelta::testing::HostFixtures hosts_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_activity_detail_views, Setup)

#include "moc_form_fixture.cpp"
#include "moc_host_fixture.cpp"
#include "tst_activity_detail_views.moc"
