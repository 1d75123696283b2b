/*
 * Trims text and checks titles and descriptions, giving none when a text passes and a message when
 * it fails.
 */
#include "core/error/validators.h"

namespace quelta {

bool isTrimmableSpace(QChar c) {
  // U+FEFF is tested apart because isSpace does not count it as a space.
  return c.isSpace() || c.unicode() == 0xFEFF;
}

QStringView trimmedText(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isTrimmableSpace(text[begin]))
    ++begin;
  // Stopping at begin leaves an empty view for text made only of spaces.
  while (end > begin && isTrimmableSpace(text[end - 1]))
    --end;
  return text.sliced(begin, end - begin);
}

namespace Validators {

std::optional<QString> validateRequired(QStringView text) {
  if (trimmedText(text).isEmpty())
    return QStringLiteral("Title cannot be empty");
  return std::nullopt;
}

std::optional<QString> validateTitle(QStringView text) {
  if (auto required = validateRequired(text))
    return required;
  // The untrimmed length counts: 1999 letters and two spaces make 2001 and are rejected.
  if (text.size() > kMaxTitleLength)
    return QStringLiteral("Title must contain at most 2000 characters");
  return std::nullopt;
}

std::optional<QString> validateDescription(QStringView text) {
  if (text.size() > kMaxDescriptionLength)
    return QStringLiteral("Description must contain at most 5000 characters");
  return std::nullopt;
}

}  // namespace Validators
}  // namespace quelta
