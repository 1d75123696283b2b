#pragma once

#include "shared/text_input/text_editing_value.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace quelta {

// How a stretch of the field's text is drawn. The formats are presentation only: they are laid over
// the field's own style and never enter its text, so copying and pasting stay plain text.
struct FormatRun {
  enum class Highlight { none, match, activeMatch };

  int start = 0;  // field offsets, end exclusive
  int end = 0;
  QTextCharFormat format;
  Highlight highlight = Highlight::none;
  std::optional<QString> href;  // set when a tap on the run opens a link

  bool operator==(const FormatRun&) const = default;
};

// The value behind a text field, which tells its listeners of every change. The field reports each edit
// after the fact through editFromField; a subclass may rewrite the edit, and the field then shows the
// controller's fieldValue. The controller, not the field, is the truth.
class TextEditingController : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ text NOTIFY changed)

 public:
  explicit TextEditingController(QObject* parent = nullptr);
  explicit TextEditingController(QString text, QObject* parent = nullptr);

  const TextEditingValue& value() const { return value_; }
  QString text() const { return value_.text; }
  // Every change made by the field, the keyboard, the clipboard or the selection.
  virtual void setValue(const TextEditingValue& value);

  // What the field shows, and an edit the field made, in the field's offsets. They equal the value
  // unless a subclass keeps text in its value that the field does not show.
  virtual TextEditingValue fieldValue() const { return value_; }
  virtual void editFromField(const TextEditingValue& fieldValue) { setValue(fieldValue); }
  // Backspace with a collapsed caret at the field's start; true when the controller acted on it.
  virtual bool backspaceAtStart() { return false; }

  // How to draw the field's text; empty draws it plain.
  virtual QList<FormatRun> formatRuns() const { return {}; }
  // The link under a field offset, and opening one.
  virtual std::optional<QString> linkAt(int fieldOffset) const;
  virtual void openLink(const QString& href);

 Q_SIGNALS:
  void changed();

 protected:
  // Stores the value and tells the listeners when it differs; returns whether it did.
  bool storeValue(const TextEditingValue& value);
  // Tells the listeners of a change outside the value (marks, styles).
  void notifyChanged() { Q_EMIT changed(); }

 private:
  TextEditingValue value_;
};

}  // namespace quelta
