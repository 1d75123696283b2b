#pragma once

#include "features/knowledge_base/models/editor_document.h"
#include "features/knowledge_base/models/json_read.h"

#include <QString>

#include <expected>
#include <memory>
#include <optional>

namespace quelta {

// A page's content as its state holder keeps it: the stored text, or the document the block editor handed
// out, which is serialised only when someone reads the text (a save) and then once. Copies share one
// value; each new value has its own sequence number, so that a reader can tell a new value from a repeat
// without comparing texts.
class PageContent {
 public:
  PageContent() : PageContent(QString()) {}
  // Implicit: a content text is a page content.
  PageContent(QString text);  // NOLINT(google-explicit-constructor)
  static PageContent ofDocument(EditorDocument document, quint64 editorRevision);

  // The page's JSON text (serialised from the document at the first read).
  const QString& text() const;
  const std::optional<EditorDocument>& document() const { return d_->document; }
  // The editor's revision when the value is a document the editor handed out.
  std::optional<quint64> editorRevision() const { return d_->editorRevision; }
  quint64 sequence() const { return d_->sequence; }

  // The page's document: the editor's own, or the stored text read (a full parse each time). Whether the
  // text could be read is remembered, so that isUnreadable costs nothing after the first reading.
  std::expected<EditorDocument, ShapeError> read() const;
  // Stored text that cannot be read as a page (valid JSON of the wrong shape, or nested too deeply): it
  // came from another device or version and is kept byte for byte, so no edit may be saved over it.
  bool isUnreadable() const;

  // Values compare by identity, documents by snapshot, texts by text; a document and a text never
  // compare equal, so that comparing never serialises.
  bool operator==(const PageContent& other) const;

  // How many documents were serialised for their text in this process.
  static quint64 serializationCount();

 private:
  struct Data {
    std::optional<EditorDocument> document;
    std::optional<quint64> editorRevision;
    mutable std::optional<QString> text;
    mutable std::optional<bool> unreadable;
    quint64 sequence = 0;
  };
  explicit PageContent(std::shared_ptr<const Data> data) : d_(std::move(data)) {}

  std::shared_ptr<const Data> d_;
};

}  // namespace quelta
