#pragma once

#include "shared/text_input/text_editing_value.h"

#include <QFont>
#include <QPointF>
#include <QString>

#include <optional>

namespace quelta {

namespace DbEditableTextRules {

// What an editor does with the owner's new text: nothing when it equals the field's text or, while the
// field has focus, the text last published (the echo of the user's own change); otherwise take it over.
enum class OwnerText { keep, takeOver };
OwnerText ownerText(const QString& newText, const QString& fieldText, bool focused,
                    const std::optional<QString>& lastPublished);

// An edit cut to `maxLength` characters (none or below 0: no limit): an over-long result keeps its
// first characters; a full field with a collapsed caret keeps its old value.
TextEditingValue limitLength(const TextEditingValue& old, const TextEditingValue& edited,
                             std::optional<int> maxLength);

// The caret offset of a tap on plain text laid out like the editor's display: the text in `font`,
// aligned, wrapped at `width` into lines `lineHeight` apart (at most `maxLines`, 0 for no limit).
// Empty text gives 0; a display without a size yet gives the text's length.
int textOffsetAt(const QString& text, const QFont& font, Qt::Alignment alignment, double width,
                 double lineHeight, int maxLines, QPointF point);

}  // namespace DbEditableTextRules

}  // namespace quelta
