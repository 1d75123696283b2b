/*
 * Starts the Qt Quick test runner for the shell's QML tests and gives their engine a loaded
 * session store and a folder for screenshots.
 */
#include "app/app_fonts.h"
#include "app/shell/desktop_session_store.h"
#include "core/database/app_database.h"
#include "shared/theme/icons.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>

#include <QCoroTask>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ShellPlugin)

// The views get a session store over a real database file of their own as `testStore`.
class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  // Runs before an engine exists, since the Controls style has to be chosen before the first
  // control is loaded.
  void applicationAvailable() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    quelta::loadBundledFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    database_ = std::make_unique<quelta::AppDatabase>(QStringLiteral("shell"), dir_.path());
    store_ = std::make_unique<quelta::DesktopSessionStore>(*database_);
    // Loading is a coroutine; waiting here means the QML sees a store that has finished loading.
    QCoro::waitFor(store_->load());
    engine->rootContext()->setContextProperty(QStringLiteral("testStore"), store_.get());
    const QString shots =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), shots);
  }
  void cleanupTestCase() {
    // The store refers to the database, so it goes first.
    store_.reset();
    database_.reset();
  }

 private:
  // Declared first and so destroyed last, after the database inside the folder.
  QTemporaryDir dir_;
  std::unique_ptr<quelta::AppDatabase> database_;
  std::unique_ptr<quelta::DesktopSessionStore> store_;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_shell_views, Setup)

#include "tst_shell_views.moc"
