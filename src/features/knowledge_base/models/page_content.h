#pragma once

#include "features/knowledge_base/models/editor_document.h"

#include <QString>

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
    quint64 sequence = 0;
  };
  explicit PageContent(std::shared_ptr<const Data> data) : d_(std::move(data)) {}

  std::shared_ptr<const Data> d_;
};

}  // namespace quelta
