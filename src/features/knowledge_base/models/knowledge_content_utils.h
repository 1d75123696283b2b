#pragma once

#include <QString>

namespace quelta {

// A short plain-text preview of a page's stored content, without building the editor.
namespace KnowledgeContentUtils {

inline constexpr qsizetype kPreviewLength = 240;  // user-perceived characters

// The blocks' plain texts for JSON content, else the content stripped of its markdown marks; at most
// 240 grapheme clusters. Never fails.
QString getContentPreview(const QString& content);
// Heading, quote and list markers, links, bold, italic and inline code reduced to their text.
QString stripMarkdown(const QString& text);

}  // namespace KnowledgeContentUtils

}  // namespace quelta
