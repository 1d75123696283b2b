#include "app/app_fonts.h"
#include "app/bootstrap/app_runtime.h"
#include "app/shell/desktop_session_store.h"
#include "app_test_environment.h"
#include "core/api/auth_service.h"
#include "core/services/first_run/first_run_service.h"
#include "core/tags/tags_repository.h"
#include "features/activities/data/activities_repository.h"
#include "features/knowledge_base/data/knowledge_repository.h"
#include "support/wait.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(Quelta_AppPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// What the views cannot read about themselves: the saved tabs' open pages, and how many objects hang below
// an object.
class Probe : public QObject {
  Q_OBJECT

 public:
  // "kind:id" of every page the tab at `index` has open, bottom first, as last saved.
  Q_INVOKABLE QStringList openRecords(QObject* store, int index) const {
    const auto* sessions = qobject_cast<DesktopSessionStore*>(store);
    if (sessions == nullptr || !sessions->tabSession() || index >= sessions->tabSession()->tabs.size())
      return {};
    QStringList records;
    for (const OpenRecord& record : sessions->tabSession()->tabs.at(index).openStack)
      records.append(record.kind + u':' + record.id);
    return records;
  }

  Q_INVOKABLE int descendants(QObject* object) const {
    return object == nullptr ? -1 : int(object->findChildren<QObject*>().size());
  }
};

// Starts the app as main() does, over a temporary home and the real keyring, as a guest who has seen
// the welcome, with one activity, one tag and one page stored.
class Setup : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::unique_ptr<AppRuntime> runtime_;
  Probe probe_;

 public Q_SLOTS:
  void applicationAvailable() { QQuickStyle::setStyle(u"Basic"_s); }

  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(u"qrc:/qt/qml"_s);
    engine->rootContext()->setContextProperty(u"loadedFontFamily"_s, loadBundledFonts());
    runtime_ =
        std::make_unique<AppRuntime>(test::testEnvironment(home_.path(), std::make_shared<test::Journal>()));
    if (!test::wait(runtime_->shell().start()))
      qFatal("the app did not start");
    AccountServices* services = runtime_->bootstrap().services();
    test::wait(services->authService()->setGuestMode());
    test::wait(services->firstRun().markWelcomeCompleted());
    const DateTime created = DateTime::utc(2026, 5, 4, 9, 30);
    Activity activity;
    activity.id = u"a-1"_s;
    activity.title = u"Water the plants"_s;
    activity.createdAt = created;
    KnowledgeItem page;
    page.id = u"1718000000000"_s;
    page.title = u"Reading list"_s;
    page.createdAt = created;
    Tag tag;
    tag.id = u"t-home"_s;
    tag.name = u"Home"_s;
    tag.createdAt = created;
    if (!test::wait(services->activitiesRepository()->addActivity(activity)) ||
        !test::wait(services->knowledgeRepository()->addItem(page)) ||
        !test::wait(services->tagsRepository()->addTag(tag)))
      qFatal("the records could not be stored");
    engine->rootContext()->setContextProperty(u"appShell"_s, &runtime_->shell());
    engine->rootContext()->setContextProperty(u"probe"_s, &probe_);
    const QString shots = QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s);
    QDir().mkpath(shots);
    engine->rootContext()->setContextProperty(u"screenshotDir"_s, shots);
  }

  void cleanupTestCase() { runtime_->shutdown(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_main_window, Setup)

#include "tst_main_window.moc"
