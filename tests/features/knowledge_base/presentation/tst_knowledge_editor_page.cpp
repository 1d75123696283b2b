/*
 * Gives the QML tests of the knowledge editor page a C++ side: an EditorHarness object that owns a
 * knowledge base, a bloc over it, an attachment store and the KnowledgePages the page under test
 * works with. The tests put rows in, drive the page, and read results back as short strings,
 * either from the database row or from the live editor model, so that one comparison covers a
 * whole page. Three free functions write those strings for marks, blocks and canvases. Setup hands
 * the harness type to the QML test runner, which the macro at the end starts.
 */
#include "core/attachments/attachment_store.h"
#include "features/knowledge_base/data/knowledge_fixture.h"
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/callout_block.h"
#include "features/knowledge_base/models/code_block.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/presentation/canvas_editor_model.h"
#include "features/knowledge_base/presentation/editor_rows.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"
#include "features/knowledge_base/state/knowledge_bloc.h"
#include "features/knowledge_base/usecases/knowledge_use_cases.h"

#include "support/drawn_marks.h"
#include "support/quick_harness_setup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

// A statically linked QML plugin has to be named in the executable, otherwise the linker may drop
// it and the QML import fails at run time.
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeEditorPlugin)

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// Starts with a space so that it can be appended straight to a block's text: a bold mark over the
// first three characters gives " [bold 0-3]". A mark with an href adds it after the range. No
// marks give an empty string, so plain text stays bare.
QString marksText(const TextMarks& marks) {
  QStringList parts;
  for (const TextMark& m : marks) {
    parts.append(textMarkTypeName(m.type) + u' ' + QString::number(m.start) + u'-' + QString::number(m.end) +
                 (m.href ? u' ' + *m.href : QString()));
  }
  return parts.isEmpty() ? QString() : u" ["_s + parts.join(u", "_s) + u']';
}

// Calls itself for the children of toggles and columns, so nested content appears in braces or
// brackets: a toggle T holding a paragraph x reads "toggle:T{paragraph:x}". A checked text block
// gets a plus before the colon. Text in tests should avoid the separators, since nothing is
// escaped.
QString summary(const BlockList& blocks) {
  QStringList out;
  for (const BlockPtr& block : blocks) {
    if (const auto* text = blockAs<TextBlock>(block)) {
      out.append(textBlockTypeName(text->type) + (text->checked ? u"+"_s : QString()) + u':' + text->text +
                 marksText(text->marks));
    } else if (const auto* callout = blockAs<CalloutBlock>(block)) {
      out.append(u"callout:"_s + callout->text);
    } else if (const auto* code = blockAs<CodeBlock>(block)) {
      out.append(u"code:"_s + code->code);
    } else if (const auto* toggle = blockAs<ToggleBlock>(block)) {
      out.append(u"toggle:"_s + toggle->title + u'{' + summary(toggle->children) + u'}');
    } else if (const auto* columns = blockAs<ColumnContainerBlock>(block)) {
      QStringList lists;
      for (const ColumnPtr& column : columns->columns)
        lists.append(summary(column->blocks));
      out.append(u"columns["_s + lists.join(u" / "_s) + u']');
    } else {
      switch (block->kind()) {
        case BlockKind::divider:
          out.append(u"---"_s);
          break;
        case BlockKind::image:
          out.append(u"image"_s);
          break;
        case BlockKind::pageRef:
          out.append(u"subpage:"_s + blockAs<PageRefBlock>(block)->cachedTitle);
          break;
        case BlockKind::table: {
          const auto* table = blockAs<TableBlock>(block);
          QStringList rows;
          for (const QStringList& row : table->cells)
            rows.append(row.join(u'|'));
          QStringList widths;
          for (double w : table->columnWidths)
            widths.append(QString::number(w));
          // Two rows of two cells with a header row read "table:a|b/c|d H w160,160". A header
          // column is not written, so a test can't see it here.
          out.append(u"table:"_s + rows.join(u'/') + (table->hasHeaderRow ? u" H"_s : QString()) + u" w"_s +
                     widths.join(u','));
          break;
        }
        // Kinds without a form of their own read as plain "block"; two such blocks can't be told
        // apart in the result.
        default:
          out.append(u"block"_s);
      }
    }
  }
  return out.join(u" | "_s);
}

// A canvas in short: "block:id 10,20 400x140 z1 | shape:ellipse:id ... || a>b || zoom 1.2".
QString canvasSummary(const CanvasScene& scene) {
  QStringList nodes;
  for (const CanvasNode& node : scene.nodes) {
    const CanvasNodeBase& b = nodeBase(node);
    // Ink is what remains when a node is none of the three types tested below, so a further node
    // type would also read as ink until it gets a branch.
    QString kind = u"ink"_s;
    if (const auto* block = std::get_if<BlockNode>(&node)) {
      const auto* text = blockAs<TextBlock>(block->block);
      kind = text ? u"text("_s + text->text + u')' : u"block"_s;
    } else if (const auto* shape = std::get_if<ShapeNode>(&node)) {
      kind = shapeKindName(shape->shape) + (shape->text.isEmpty() ? QString() : u'(' + shape->text + u')');
    } else if (std::holds_alternative<UnknownNode>(node)) {
      kind = u"unknown"_s;
    }
    // Positions and sizes are rounded to whole units, which keeps fractions left by dragging or
    // zooming out of the comparison. Node ids are not written.
    nodes.append(kind + u' ' + QString::number(qRound(b.x)) + u',' + QString::number(qRound(b.y)) + u' ' +
                 QString::number(qRound(b.w)) + u'x' + QString::number(qRound(b.h)));
  }
  QStringList edges;
  for (const CanvasEdge& edge : scene.edges) {
    // Ends are written as positions in the node list, because ids may differ from run to run: an
    // edge from the first node to the second is "0>1". An end whose node isn't in the scene gives
    // the list's size, for example 2 in a scene of two nodes.
    edges.append(
        QString::number(std::find_if(scene.nodes.begin(), scene.nodes.end(),
                                     [&](const CanvasNode& n) { return nodeBase(n).id == edge.from; }) -
                        scene.nodes.begin()) +
        u'>' +
        QString::number(std::find_if(scene.nodes.begin(), scene.nodes.end(),
                                     [&](const CanvasNode& n) { return nodeBase(n).id == edge.to; }) -
                        scene.nodes.begin()));
  }
  return nodes.join(u" | "_s) + u" || "_s + edges.join(u' ') + u" || zoom "_s + QString::number(scene.zoom);
}

}  // namespace

// A real knowledge base on a real database file, and what the page tests read back of it.
class EditorHarness : public QObject {
  Q_OBJECT
  Q_PROPERTY(quelta::KnowledgePages* pages READ pages CONSTANT)

 public:
  EditorHarness() {
    bloc_.add(WatchKnowledgeItemsEvent{});
    // The remote side is replaced by a counter that answers false. Tests can thus tell through
    // fetches() that a fetch was asked for, without a network.
    store_->setRemoteFetcher([this](QString, QString) -> QCoro::Task<bool> {
      ++fetches_;
      co_return false;
    });
    pages_ = std::make_unique<KnowledgePages>(bloc_, store_);
  }
  // Takes things down against the order of their making: the pages were built from the bloc and
  // the store, so they go before the bloc is closed, and the barrier on the fixture comes last,
  // while the database still exists.
  ~EditorHarness() override {
    pages_.reset();
    bloc_.close();
    data_.t.barrier();
  }

  // The harness keeps ownership. The property can be CONSTANT because the pointer is set once in
  // the constructor and cleared in the destructor alone.
  KnowledgePages* pages() { return pages_.get(); }

  // A stored page with this content (the page format's JSON) and title.
  Q_INVOKABLE void store(const QString& id, const QString& title, const QString& content) {
    KnowledgeItemModel row = pageRow(id);
    row.title = title;
    row.content = content;
    data_.store(row);
  }
  // A page stored under a parent, as a database record's page is.
  Q_INVOKABLE void storeChild(const QString& id, const QString& parentId, const QString& title,
                              const QString& content) {
    KnowledgeItemModel row = pageRow(id, std::nullopt, parentId);
    row.title = title;
    row.content = content;
    data_.store(row);
  }
  // Whether the stored row of a page is marked deleted; false for a page not stored.
  Q_INVOKABLE bool storedDeleted(const QString& id) {
    // The barrier comes before the read here and in the other stored... functions, so that the row
    // is looked up after writes already under way and not before them.
    data_.t.barrier();
    const std::optional<KnowledgeItemModel> row = data_.row(id);
    return row && row->isDeleted;
  }
  Q_INVOKABLE QString storedContent(const QString& id) {
    data_.t.barrier();
    const std::optional<KnowledgeItemModel> row = data_.row(id);
    return row ? row->content : QString();
  }
  // A record's value as JSON text ("null" when it has none); empty for an unknown record.
  Q_INVOKABLE QString cellJson(DatabaseBlockModel* model, const QString& rowId,
                               const QString& columnId) const {
    if (!model) {
      return {};
    }
    for (const DbRowPtr& row : model->controller().block()->rows()) {
      if (row->id == rowId) {
        const DbValue* v = row->valueOf(columnId);
        return QString::fromStdString(v ? v->dump() : std::string("null"));
      }
    }
    return {};
  }
  Q_INVOKABLE bool isListed(const QString& id) const {
    // Asks the bloc's current state and not the database, so the answer is false until the list
    // has loaded, even for a page that is stored.
    const auto* loaded = std::get_if<KnowledgeLoaded>(&bloc_.state());
    return loaded != nullptr &&
           std::any_of(loaded->items.begin(), loaded->items.end(), [&](const auto& i) { return i.id == id; });
  }
  // The stored page's blocks in short ("paragraph:text [bold 0-3] | --- | ..."), empty when not stored.
  Q_INVOKABLE QString stored(const QString& id) {
    data_.t.barrier();
    const std::optional<KnowledgeItemModel> row = data_.row(id);
    if (!row) {
      return {};
    }
    auto document = BlockSerializer::deserialize(row->content);
    // Content that can't be parsed gives "unreadable", which keeps a damaged page apart from one
    // that isn't stored and from one without blocks, which both give an empty string.
    return document ? summary(document->blocks()) : u"unreadable"_s;
  }
  // The stored page's canvas in short, "document:" or "canvas:" before it; empty when not stored.
  Q_INVOKABLE QString storedCanvas(const QString& id) {
    data_.t.barrier();
    const std::optional<KnowledgeItemModel> row = data_.row(id);
    if (!row) {
      return {};
    }
    auto document = BlockSerializer::deserialize(row->content);
    if (!document) {
      return u"unreadable"_s;
    }
    // A page that has no scene is summed up as an empty one, so the mode prefix and the zoom are
    // still there to compare.
    return (document->mode() == EditorMode::canvas ? u"canvas: "_s : u"document: "_s) +
           canvasSummary(document->canvas().value_or(CanvasScene{}));
  }
  // The open canvas in short.
  Q_INVOKABLE QString canvas(CanvasEditorModel* model) const {
    return model ? canvasSummary(model->scene()) : QString();
  }
  Q_INVOKABLE QString storedTitle(const QString& id) {
    data_.t.barrier();
    const std::optional<KnowledgeItemModel> row = data_.row(id);
    return row ? row->title : QString();
  }
  // What the field draws, in the words the tests write marks in.
  Q_INVOKABLE QString drawn(QQuickTextDocument* document) const { return test::drawnMarks(document); }
  // The editor's working page in short.
  Q_INVOKABLE QString blocks(KnowledgeEditorModel* model) const {
    return model && model->session() ? summary(model->session()->document().blocks()) : QString();
  }
  // Whether the rows the list draws, changed in place edit by edit, are those a full build gives now.
  Q_INVOKABLE bool rowsMatchDocument(KnowledgeEditorModel* model) const {
    // Needs an open session: neither the model nor the session is checked for null here.
    const BlockEditorSession& s = *model->session();
    return model->rows()->rows() == buildEditorRows(s.document(), s.liveBlockId(), s.selectedIndices());
  }
  // The ratios of the page's first top-level column container, "1.1,0.9" (three decimals at most).
  Q_INVOKABLE QString columnRatios(KnowledgeEditorModel* model) const {
    for (const BlockPtr& block : model->session()->document().blocks()) {
      if (const auto* columns = blockAs<ColumnContainerBlock>(block)) {
        QStringList out;
        // Rounding hides the noise of floating-point dragging: 1.10000001 becomes 1.1, and 1.23456
        // becomes 1.235.
        for (const ColumnPtr& column : columns->columns)
          out.append(QString::number(std::round(column->widthRatio * 1000) / 1000));
        return out.join(u',');
      }
    }
    return {};
  }
  Q_INVOKABLE bool showsTitle(KnowledgeEditorModel* model) const {
    return model && model->session() && model->session()->document().showTitle();
  }
  Q_INVOKABLE int selectedCount(KnowledgeEditorModel* model) const {
    // Answers -1 without a session, so that a test can tell "nothing open" from 0, "nothing
    // selected".
    return model && model->session() ? int(model->session()->selectedIndices().size()) : -1;
  }
  Q_INVOKABLE int caret(KnowledgeEditorModel* model) const {
    // Without a live block there is no controller and the caret reads as -1; 0 is a real position.
    BlockTextEditingController* live = model ? model->liveController() : nullptr;
    return live ? live->logicalCaret() : -1;
  }
  // Content that came from elsewhere than the editor (another device, a mode switch).
  Q_INVOKABLE void setContentElsewhere(KnowledgeEditorModel* model, const QString& content) {
    model->cubit()->setContent(content);
  }
  // An image file of this size and colour in a folder of the test's, as a URL.
  Q_INVOKABLE QUrl imageFile(const QString& name, int width, int height, const QString& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(color));
    const QString path = files_.filePath(name);
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
  }
  Q_INVOKABLE QUrl textFile(const QString& name) {
    // The QFile closes when the function returns, which writes the buffered bytes out before the
    // caller can use the URL. The name may carry an image extension; the content still isn't one.
    QFile file(files_.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write("not an image");
    return QUrl::fromLocalFile(file.fileName());
  }
  // Stores an image and answers its attachment id.
  Q_INVOKABLE QString storeImage(int width, int height, const QString& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(color));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Waits for the store's coroutine here, so QML gets a finished id and can use it on the next
    // line.
    return test::wait(store_->put(bytes));
  }
  // Files dragged from the desktop onto a point of `item` and dropped there, as the window system
  // delivers them: enter, move, drop.
  Q_INVOKABLE void dropFiles(QQuickItem* item, double x, double y, const QList<QUrl>& urls) {
    // The mime data lives on the stack, and the events hold just a pointer to it. That works
    // because sendEvent delivers at once; posted events would find it gone.
    QMimeData data;
    data.setUrls(urls);
    // The events go to the window and not to the item, so the item's point has to be turned into
    // scene coordinates first.
    const QPoint at = item->mapToScene(QPointF(x, y)).toPoint();
    QQuickWindow* window = item->window();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
  }
  Q_INVOKABLE int fetches() const { return fetches_; }
  // The image blocks of the editor's page as "attachment@width".
  Q_INVOKABLE QString images(KnowledgeEditorModel* model) const {
    QStringList out;
    for (const BlockPtr& block : model->session()->document().blocks())
      if (const auto* image = blockAs<ImageBlock>(block))
        out.append(image->attachmentId.left(8) + u'@' + QString::number(image->width, 'f', 3));
    return out.join(u' ');
  }
  // The sub-page blocks' cached titles.
  Q_INVOKABLE QString cachedTitles(KnowledgeEditorModel* model) const {
    QStringList out;
    for (const BlockPtr& block : model->session()->document().blocks())
      if (const auto* ref = blockAs<PageRefBlock>(block))
        out.append(ref->cachedTitle + u'/' + ref->cachedIconName.value_or(u"-"_s));
    return out.join(u' ');
  }
  Q_INVOKABLE void renamePage(const QString& id, const QString& title) {
    // The page must already be stored, because the optional is read without a check.
    KnowledgeItemModel row = *data_.row(id);
    row.title = title;
    data_.store(row);
    // Storing the row and announcing the change are two steps. Without the notification the
    // watchers of the table wouldn't be told of the new title.
    data_.t.db->notifyWorkspaceScopedTablesChanged();
  }
  // Another device replaces a page's content; the list then reaches the open pages.
  Q_INVOKABLE void replaceContent(const QString& id, const QString& content) {
    KnowledgeItemModel row = *data_.row(id);
    row.content = content;
    data_.store(row);
    data_.t.db->notifyWorkspaceScopedTablesChanged();
  }
  Q_INVOKABLE bool storedFavorite(const QString& id) {
    data_.t.barrier();
    const std::optional<KnowledgeItemModel> row = data_.row(id);
    return row && row->isFavorite;
  }
  Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
  Q_INVOKABLE void setClipboardText(const QString& text) const {
    QGuiApplication::clipboard()->setText(text);
  }
  Q_INVOKABLE QString screenshotPath(const QString& name) const {
    // The folder is made on request; mkpath also succeeds when it is already there.
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR) + u'/' + name + u".png"_s;
  }

 private:
  // Declaration order matters: the bloc and the store below are built from this fixture's
  // repository and database, so it has to be constructed before them and destroyed after them.
  KnowledgeFixture data_;
  KnowledgeBloc bloc_{KnowledgeUseCases::over(data_.repository)};
  std::shared_ptr<AttachmentStore> store_ = std::make_shared<AttachmentStore>(*data_.t.db);
  // Holds the files made by imageFile and textFile, and removes them with the harness.
  QTemporaryDir files_;
  int fetches_ = 0;
  std::unique_ptr<KnowledgePages> pages_;
};

class Setup : public quelta::test::QuickHarnessSetup {
 public:
  // A constructor template can't be given its type argument explicitly, so the harness type
  // travels as a type_identity value from which it is deduced.
  Setup() : QuickHarnessSetup(std::type_identity<EditorHarness>{}, "Quelta.EditorTest") {}
};

// Expands to main(), which makes a Setup object and runs the QML test files. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QUICK_TEST_MAIN_WITH_SETUP(tst_knowledge_editor_page, Setup)

#include "tst_knowledge_editor_page.moc"
