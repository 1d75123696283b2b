#pragma once

#include "core/async/lifetime.h"
#include "core/async/stream.h"
#include "features/knowledge_base/database/database_block_model.h"
#include "features/knowledge_base/editor/block_editor_session.h"
#include "features/knowledge_base/presentation/column_layout.h"
#include "features/knowledge_base/presentation/editor_find.h"
#include "features/knowledge_base/presentation/editor_row_model.h"
#include "features/knowledge_base/presentation/editor_selection.h"
#include "features/knowledge_base/presentation/knowledge_pages.h"
#include "features/knowledge_base/state/knowledge_editor_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QUrl>

#include <memory>
#include <optional>

namespace quelta {

struct BlockTextEditingControllerForeign {
  Q_GADGET
  QML_FOREIGN(quelta::BlockTextEditingController)
  QML_NAMED_ELEMENT(BlockTextEditingController)
  QML_UNCREATABLE("Given by the editor")
};

// The page screen's state: the page's own state holder, the block editor session over its content, the
// rows the block list draws and the focus the view mirrors. It owns the state holder and closes it when it
// goes; a page that goes with unsaved changes (its tab closed, the app quit, the account switched) is saved
// once first.
class KnowledgeEditorModel : public QObject, public QQmlParserStatus, private EditorRowGeometry {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(quelta::KnowledgePages* pages READ pages WRITE setPages NOTIFY pagesChanged)
  // Empty for a new page.
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY pagesChanged)
  Q_PROPERTY(QStringList initialTagIds MEMBER initialTagIds_ NOTIFY pagesChanged)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY pagesChanged)
  // The items the shortcut filter tells apart: the editor, its block list and its title field.
  Q_PROPERTY(QQuickItem* editorItem MEMBER editorItem_ NOTIFY itemsChanged)
  Q_PROPERTY(QQuickItem* blockListItem MEMBER blockListItem_ NOTIFY itemsChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  Q_PROPERTY(QString pageId READ pageId NOTIFY stateChanged)
  Q_PROPERTY(QString title READ title NOTIFY stateChanged)
  Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY stateChanged)
  Q_PROPERTY(QString tabTitle READ tabTitle NOTIFY stateChanged)
  Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY stateChanged)
  Q_PROPERTY(bool isFullWidth READ isFullWidth NOTIFY stateChanged)
  Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY stateChanged)
  Q_PROPERTY(bool isCanvas READ isCanvas NOTIFY stateChanged)
  // The stored content cannot be read as a page (another device's or a later version's): the page shows a
  // notice in place of its blocks, takes no edits and keeps the content as it is.
  Q_PROPERTY(bool readOnly READ readOnly NOTIFY stateChanged)
  Q_PROPERTY(quelta::EditorRowModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool showTitle READ showTitle NOTIFY documentChanged)
  Q_PROPERTY(QString liveBlockId READ liveBlockId NOTIFY documentChanged)
  Q_PROPERTY(int blockCount READ blockCount NOTIFY documentChanged)
  Q_PROPERTY(quelta::BlockTextEditingController* titleController READ titleController NOTIFY readyChanged)
  // Where the keyboard focus belongs: "live", "title", "toggle:<id>", "editor" or "page"; empty for none.
  Q_PROPERTY(QString focusTarget READ focusTarget NOTIFY focusTargetChanged)
  // Block selection, drag and drop and find in page (knowledge_editor_selection.cpp).
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
  Q_PROPERTY(int firstSelectedIndex READ firstSelectedIndex NOTIFY selectionChanged)
  Q_PROPERTY(bool marqueeShown READ marqueeShown NOTIFY marqueeChanged)
  // A compact range (a hold on a row, a dragged text handle) follows the finger.
  Q_PROPERTY(bool rangeActive READ rangeActive NOTIFY rangeChanged)
  Q_PROPERTY(QRectF marqueeRect READ marqueeRect NOTIFY marqueeChanged)
  Q_PROPERTY(QString draggingKey READ draggingKey NOTIFY dragChanged)
  // The drop line and the hovered column edge, in the block list's content coordinates; empty for none.
  Q_PROPERTY(QRectF dropIndicator READ dropIndicator NOTIFY dragChanged)
  Q_PROPERTY(QRectF columnEdgeTarget READ columnEdgeTarget NOTIFY dragChanged)
  Q_PROPERTY(bool columnEdgeLeft READ columnEdgeLeft NOTIFY dragChanged)
  // The column container whose divider is being dragged, and the ratios it shows meanwhile.
  Q_PROPERTY(QString columnDragId READ columnDragId NOTIFY columnDragChanged)
  Q_PROPERTY(QVariantList columnDragRatios READ columnDragRatios NOTIFY columnDragChanged)
  Q_PROPERTY(bool findOpen READ findOpen NOTIFY findChanged)
  Q_PROPERTY(QString findQuery READ findQuery NOTIFY findChanged)
  Q_PROPERTY(QString findCounter READ findCounter NOTIFY findChanged)
  Q_PROPERTY(int findMatchCount READ findMatchCount NOTIFY findChanged)
  Q_PROPERTY(int findFocusRequest READ findFocusRequest NOTIFY findChanged)
  // Raised with every find change, so bindings that ask for a block's highlight run again.
  Q_PROPERTY(int findRevision READ findRevision NOTIFY findChanged)

 public:
  explicit KnowledgeEditorModel(QObject* parent = nullptr);
  ~KnowledgeEditorModel() override;

  void classBegin() override {}
  void componentComplete() override;

  KnowledgePages* pages() const { return pages_; }
  void setPages(KnowledgePages* pages);
  QString itemId() const { return itemId_; }
  void setItemId(const QString& id);
  bool ready() const { return session_ != nullptr; }
  QString pageId() const;
  QString title() const;
  QString headerTitle() const;
  QString tabTitle() const;
  bool isFavorite() const;
  bool isFullWidth() const;
  bool isDeleted() const;
  bool isCanvas() const { return canvas_; }
  bool readOnly() const;
  EditorRowModel* rows() { return &rows_; }
  bool showTitle() const;
  QString liveBlockId() const;
  int blockCount() const;
  BlockTextEditingController* titleController() const;
  QString focusTarget() const { return focusTarget_; }
  BlockEditorSession* session() const { return session_.get(); }
  KnowledgeEditorCubit* cubit() const { return cubit_.get(); }
  // What the page saved when it was left; none before that or when nothing was saved.
  const std::optional<KnowledgeItem>& lastSaved() const { return lastSaved_; }

  // --- Controllers of the editable fields.
  Q_INVOKABLE quelta::BlockTextEditingController* liveController();
  Q_INVOKABLE quelta::BlockTextEditingController* toggleController(const QString& toggleId);
  // The state of the database block with that id, made on first use and kept while the page lives; its
  // changes go into this page's document, structural ones as undo steps of their own.
  Q_INVOKABLE quelta::DatabaseBlockModel* databaseModel(const QString& blockId);
  // The page shown for a database record or template (asked for by `childPageRequested`) has closed;
  // `child` is its editor, none when nothing was shown.
  Q_INVOKABLE void childPageClosed(int request, quelta::KnowledgeEditorModel* child);

  // --- Focus reported by the view: "live", "title", "toggle" (with the id), "editor", "page".
  Q_INVOKABLE void fieldFocused(const QString& kind, const QString& id = {});

  // --- What the block views ask for.
  Q_INVOKABLE void activateBlock(const QString& blockId, int caret);
  Q_INVOKABLE void navigatePrevious(int rootIndex);
  Q_INVOKABLE void navigateNext(int rootIndex);
  Q_INVOKABLE void setChecked(const QString& blockId, bool checked);
  Q_INVOKABLE void setTextBlockType(const QString& blockId, int type);
  // Top-level blocks insert at the current block; nested ones inside their toggle or column.
  Q_INVOKABLE void insertBlock(const QString& blockId, int insertType);
  Q_INVOKABLE void showPageTitle();
  Q_INVOKABLE void selectAllBlocks();
  Q_INVOKABLE void selectSingleBlock(int rootIndex);
  Q_INVOKABLE void clearSelection();
  Q_INVOKABLE void setToggleOpen(const QString& toggleId, bool open);
  Q_INVOKABLE void insertToggleFirstChild(int rootIndex);
  Q_INVOKABLE void setCalloutText(const QString& blockId, const QString& text);
  Q_INVOKABLE void setCodeText(const QString& blockId, const QString& code);
  Q_INVOKABLE void removeBlock(const QString& blockId);
  // A block view's new block (a table, an image, a sub-page, a column container), by its id: typing
  // joins the pending step, anything else is a step of its own.
  void replaceBlockFromView(const BlockPtr& block, bool isTextEdit);
  Q_INVOKABLE void titleArrowDown();
  // A tap in the page body, in the block list's coordinates: the nearest text row, or the trailing line.
  Q_INVOKABLE void tapBody(QPointF point);
  Q_INVOKABLE void reportRowGeometry(const QString& blockId, double y, double height);
  Q_INVOKABLE void forgetRowGeometry(const QString& blockId);
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();
  // --- Image files dropped from the desktop, in the block list's coordinates.
  // The top-level slot for a drop at `y`: the first laid-out row whose middle lies below it, else the end.
  Q_INVOKABLE int fileDropIndexAt(double y) const;
  // Where the drop line of a slot is drawn.
  Q_INVOKABLE double fileDropLineY(int index) const;
  // Stores the local image files one after another and inserts them at `index` as one step; web
  // addresses, folders and other names are ignored. Nothing happens when the page went meanwhile.
  Q_INVOKABLE void dropImageFiles(const QList<QUrl>& urls, int index);

  // --- Block selection. Points are in the block list's content coordinates.
  int selectedCount() const;
  int firstSelectedIndex() const;
  bool marqueeShown() const { return marquee_.isSelecting(); }
  QRectF marqueeRect() const { return marquee_.isSelecting() ? marquee_.rect() : QRectF(); }
  // Every row of the list reports its box (nested rows too); a top-level block's box spans its rows.
  // `left` and `width` (x from the editor column's left edge) say where a row inside a column lies, a
  // negative width that the row spans the whole column; `lineLeft` is where its drop line starts.
  // `owner` is the view reporting: a row going forgets only the box it reported itself.
  Q_INVOKABLE void reportRowBox(const QString& key, int rootIndex, bool nested, double y, double height,
                                double left = 0, double width = -1, double lineLeft = -1,
                                QObject* owner = nullptr);
  Q_INVOKABLE void forgetRowBox(const QString& key, QObject* owner = nullptr);
  RowBoxes topLevelBoxes() const;
  // A press the marquee watches; false when the press belongs to the view under it (an image, a column
  // container, a database, a drag handle) or to the selection (a press on a selected row).
  Q_INVOKABLE bool marqueePress(QPointF point, bool onText, bool onHandle);
  // True once the marquee is drawn; the caller then extends it once per frame.
  Q_INVOKABLE bool marqueeMove(QPointF point);
  Q_INVOKABLE void marqueeExtend(QPointF point);
  Q_INVOKABLE void marqueeRelease();
  Q_INVOKABLE void copySelectedBlocks();
  Q_INVOKABLE void deleteSelectedBlocks();
  // The keys of the editor's own focus while blocks are selected; true when handled.
  Q_INVOKABLE bool handleSelectionKey(int key, int modifiers);
  // The block menu's delete: the selection while one exists, else the block.
  Q_INVOKABLE void deleteFromMenu(const QString& blockId);
  Q_INVOKABLE void insertEmptyBelow(const QString& blockId);
  // Compact layouts: a long press on a non-text row and the finger sliding over rows.
  bool rangeActive() const { return range_.isRanging(); }
  Q_INVOKABLE void rangeStart(int rootIndex);
  Q_INVOKABLE void rangeMove(QPointF point);
  // The row's own gesture ended; nothing happens while the page holds the pointer of the range.
  Q_INVOKABLE void rangeEnd();
  // A text selection handle of a block's live field, dragged; true once a block range follows it (the
  // handle no longer moves the text selection then).
  Q_INVOKABLE void handleDragStart(const QString& blockId, QPointF point);
  Q_INVOKABLE bool handleDragUpdate(const QString& blockId, QPointF point);
  Q_INVOKABLE void handleDragEnd();
  // The page's pointer listener took the pointer of a live range over from the row or handle that began
  // it (their rows may scroll away meanwhile); it ends the range with pointerUp.
  void holdRangePointer() { pageHoldsRange_ = true; }
  // Every pointer up or cancel on compact layouts: the range stops following, the selection stays.
  Q_INVOKABLE void pointerUp();
  // A command of the compact ribbon: "type" changes the current block, "insert" adds after it,
  // "pageTitle" shows the title.
  Q_INVOKABLE void runRibbonCommand(const QString& action, int value);

  // --- Drag and drop of blocks.
  QString draggingKey() const { return draggingKey_; }
  QRectF dropIndicator() const { return dropIndicator_; }
  QRectF columnEdgeTarget() const { return edgeTarget_; }
  bool columnEdgeLeft() const { return edgeLeft_; }
  Q_INVOKABLE void startBlockDrag(const QString& blockId);
  // The pointer over the list: `x` from the editor column's left edge, which is `columnWidth` wide.
  Q_INVOKABLE void dragHover(QPointF point, double x, double columnWidth);
  Q_INVOKABLE void dropBlock();
  Q_INVOKABLE void cancelBlockDrag();

  // --- A column container's divider: the view follows the drag, the page takes the ratios once at the end.
  QString columnDragId() const { return columnDragId_; }
  QVariantList columnDragRatios() const;
  Q_INVOKABLE void startColumnDrag(const QString& containerId, int gutter);
  // One pointer movement of `dx` in a container `width` wide.
  Q_INVOKABLE void moveColumnDrag(double dx, double width);
  // Ends the drag; the changed container becomes one undo step.
  Q_INVOKABLE void endColumnDrag();

  // --- Find in page.
  bool findOpen() const { return find_.isOpen(); }
  QString findQuery() const { return find_.query(); }
  QString findCounter() const { return find_.counterText(); }
  int findMatchCount() const { return find_.matchCount(); }
  int findFocusRequest() const { return find_.focusRequest(); }
  int findRevision() const { return findRevision_; }
  EditorFindController& findController() { return find_; }
  Q_INVOKABLE void openFind() { find_.open(); }
  Q_INVOKABLE void closeFind() { find_.close(); }
  Q_INVOKABLE void toggleFind() { find_.toggle(); }
  Q_INVOKABLE void setFindQuery(const QString& query) { find_.setQuery(query); }
  Q_INVOKABLE void findNext() { find_.next(); }
  Q_INVOKABLE void findPrevious() { find_.previous(); }
  // [query, active ordinal] for a block's text, or an empty list. Bindings pass findRevision, so that
  // they run again on every find change.
  Q_INVOKABLE QVariantList findHighlightFor(const QString& blockId, int revision = 0) const;

  // --- The page.
  Q_INVOKABLE void toggleFavorite();
  Q_INVOKABLE void toggleEditorMode();
  // Leaving by a pop saves unconditionally; what was saved goes to `saved`.
  Q_INVOKABLE void leave();
  // The canvas editor's side: the stored content it opens with, and each document it hands out.
  Q_INVOKABLE QString canvasContent() const;
  Q_INVOKABLE void setCanvasContent(const QString& content);

  // The application-wide key handler: undo and redo of the editor whose block list holds the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  void pagesChanged();
  void itemsChanged();
  void readyChanged();
  void stateChanged();
  void documentChanged();
  void focusTargetChanged();
  void deleted();
  void saved(const QString& itemId);
  void errorShown(const QString& message);
  void revealBlock(const QString& blockId);
  // The page's content changed while it is a canvas (also the canvas's own hand-outs, as echoes).
  void canvasContentArrived(const QString& content);
  void openFindRequested();
  void selectionChanged();
  void marqueeChanged();
  void rangeChanged();
  void dragChanged();
  void columnDragChanged();
  void findChanged();
  // The current find match's row should scroll to 30 % of the view.
  void revealFindMatch(const QString& blockId);
  // A database of this page opens a record's or template's page, with the properties context (none
  // for a page without the panel); the screen answers through childPageClosed with the same request.
  void childPageRequested(int request, const QString& pageId, bool popup, QObject* dbContext);

 private:
  void start();
  void openWith(std::optional<KnowledgeItem> item);
  void onState(const KnowledgeEditorState& state);
  void announceHeader(const KnowledgeEditorState& state);
  void refresh();
  void updateRows();
  void scheduleFrame();
  void mirrorFocus(EditorFocusNode* node);
  QList<std::pair<double, double>> topLevelRowGeometry() const;
  QCoro::Task<void> storeDrop(QStringList paths, AttachmentWriter& store, int index);
  std::optional<QRectF> rowRect(int topLevelIndex) const override;
  std::optional<int> caretForPoint(int topLevelIndex, QPointF point) const override;
  void applyDrop(const EditorDrop::DropOutcome& outcome);
  void setSelection(QSet<int> indices);
  void clearDrag();
  void onFindChanged();
  void syncFind();
  // The page as the rows show it: toggles that find opened are shown expanded.
  EditorDocument displayedDocument() const;

  struct RowBox {
    int rootIndex = 0;
    bool nested = false;
    double y = 0;
    double height = 0;
    double left = 0;
    double width = -1;
    double lineLeft = -1;
    QObject* owner = nullptr;

    bool containsX(double x) const { return width < 0 || (x >= left && x < left + width); }
  };
  // The row under a point of the list, rows inside toggles and columns first.
  std::optional<std::pair<EditorRow, RowBox>> nestedRowAt(QPointF point, double x) const;
  ColumnDividerDrag columnDrag_;
  QString columnDragId_;
  QHash<QString, RowBox> rowBoxes_;
  MarqueeGesture marquee_;
  TouchRangeGesture range_;
  bool pageHoldsRange_ = false;
  // The block whose field last held a non-collapsed text selection.
  std::optional<QString> textSelectionBlock_;
  void trackTextSelection(const QString& blockId);
  QString draggingKey_;
  std::optional<BlockPath> draggingPath_;
  std::optional<BlockPath> dropSlot_;
  std::optional<BlockPath> edgeTargetPath_;
  QRectF dropIndicator_;
  QRectF edgeTarget_;
  bool edgeLeft_ = false;
  EditorFindController find_;
  int findRevision_ = 0;
  int lastRevealed_ = -1;
  QSet<QString> findRevealed_;
  QSet<QString> rowsRevealed_;

  void syncDatabases();
  static QCoro::Task<std::optional<KnowledgeItem>> showDatabasePage(QPointer<KnowledgeEditorModel> self,
                                                                    KnowledgeItem page, bool popup,
                                                                    QPointer<QObject> context);

  QPointer<KnowledgePages> pages_;
  QHash<QString, QPointer<DatabaseBlockModel>> databases_;
  StreamSubscription databaseListSubscription_;
  Lifetime databasePagesLifetime_;
  int childRequests_ = 0;
  struct ChildPageWait;
  QHash<int, std::shared_ptr<ChildPageWait>> childWaits_;
  QString itemId_;
  QStringList initialTagIds_;
  bool russian_ = false;
  bool completed_ = false;
  QPointer<QQuickItem> editorItem_;
  QPointer<QQuickItem> blockListItem_;
  std::unique_ptr<AppLocalizations> l10n_;
  std::unique_ptr<KnowledgeEditorCubit> cubit_;
  std::optional<QCoro::Task<void>> migration_;
  std::unique_ptr<BlockEditorSession> session_;
  StreamSubscription stateSubscription_;
  StreamSubscription listSubscription_;
  EditorRowModel rows_;
  // What the rows were last built from.
  std::optional<EditorDocument> rowsDocument_;
  std::optional<QString> rowsLive_;
  QSet<int> rowsSelected_;
  QString focusTarget_;
  QHash<QString, QRectF> rowGeometry_;
  PageContent lastContent_;
  bool canvas_ = false;
  std::optional<KnowledgeItem> lastSaved_;
  Lifetime dropLifetime_;
  bool frameScheduled_ = false;
  bool leftByPop_ = false;
  bool wasDeleted_ = false;
  bool lastShowTitle_ = true;
  QString lastLiveId_;
  int lastBlockCount_ = 0;
  // The values behind stateChanged as last announced.
  struct Header {
    QString id;
    QString title;
    bool favorite = false;
    bool fullWidth = false;
    bool deleted = false;
    bool canvas = false;
    bool readOnly = false;
    bool operator==(const Header&) const = default;
  };
  std::optional<Header> announcedHeader_;
};

}  // namespace quelta
