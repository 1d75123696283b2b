/*
 * Stores a field's value and signals each real change through storeValue, the one place that
 * replaces the value after construction.
 */
#include "shared/text_input/text_editing_controller.h"

namespace quelta {

// An empty text still gets a valid caret at 0, not the -1 that means no selection.
TextEditingController::TextEditingController(QObject* parent) : QObject(parent), value_{{}, 0, 0, -1, -1} {}

TextEditingController::TextEditingController(QString text, QObject* parent) : QObject(parent) {
  // Read before the text is moved from.
  const int end = int(text.size());
  value_ = TextEditingValue::collapsedAt(std::move(text), end);
}

void TextEditingController::setValue(const TextEditingValue& value) {
  storeValue(value);
}

std::optional<QString> TextEditingController::linkAt(int fieldOffset) const {
  for (const FormatRun& run : formatRuns()) {
    // For a link over [2, 5), offsets 2 to 4 match and 5 does not.
    if (run.href && run.start <= fieldOffset && fieldOffset < run.end) {
      return run.href;
    }
  }
  return std::nullopt;
}

void TextEditingController::openLink(const QString&) {}

bool TextEditingController::storeValue(const TextEditingValue& value) {
  if (value == value_) {
    return false;
  }
  value_ = value;
  Q_EMIT changed();
  return true;
}

}  // namespace quelta

#include "moc_text_editing_controller.cpp"
