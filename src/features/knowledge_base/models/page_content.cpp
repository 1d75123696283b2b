/*
 * Keeps a page's content as shared, lazily completed data. A value starts with either a text or a
 * document, and text() and read() produce the other form on demand. The text made from a document
 * and the outcome of reading a text are remembered in the shared data, so all copies profit, but a
 * parsed document is not kept.
 */
#include "features/knowledge_base/models/page_content.h"

#include "features/knowledge_base/models/block_serializer.h"

#include <atomic>

namespace quelta {

namespace {

// Starts at 1, so no constructed value carries the 0 that Data has by default.
std::atomic<quint64> nextSequence{1};
std::atomic<quint64> serializations{0};

}  // namespace

PageContent::PageContent(QString text) {
  auto data = std::make_shared<Data>();
  data->text = std::move(text);
  data->sequence = nextSequence.fetch_add(1);
  d_ = std::move(data);
}

PageContent PageContent::ofDocument(EditorDocument document, quint64 editorRevision) {
  auto data = std::make_shared<Data>();
  data->document = std::move(document);
  data->editorRevision = editorRevision;
  data->sequence = nextSequence.fetch_add(1);
  return PageContent(std::shared_ptr<const Data>(std::move(data)));
}

const QString& PageContent::text() const {
  if (!d_->text) {
    serializations.fetch_add(1);
    d_->text = BlockSerializer::serialize(*d_->document);
  }
  return *d_->text;
}

std::expected<EditorDocument, ShapeError> PageContent::read() const {
  if (d_->document) {
    return *d_->document;
  }
  auto document = BlockSerializer::deserialize(*d_->text);
  // Set on each parse, which lets isUnreadable call read just for this side effect.
  d_->unreadable = !document.has_value();
  return document;
}

bool PageContent::isUnreadable() const {
  if (d_->document) {
    return false;
  }
  if (!d_->unreadable) {
    static_cast<void>(read());
  }
  return *d_->unreadable;
}

bool PageContent::operator==(const PageContent& other) const {
  if (d_ == other.d_) {
    return true;
  }
  // A document whose text was already serialised still compares as a document. Equal snapshots
  // with different editor revisions are different values.
  if (d_->document || other.d_->document) {
    return d_->document && other.d_->document && d_->document->isSameAs(*other.d_->document) &&
           d_->editorRevision == other.d_->editorRevision;
  }
  // Both sides hold stored text here, so text() only returns it.
  return text() == other.text();
}

quint64 PageContent::serializationCount() {
  return serializations.load();
}

}  // namespace quelta
