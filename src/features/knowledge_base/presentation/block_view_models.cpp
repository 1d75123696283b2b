/*
 * Backs the views of image and sub-page blocks. A view hands its model an editor and a block
 * value; the model derives what to show and sends edits back through the editor, which replaces
 * the block. Loading, storing a picked file and opening a child page are coroutines that may
 * outlive the model, so they take a lifetime guard at the start and test it after a wait before
 * touching members. Block state is read again after such waits, because it may have changed
 * meanwhile. ImageBytesView decodes and paints image bytes.
 */
#include "features/knowledge_base/presentation/block_view_models.h"

#include "core/attachments/attachment_store.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/page_ref_block.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"
#include "features/knowledge_base/state/child_page_actions.h"
#include "features/knowledge_base/state/knowledge_bloc.h"

#include <QPainter>
#include <QPainterPath>

#include <qcorosignal.h>

namespace quelta {

namespace {

// Null when the editor, its pages or the store is absent, so callers have to check.
AttachmentWriter* storeOf(KnowledgeEditorModel* editor) {
  return editor && editor->pages() ? editor->pages()->store() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Image

ImageBlockModel::ImageBlockModel(QObject* parent) : QObject(parent) {
  // A block set before the editor had no store to load from, so the load is repeated once an
  // editor arrives.
  connect(this, &ImageBlockModel::editorChanged, this, [this] {
    if (block_.block())
      load();
  });
}
ImageBlockModel::~ImageBlockModel() = default;

void ImageBlockModel::setBlock(const TextBlockValue& value) {
  const auto* next = blockAs<ImageBlock>(value.block());
  // A value that is not an image is ignored and the old block stays, so block_ holds either
  // nothing or an image.
  if (next == nullptr || value == block_)
    return;
  const auto* previous = blockAs<ImageBlock>(block_.block());
  block_ = value;
  Q_EMIT blockChanged();
  // needsReload is given just the ids and the data, so a new width has no say in whether the bytes
  // are loaded again.
  if (!previous ||
      ImageLoadState::needsReload(previous->attachmentId, previous->data, next->attachmentId, next->data))
    load();
}

void ImageBlockModel::load() {
  const auto* image = blockAs<ImageBlock>(block_.block());
  if (!image)
    return;
  const std::optional<int> generation = state_.begin(image->attachmentId, image->data);
  // Emitted before any fetch starts, so the view can show the state that begin left; without a
  // generation no fetch follows.
  Q_EMIT loaded();
  // The task starts at once and runs on after this handle is destroyed, which is why fetch needs
  // its own guard.
  if (generation)
    QCoro::Task<void> running = fetch(*generation, image->attachmentId);
}

// The id is taken by value because the block it came from may be replaced while the coroutine
// waits.
QCoro::Task<void> ImageBlockModel::fetch(int generation, QString attachmentId) {
  const LifetimeGuard guard = lifetime_.guard();
  auto* store = dynamic_cast<AttachmentStore*>(storeOf(editor_));
  if (!store) {
    // Without a store that can deliver bytes the load is still finished, with no bytes, instead of
    // being left open.
    state_.finish(generation, std::nullopt);
    Q_EMIT loaded();
    co_return;
  }
  const LifetimeGuard storeGuard = store->writerGuard();
  std::optional<QByteArray> bytes = co_await store->bytes(attachmentId, AttachmentTier::display);
  if (!guard || !storeGuard)
    co_return;
  // The generation ties the bytes to the begin call that asked for them; loaded is emitted only if
  // finish accepts it.
  if (state_.finish(generation, std::move(bytes)))
    Q_EMIT loaded();
}

double ImageBlockModel::fraction() const {
  const auto* image = blockAs<ImageBlock>(block_.block());
  return image ? image->width : 1.0;
}

double ImageBlockModel::shownWidthFor(double available, double fraction, double dragWidth) const {
  // A negative dragWidth means no drag: a width of 300 is returned as it is, while -1 falls back
  // to the fraction of the available width.
  return dragWidth >= 0 ? dragWidth : imageShownWidth(available, fraction);
}

double ImageBlockModel::shownWidth(double available) const {
  if (resize_.width())
    return *resize_.width();
  const auto* image = blockAs<ImageBlock>(block_.block());
  return imageShownWidth(available, image ? image->width : 1.0);
}

void ImageBlockModel::setPicking(bool on) {
  if (picking_ != on) {
    picking_ = on;
    Q_EMIT pickingChanged();
  }
}

// After a true result further picks are refused until pickCancelled or filePicked leads to the
// flag being cleared.
bool ImageBlockModel::beginPick() {
  if (picking_)
    return false;
  setPicking(true);
  return true;
}

void ImageBlockModel::pickCancelled() {
  setPicking(false);
}

void ImageBlockModel::filePicked(const QUrl& file) {
  if (!file.isLocalFile()) {
    setPicking(false);
    return;
  }
  QCoro::Task<void> running = storePicked(file.toLocalFile());
}

QCoro::Task<void> ImageBlockModel::storePicked(QString path) {
  const LifetimeGuard guard = lifetime_.guard();
  AttachmentWriter* store = storeOf(editor_);
  // Read through the bounded read: a huge or growing file is never pulled into memory whole.
  std::expected<QByteArray, ImageIngestFailure> bytes = readImageFile(path);
  if (!store || !bytes) {
    // An unreadable file is reported to the user; a missing store just ends the pick.
    if (editor_ && !bytes)
      Q_EMIT editor_->errorShown(imageFailureMessage(bytes.error(), russian_));
    setPicking(false);
    co_return;
  }
  const LifetimeGuard storeGuard = store->writerGuard();
  std::optional<QString> hash;
  std::optional<ImageIngestFailure> failure;
  try {
    hash = co_await store->put(std::move(*bytes));
  } catch (const ImageIngestException& refused) {
    // Only noted here: the model may be gone after the wait, so the editor is not touched until
    // the guard has been tested.
    failure = refused.failure();
  }
  if (!guard)
    co_return;
  if (failure && editor_)
    Q_EMIT editor_->errorShown(imageFailureMessage(*failure, russian_));
  // The block is read after the wait, so the hash goes into the image as it is now, with any edit
  // made meanwhile.
  const auto image = blockPtrAs<ImageBlock>(block_.block());
  if (hash && image && editor_ && storeGuard)
    editor_->replaceBlockFromView(image->migratedTo(*hash), false);
  setPicking(false);
}

void ImageBlockModel::retry() {
  if (auto* store = dynamic_cast<AttachmentStore*>(storeOf(editor_)))
    store->forgetFetchFailures();
  load();
}

void ImageBlockModel::startResize(double available) {
  // Starts from the width now on screen, so the image does not jump when the drag begins.
  resize_.start(shownWidth(available));
  Q_EMIT dragChanged();
}

void ImageBlockModel::updateResize(double dx, bool leftHandle, double available) {
  resize_.update(dx, leftHandle, available);
  Q_EMIT dragChanged();
}

void ImageBlockModel::endResize(double available) {
  const std::optional<double> fraction = resize_.end(available);
  Q_EMIT dragChanged();
  const auto image = blockPtrAs<ImageBlock>(block_.block());
  // The page is edited here and not during the drag, so one drag makes at most one replacement.
  // Without a fraction from end, the block stays as it was.
  if (fraction && image && editor_)
    editor_->replaceBlockFromView(edited(*image, [&](ImageBlock& b) { b.width = *fraction; }), false);
}

void ImageBlockModel::deleteBlock() {
  if (editor_ && block_.block())
    editor_->removeBlock(block_.block()->id);
}

ImageBytesView::ImageBytesView(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void ImageBytesView::setBytes(const QByteArray& bytes) {
  if (bytes == bytes_)
    return;
  bytes_ = bytes;
  // Bytes that cannot be decoded give a null image, for which paint draws nothing.
  image_ = QImage::fromData(bytes_);
  Q_EMIT imageChanged();
  update();
}

void ImageBytesView::paint(QPainter* painter) {
  if (image_.isNull())
    return;
  // The whole picture is fitted and centred: 400x200 in a 300x300 item becomes 300x150, drawn 75
  // from the top.
  const QSizeF fitted = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  QPainterPath clip;
  clip.addRoundedRect(target, radius_, radius_);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setRenderHint(QPainter::Antialiasing);
  // The clip follows the fitted picture, not the item, so the rounded corners sit on the picture
  // even with empty bands beside it.
  painter->setClipPath(clip);
  painter->drawImage(target, image_);
}

// ---------------------------------------------------------------------------------------------------
// Sub-page

SubPageBlockModel::SubPageBlockModel(QObject* parent) : QObject(parent) {}

SubPageBlockModel::~SubPageBlockModel() {
  QCoro::Task<void> cancelling = subscription_.cancel();
}

void SubPageBlockModel::setEditor(KnowledgeEditorModel* editor) {
  if (editor_ == editor)
    return;
  // The previous editor's stream is let go before the new one is followed; with a null editor no
  // new subscription is made.
  QCoro::Task<void> cancelling = subscription_.cancel();
  editor_ = editor;
  if (editor_ && editor_->pages()) {
    // A QPointer turns null when the model is destroyed, so a state delivered late is ignored.
    QPointer<SubPageBlockModel> self(this);
    subscription_ = editor_->pages()->bloc().stream().listen([self](const KnowledgeState&) {
      if (self)
        Q_EMIT self->changed();
    });
  }
  Q_EMIT changed();
}

void SubPageBlockModel::setBlock(const TextBlockValue& value) {
  if (!blockAs<PageRefBlock>(value.block()) || value == block_)
    return;
  block_ = value;
  Q_EMIT changed();
}

// Looked up in the current state on each call rather than cached, so a rename elsewhere shows as
// soon as changed makes the view read again.
std::optional<KnowledgeItem> SubPageBlockModel::child() const {
  const auto* ref = blockAs<PageRefBlock>(block_.block());
  if (!ref || !editor_ || !editor_->pages())
    return std::nullopt;
  return findChildPage(editor_->pages()->bloc().state(), ref->pageId);
}

QString SubPageBlockModel::pageId() const {
  const auto* ref = blockAs<PageRefBlock>(block_.block());
  return ref ? ref->pageId : QString();
}

bool SubPageBlockModel::hasChild() const {
  return child().has_value();
}

QString SubPageBlockModel::title() const {
  const auto* ref = blockAs<PageRefBlock>(block_.block());
  // The live page's title wins, then the one cached in the block, then a placeholder. An empty
  // live title also falls back to the cached one.
  if (const auto page = child(); page && !page->title.isEmpty())
    return page->title;
  if (ref && !ref->cachedTitle.isEmpty())
    return ref->cachedTitle;
  return russian_ ? QStringLiteral("Без названия") : QStringLiteral("Untitled");
}

QString SubPageBlockModel::iconName() const {
  const auto* ref = blockAs<PageRefBlock>(block_.block());
  if (const auto page = child(); page && page->iconName && !page->iconName->isEmpty())
    return *page->iconName;
  if (ref && ref->cachedIconName && !ref->cachedIconName->isEmpty())
    return *ref->cachedIconName;
  return QStringLiteral("description");
}

QColor SubPageBlockModel::iconColor() const {
  if (const auto page = child(); page && page->colorValue)
    return QColor::fromRgba(QRgb(quint32(*page->colorValue)));
  return {};
}

void SubPageBlockModel::open() {
  if (!child() || !editor_)
    return;
  QCoro::Task<void> running = runOpen();
}

void SubPageBlockModel::childClosed(KnowledgeEditorModel* childPage) {
  // Wakes the coroutine that runOpen left waiting, handing it the child's last saved item, or none
  // for a null page.
  Q_EMIT childClosedSignal(childPage ? childPage->lastSaved() : std::nullopt);
}

QCoro::Task<void> SubPageBlockModel::runOpen() {
  const LifetimeGuard guard = lifetime_.guard();
  const auto ref = blockPtrAs<PageRefBlock>(block_.block());
  if (!ref || !editor_ || !editor_->pages())
    co_return;
  QPointer<SubPageBlockModel> self(this);
  auto show = [self](const KnowledgeItem& page, bool) -> QCoro::Task<std::optional<KnowledgeItem>> {
    if (!self)
      co_return std::nullopt;
    // The wait is set up before showRequested is emitted, so a close signalled during that emit is
    // not missed.
    auto closing = qCoro(self.data(), &SubPageBlockModel::childClosedSignal);
    Q_EMIT self->showRequested(page.id);
    // None when the view went before the child page closed.
    const std::optional<std::optional<KnowledgeItem>> saved = co_await closing;
    // A child closed with nothing saved and a view that went away both come out as none.
    co_return saved ? *saved : std::nullopt;
  };
  const std::optional<KnowledgeItem> item =
      co_await openChildPage(editor_->pages()->bloc(), guard, ref->pageId, child(), show);
  if (!guard || !item || !editor_)
    co_return;
  // The block as it is now: the page may have changed while the child was open.
  const auto current = blockPtrAs<PageRefBlock>(block_.block());
  if (!current)
    co_return;
  // The block is replaced only if the title or icon differs from its cached copy, so merely
  // opening and closing the child does not edit the parent page.
  if (item->title != current->cachedTitle || item->iconName != current->cachedIconName)
    editor_->replaceBlockFromView(current->copyWith(item->title, item->iconName), false);
}

}  // namespace quelta

#include "moc_block_view_models.cpp"
