#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quelta {

// Checks of titles and descriptions run by the use cases before a write. Lengths count UTF-16 code units.
namespace Validators {

inline constexpr qsizetype kMaxTitleLength = 2000;
inline constexpr qsizetype kMaxDescriptionLength = 5000;

std::optional<QString> validateRequired(QStringView text);
std::optional<QString> validateTitle(QStringView text);
std::optional<QString> validateDescription(QStringView text);

}  // namespace Validators

// Unicode white space and the byte-order mark (which editors and pasted text leave behind).
bool isTrimmableSpace(QChar c);
// The text without trimmable space at both ends.
QStringView trimmedText(QStringView text);

}  // namespace quelta
