/*
 * Starts the Qt Quick Test runner for the activities QML views and gives the QML tests their C++
 * helpers. Style, icon fonts and the helper types are set up in applicationAvailable, before an
 * engine exists; the import path and the shared frames object follow once an engine is there.
 */
#include "activities_fixture.h"
#include "recording_reschedule_port.h"
#include "shared/theme/icons.h"
#include "support/frames.h"
#include "templates_panel/templates_fixture.h"
#include "timeline/timeline_fixture.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlEngine>
#include <QQuickStyle>

// Statically linked QML plugins register nothing unless they are imported by name, so a module
// that the views start to use has to be added here.
Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
    qmlRegisterType<quelta::test::FakeActivitiesFeed>("Quelta.ActivitiesTest", 1, 0, "FakeActivitiesFeed");
    qmlRegisterType<quelta::test::RecordingReschedulePort>("Quelta.ActivitiesTest", 1, 0,
                                                           "RecordingReschedulePort");
    qmlRegisterType<quelta::test::TimelineFixture>("Quelta.ActivitiesTest", 1, 0, "TimelineFixture");
    qmlRegisterType<quelta::testing::TemplatesFixture>("Quelta.ActivitiesTest", 1, 0, "TemplatesFixture");
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // QML gets this object by address and does not own it, so it has to outlive the engine.
    qmlRegisterSingletonInstance("Quelta.ActivitiesTest", 1, 0, "Frames", &frames_);
  }

 private:
  quelta::test::Frames frames_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_activities_views, Setup)

#include "moc_recording_reschedule_port.cpp"
#include "tst_activities_views.moc"
