/*
 * Runs the QML tests of the knowledge base page against a harness object that owns three things
 * built on one another: a data fixture, a bloc over the fixture's repository, and the page model
 * made on that bloc. The tests put rows in through the fixture, then read back either what the
 * bloc has loaded or what the store holds. A reset takes all three down and builds them again, so
 * a test can begin with an empty database.
 */
#include "features/knowledge_base/data/knowledge_fixture.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "features/knowledge_base/usecases/knowledge_use_cases.h"

#include "support/quick_harness_setup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QDir>
#include <QQmlEngine>

// A static QML plugin is linked in only when it is named like this; without these lines the engine
// could not load the modules.
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeEditorPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeBasePlugin)

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

// A real knowledge base on a real database file, and what the screen tests read back of it.
class BaseHarness : public QObject {
  Q_OBJECT
  Q_PROPERTY(quelta::KnowledgePages* pages READ pages NOTIFY pagesChanged)

 public:
  BaseHarness() { start(); }
  ~BaseHarness() override { stop(); }

  KnowledgePages* pages() { return pages_.get(); }

  // Starts over on an empty database.
  Q_INVOKABLE void reset() {
    stop();
    start();
    // Sent only after start(), because pages() hands out a raw pointer and bindings must read the
    // new object, not the one stop() destroyed.
    Q_EMIT pagesChanged();
  }
  // A stored page: `fields` may give parentId, isFavorite, hideFromGraph, iconName, tagIds, content.
  Q_INVOKABLE void store(const QString& id, const QString& title, int sortOrder,
                         const QVariantMap& fields = {}) {
    KnowledgeItemModel row = pageRow(id, sortOrder);
    row.title = title;
    if (fields.contains(u"parentId"_s))
      row.parentId = fields.value(u"parentId"_s).toString();
    // A missing key gives false here, and an empty list or string further down. The parent id and
    // icon name are assigned only when given, since toString() on a missing value would store an
    // empty string instead of leaving them alone.
    row.isFavorite = fields.value(u"isFavorite"_s).toBool();
    row.hideFromGraph = fields.value(u"hideFromGraph"_s).toBool();
    if (fields.contains(u"iconName"_s))
      row.iconName = fields.value(u"iconName"_s).toString();
    row.tagIds = fields.value(u"tagIds"_s).toStringList();
    row.content = fields.value(u"content"_s).toString();
    data_->store(row);
  }
  // Gives -1 while the bloc is in any state but loaded, so that a loaded list with no pages, which
  // gives 0, can be told apart.
  Q_INVOKABLE int listedCount() const {
    const auto* loaded = std::get_if<KnowledgeLoaded>(&bloc_->state());
    return loaded ? int(loaded->items.size()) : -1;
  }
  // The loaded pages' ids in list order.
  Q_INVOKABLE QStringList order() const {
    const auto* loaded = std::get_if<KnowledgeLoaded>(&bloc_->state());
    return loaded ? idsOf(loaded->items) : QStringList();
  }
  // The stored row as { exists, isFavorite, hideFromGraph, isFullWidth, iconName, colorValue, tagIds }.
  Q_INVOKABLE QVariantMap stored(const QString& id) {
    data_->t.barrier();
    const std::optional<KnowledgeItemModel> row = data_->row(id);
    // A row marked as deleted reads the same as an id that was never stored.
    if (!row || row->isDeleted)
      return {{u"exists"_s, false}};
    return {{u"exists"_s, true},
            {u"isFavorite"_s, row->isFavorite},
            {u"hideFromGraph"_s, row->hideFromGraph},
            {u"isFullWidth"_s, row->isFullWidth},
            {u"iconName"_s, row->iconName.value_or(QString())},
            {u"colorValue"_s, row->colorValue ? QVariant(*row->colorValue) : QVariant()},
            {u"tagIds"_s, row->tagIds}};
  }
  // The open page's state holder's values, as the details panel reads them.
  Q_INVOKABLE bool editorHidden(KnowledgeEditorModel* editor) const {
    // Also false when there is no editor or it has no cubit yet, so false alone does not prove
    // that a page is open.
    return editor && editor->cubit() && editor->cubit()->state().hideFromGraph;
  }
  Q_INVOKABLE QString screenshotPath(const QString& name) const {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR) + u'/' + name + u".png"_s;
  }

 Q_SIGNALS:
  void pagesChanged();

 private:
  void start() {
    data_ = std::make_unique<KnowledgeFixture>();
    bloc_ = std::make_unique<KnowledgeBloc>(KnowledgeUseCases::over(data_->repository));
    bloc_->add(WatchKnowledgeItemsEvent{});
    pages_ = std::make_unique<KnowledgePages>(*bloc_, nullptr);
  }
  // Takes things down in the reverse order of start(): the page model was made on the bloc, and
  // the bloc on the fixture's repository. The null checks let it run when nothing is built.
  void stop() {
    pages_.reset();
    if (bloc_)
      bloc_->close();
    if (data_)
      data_->t.barrier();
    bloc_.reset();
    data_.reset();
  }

  std::unique_ptr<KnowledgeFixture> data_;
  std::unique_ptr<KnowledgeBloc> bloc_;
  std::unique_ptr<KnowledgePages> pages_;
};

class Setup : public quelta::test::QuickHarnessSetup {
 public:
  // A constructor's template arguments cannot be written out at the call, so type_identity carries
  // the harness type as a value.
  Setup() : QuickHarnessSetup(std::type_identity<BaseHarness>{}, "Quelta.KnowledgeBaseTest") {}
};

QUICK_TEST_MAIN_WITH_SETUP(tst_knowledge_base_page, Setup)

#include "tst_knowledge_base_page.moc"
