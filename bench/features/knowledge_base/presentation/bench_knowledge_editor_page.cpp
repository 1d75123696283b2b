// The page screen on a 10,000-block page, each as a ratio to a floor measured in the same run:
// - opening the page to its first frame, against reading that page's text alone plus opening a
//   one-paragraph page to its first frame;
// - a keystroke in block 5,000 (the middle of the page) to the next frame showing it, against the same
//   keystroke on a one-paragraph page.
// The pages live in a real database behind the real knowledge base, and the screen is the app's own
// page component in a window of the same size for ours and the floor. Nothing is saved while measuring.

#include "app/app_fonts.h"
#include "core/database/active_workspace.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "features/knowledge_base/data/knowledge_repository_impl.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"
#include "features/knowledge_base/presentation/knowledge_pages.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "features/knowledge_base/usecases/knowledge_use_cases.h"
#include "support/bench_run.h"
#include "support/block_pages.h"

#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>
#include <QCoroTask>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>
#include <random>

Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeEditorPlugin)

using namespace quelta;
using namespace quelta::bench;
using namespace Qt::StringLiterals;

namespace {

const QString kBigId = u"1700000000001"_s;
const QString kSmallId = u"1700000000002"_s;

KnowledgeItemModel pageRow(const QString& id, const QString& content) {
  KnowledgeItemModel row;
  row.id = id;
  row.title = u"Page "_s + id;
  row.content = content;
  row.createdAt = DateTime::local(2025, 1, 1);
  row.updatedAt = DateTime::local(2025, 1, 2);
  return row;
}

// The account's knowledge base on a database file holding the two pages, listed.
struct Account {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> database;
  std::unique_ptr<ActiveWorkspace> workspace;
  std::unique_ptr<KnowledgeBloc> bloc;
  std::unique_ptr<KnowledgePages> pages;
  QString bigContent;

  Account() {
    database = std::make_unique<AppDatabase>(u"bench"_s, dir.path());
    workspace = std::make_unique<ActiveWorkspace>(*database);
    if (!QCoro::waitFor(workspace->setActive(u"A"_s))) {
      qFatal("the workspace could not be set");
    }
    bigContent = BlockSerializer::serialize(pageOf(10'000));
    const QString smallContent = BlockSerializer::serialize(EditorDocument(
        {std::make_shared<const TextBlock>(u"Quarterly planning notes and a few more words"_s)}));
    if (!QCoro::waitFor(database->knowledgeDao().putAll(
            {pageRow(kBigId, bigContent), pageRow(kSmallId, smallContent)}, u"A"_s))) {
      qFatal("the pages could not be stored");
    }
    auto repository = std::make_shared<KnowledgeRepositoryImpl>(database->knowledgeDao(), *workspace);
    bloc = std::make_unique<KnowledgeBloc>(KnowledgeUseCases::over(repository));
    bloc->add(WatchKnowledgeItemsEvent{});
    while (true) {
      const auto* loaded = std::get_if<KnowledgeLoaded>(&bloc->state());
      if (loaded != nullptr && loaded->items.size() == 2) {
        break;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    pages = std::make_unique<KnowledgePages>(*bloc, nullptr);
  }
  ~Account() {
    pages.reset();
    bloc->close();
    QCoro::waitFor(workspace->dispose());
    QCoro::waitFor(database->run([](DbContext&) {}));
  }
};

// Made at first use, and closed by main() while the application is still there: its database jobs and
// the knowledge base's streams need the event loop to wind down.
std::unique_ptr<Account>& accountSlot() {
  static std::unique_ptr<Account> instance;
  return instance;
}

Account& account() {
  std::unique_ptr<Account>& slot = accountSlot();
  if (!slot) {
    slot = std::make_unique<Account>();
  }
  return *slot;
}

// A window the size of a desktop page panel, shown (offscreen), and the engine of its pages.
struct Screen {
  QQmlEngine engine;
  QQuickWindow window;
  QQmlComponent component{&engine};

  Screen() {
    engine.addImportPath(u"qrc:/qt/qml"_s);
    component.setData("import QtQuick\nimport Quelta.KnowledgeEditor\nKnowledgeEditorPage {}\n", QUrl());
    if (component.isError()) {
      qFatal("%s", qPrintable(component.errorString()));
    }
    window.resize(1000, 800);
    window.show();
  }

  // The page screen of that id, drawn once.
  std::unique_ptr<QQuickItem> open(const QString& id) {
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{u"pages"_s, QVariant::fromValue(account().pages.get())}, {u"itemId"_s, id}})));
    if (!page) {
      qFatal("%s", qPrintable(component.errorString()));
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    const QImage frame = window.grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
    return page;
  }

  static KnowledgeEditorModel* modelOf(QQuickItem* page) {
    return page->property("editor").value<KnowledgeEditorModel*>();
  }
};

// The page goes, with whatever it deferred.
void close(std::unique_ptr<QQuickItem>& page) {
  page.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

double timeOpen(Screen& screen, const QString& id, std::unique_ptr<QQuickItem>& page) {
  const auto t0 = SteadyClock::now();
  page = screen.open(id);
  return secondsBetween(t0, SteadyClock::now());
}

void BM_OpenPageToFirstFrame(benchmark::State& state) {
  Account& data = account();
  Screen screen;
  std::unique_ptr<QQuickItem> page;
  // The page's types are compiled once, before anything is measured. The large page is opened once too:
  // the first open grows the process's heap to the page's size, which the floor's read, coming after it,
  // would find already grown, so an unwarmed first round charges that growth to our side alone.
  timeOpen(screen, kSmallId, page);
  close(page);
  timeOpen(screen, kBigId, page);
  close(page);
  FloorTally tally(state);
  for (auto _ : state) {
    const double ours = timeOpen(screen, kBigId, page);
    if (Screen::modelOf(page.get())->blockCount() < 1000) {
      state.SkipWithError("the large page did not open");
      break;
    }
    close(page);
    const auto t0 = SteadyClock::now();
    auto read = BlockSerializer::deserialize(data.bigContent);
    benchmark::DoNotOptimize(read);
    const double reading = secondsBetween(t0, SteadyClock::now());
    const double small = timeOpen(screen, kSmallId, page);
    close(page);
    tally.add(ours, reading + small);
  }
  tally.report();
}

// An open page with its field live in the middle paragraph, focused, drawn.
struct Typing {
  Screen screen;
  std::unique_ptr<QQuickItem> page;

  explicit Typing(const QString& id) {
    page = screen.open(id);
    KnowledgeEditorModel* model = Screen::modelOf(page.get());
    const BlockList& blocks = model->session()->document().blocks();
    int index = int(blocks.size()) / 2;
    while (index < blocks.size()) {
      const auto* text = blockAs<TextBlock>(blocks[index]);
      if (text != nullptr && text->type == TextBlockType::paragraph) {
        break;
      }
      ++index;
    }
    if (index >= blocks.size()) {
      index = 0;
    }
    const QString blockId = blocks[index]->id;
    model->activateBlock(blockId, 0);
    for (int i = 0; i < 200 && !isTyping(blockId); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      screen.window.grabWindow();
    }
    if (!isTyping(blockId)) {
      qFatal("the live field did not take the focus");
    }
    // The caret placed after the activation's frame lands before the first key, not after it. Only posted
    // work runs here: the window system's events would take the focus from the window typed into first.
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::sendPostedEvents();
      screen.window.grabWindow();
    }
  }

  bool isTyping(const QString& blockId) const {
    const QQuickItem* focused = screen.window.activeFocusItem();
    return focused != nullptr && focused->inherits("QQuickTextEdit") &&
           Screen::modelOf(page.get())->liveBlockId() == blockId;
  }

  // One key pressed and released, then the next frame.
  double key(int code, const QString& text) {
    const auto t0 = SteadyClock::now();
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&screen.window, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&screen.window, &release);
    // What the key posted (the page state's announcement of the new page, the editor's work after the
    // frame) is delivered before the frame, as the app's event loop does; left undelivered, every version
    // of the page would pile up in the queue.
    QCoreApplication::sendPostedEvents();
    const auto t1 = SteadyClock::now();
    const QImage frame = screen.window.grabWindow();
    benchmark::DoNotOptimize(frame.constBits());
    const auto t2 = SteadyClock::now();
    keySeconds += secondsBetween(t0, t1);
    return secondsBetween(t0, t2);
  }
  // The part of the keystrokes before the frame, summed.
  double keySeconds = 0;
};

// A letter typed, then taken back with Backspace, so the paragraph keeps its length: two keystrokes a
// step, each to its frame.
void BM_KeystrokeToFrame(benchmark::State& state) {
  account();
  Typing big(kBigId);
  Typing small(kSmallId);
  const QString typedIn = Screen::modelOf(big.page.get())->liveBlockId();
  const quint64 revisionsBefore[] = {Screen::modelOf(big.page.get())->session()->lastEmittedRevision(),
                                     Screen::modelOf(small.page.get())->session()->lastEmittedRevision()};
  FloorTally tally(state);
  for (auto _ : state) {
    const double ours = big.key(Qt::Key_X, u"x"_s) + big.key(Qt::Key_Backspace, QString());
    const double floor = small.key(Qt::Key_X, u"x"_s) + small.key(Qt::Key_Backspace, QString());
    tally.add(ours, floor);
  }
  tally.report();
  KnowledgeEditorModel* model = Screen::modelOf(big.page.get());
  // The keys' own share: from the key to the rows changed, before the frame is drawn.
  state.counters["key_ms"] = big.keySeconds * 1e3 / double(state.iterations());
  state.counters["floor_key_ms"] = small.keySeconds * 1e3 / double(state.iterations());
  state.counters["top_blocks"] = double(model->blockCount());
  state.counters["rows"] = double(model->rows()->rowCount());
  if (model->liveBlockId() != typedIn) {
    state.SkipWithError("the keys left the block");
  }
  // Each key changed its page, on both pages: a field without the focus would time nothing.
  const quint64 keys = 2 * quint64(state.iterations());
  if (model->session()->lastEmittedRevision() - revisionsBefore[0] < keys ||
      Screen::modelOf(small.page.get())->session()->lastEmittedRevision() - revisionsBefore[1] < keys) {
    state.SkipWithError("the keys did not reach the field");
  }
}

}  // namespace

BENCHMARK(BM_OpenPageToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_KeystrokeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(u"Basic"_s);
  loadBundledFonts();
  const int status = runBenchmarks(argc, argv);
  accountSlot().reset();
  return status;
}
