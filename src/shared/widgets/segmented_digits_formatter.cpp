/*
 * Holds the group sizes and separator as settings and hands them, with each edit's new text, to
 * formatSegmentedDigits, which rebuilds the text from its digits; no text is kept between edits.
 */
#include "shared/widgets/segmented_digits_formatter.h"

#include "shared/widgets/view_utils.h"

namespace quelta {

void SegmentedDigitsFormatter::setSegments(const QList<int>& value) {
  if (value == segments_)
    return;
  segments_ = value;
  Q_EMIT changed();
}

void SegmentedDigitsFormatter::setSeparator(const QString& value) {
  if (value == separator_)
    return;
  separator_ = value;
  Q_EMIT changed();
}

QString SegmentedDigitsFormatter::formatEditUpdate(const QString&, const QString& newValue) const {
  return formatSegmentedDigits(newValue, segments_, separator_);
}

}  // namespace quelta

#include "moc_segmented_digits_formatter.cpp"
