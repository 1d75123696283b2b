#pragma once

#include "features/knowledge_base/models/editor_document.h"
#include "features/knowledge_base/models/json_read.h"

#include <QString>
#include <QStringView>

#include <expected>

namespace quelta {

// A page's stored content is one compact JSON text; it travels unchanged through the database, both
// kinds of sync and backups. Content of older versions was plain text with tables embedded as markers;
// it is converted on reading.
namespace BlockSerializer {

QString serialize(const EditorDocument& document);
std::string serializeUtf8(const EditorDocument& document);

// Text that is not JSON is legacy content and never an error; valid JSON of the wrong shape is a
// ShapeError, and then nothing of the document is read.
std::expected<EditorDocument, ShapeError> deserialize(QStringView text);

// The document object of a parsed JSON value; raises ShapeError.
EditorDocument documentFromJson(const Json& value);
Json documentToJson(const EditorDocument& document);

// Plain text with table markers, as older versions stored it.
std::expected<EditorDocument, ShapeError> fromLegacyText(const QString& text);

// A copy of a page's content with fresh block ids; "" for blank content.
std::expected<QString, ShapeError> cloneEditorBody(const QString& text);

}  // namespace BlockSerializer

}  // namespace quelta
