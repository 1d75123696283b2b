/*
 * Starts the QML timeline tests with the Basic control style and the icon fonts set up before an
 * engine exists, then gives the engine its resource import path and a shared Frames object.
 */
#include "shared/theme/icons.h"
#include "support/frames.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quelta_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadIconFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The registration keeps only a pointer, so frames_ has to outlive the engine.
    qmlRegisterSingletonInstance("Quelta.TimelineTest", 1, 0, "Frames", &frames_);
  }

 private:
  quelta::test::Frames frames_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_timeline_views, Setup)

#include "tst_timeline_views.moc"
