/*
 * Keeps the text of number-like fields in its allowed form on every edit. Both controllers
 * normalise the incoming text and compare it with what the field holds: if equal, the field's
 * value is taken whole, selection included; otherwise the normalised text replaces it with a
 * collapsed caret.
 */
#include "features/activities/detail_form/segmented_digits_controller.h"

#include "shared/widgets/view_utils.h"

#include <algorithm>

namespace quelta {

// Text already held is not reformatted here; new groups apply from the next reset or edit.
void SegmentedDigitsController::setSegments(const QList<int>& segments) {
  if (segments == segments_)
    return;
  segments_ = segments;
  Q_EMIT formatChanged();
}

void SegmentedDigitsController::setSeparator(const QString& separator) {
  if (separator == separator_)
    return;
  separator_ = separator;
  Q_EMIT formatChanged();
}

void SegmentedDigitsController::reset(const QString& text) {
  const QString formatted = formatSegmentedDigits(text, segments_, separator_);
  setValue(TextEditingValue::collapsedAt(formatted, int(formatted.size())));
}

void SegmentedDigitsController::editFromField(const TextEditingValue& fieldValue) {
  const QString formatted = formatSegmentedDigits(fieldValue.text, segments_, separator_);
  // A selection or caret the reformatting leaves alone stays where the field put it.
  if (formatted == fieldValue.text) {
    setValue(fieldValue);
    return;
  }
  setValue(TextEditingValue::collapsedAt(formatted, int(formatted.size())));
}

namespace {

// Compares with ASCII digits, since QChar's own digit test also accepts those of other scripts.
QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9')
      digits.append(c);
  }
  return digits;
}

}  // namespace

void DigitsOnlyController::reset(const QString& text) {
  const QString digits = digitsOf(text);
  setValue(TextEditingValue::collapsedAt(digits, int(digits.size())));
}

void DigitsOnlyController::editFromField(const TextEditingValue& fieldValue) {
  const QString digits = digitsOf(fieldValue.text);
  if (digits == fieldValue.text) {
    setValue(fieldValue);
    return;
  }
  // The caret keeps its place among the digits that were before it.
  const int caret = int(digitsOf(fieldValue.text.left(std::max(0, fieldValue.selectionExtent))).size());
  // For "12a3" with the caret after the "a", two digits precede it, so it lands after "12" in
  // "123". A negative extent is raised to 0, because left() would return the whole text for it.
  setValue(TextEditingValue::collapsedAt(digits, caret));
}

}  // namespace quelta

#include "moc_segmented_digits_controller.cpp"
