#pragma once

#include "core/async/stream.h"
#include "features/knowledge_base/database/database_block_model.h"
#include "features/knowledge_base/editor/block_editor_session.h"
#include "features/knowledge_base/presentation/editor_row_model.h"
#include "features/knowledge_base/presentation/knowledge_pages.h"
#include "features/knowledge_base/state/knowledge_editor_cubit.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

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
  Q_PROPERTY(quelta::EditorRowModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool showTitle READ showTitle NOTIFY documentChanged)
  Q_PROPERTY(QString liveBlockId READ liveBlockId NOTIFY documentChanged)
  Q_PROPERTY(int blockCount READ blockCount NOTIFY documentChanged)
  Q_PROPERTY(quelta::BlockTextEditingController* titleController READ titleController NOTIFY readyChanged)
  // Where the keyboard focus belongs: "live", "title", "toggle:<id>", "editor" or "page"; empty for none.
  Q_PROPERTY(QString focusTarget READ focusTarget NOTIFY focusTargetChanged)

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
  EditorRowModel* rows() { return &rows_; }
  bool showTitle() const;
  QString liveBlockId() const;
  int blockCount() const;
  BlockTextEditingController* titleController() const;
  QString focusTarget() const { return focusTarget_; }
  BlockEditorSession* session() const { return session_.get(); }
  KnowledgeEditorCubit* cubit() const { return cubit_.get(); }

  // --- Controllers of the editable fields.
  Q_INVOKABLE quelta::BlockTextEditingController* liveController();
  Q_INVOKABLE quelta::BlockTextEditingController* toggleController(const QString& toggleId);
  // The state of the database block with that id, made on first use and kept while the page lives; its
  // changes go into this page's document, structural ones as undo steps of their own.
  Q_INVOKABLE quelta::DatabaseBlockModel* databaseModel(const QString& blockId);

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
  Q_INVOKABLE void titleArrowDown();
  // A tap in the page body, in the block list's coordinates: the nearest text row, or the trailing line.
  Q_INVOKABLE void tapBody(QPointF point);
  Q_INVOKABLE void reportRowGeometry(const QString& blockId, double y, double height);
  Q_INVOKABLE void forgetRowGeometry(const QString& blockId);
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

  // --- The page.
  Q_INVOKABLE void toggleFavorite();
  Q_INVOKABLE void toggleEditorMode();
  // Leaving by a pop saves unconditionally; what was saved goes to `saved`.
  Q_INVOKABLE void leave();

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
  void openFindRequested();

 private:
  void start();
  void openWith(std::optional<KnowledgeItem> item);
  void onState(const KnowledgeEditorState& state);
  void refresh();
  void updateRows();
  void scheduleFrame();
  void mirrorFocus(EditorFocusNode* node);
  std::optional<QRectF> rowRect(int topLevelIndex) const override;
  std::optional<int> caretForPoint(int topLevelIndex, QPointF point) const override;

  void syncDatabases();

  QPointer<KnowledgePages> pages_;
  QHash<QString, QPointer<DatabaseBlockModel>> databases_;
  StreamSubscription databaseListSubscription_;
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
  bool frameScheduled_ = false;
  bool leftByPop_ = false;
  bool wasDeleted_ = false;
  bool lastShowTitle_ = true;
  QString lastLiveId_;
  int lastBlockCount_ = 0;
};

}  // namespace quelta
