#pragma once

#include "shared/text_input/text_editing_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickTextDocument>
#include <QSyntaxHighlighter>

namespace quelta {

// Lays a controller's format runs over the field's document. The formats live in the layout only, not
// in the document's text, so they never reach the clipboard or the undo stack.
class FormatRunHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit FormatRunHighlighter(QObject* parent) : QSyntaxHighlighter(parent) {}

  // The runs of a text of that length. Returns whether anything to draw changed; the caller then
  // highlights again.
  bool setRuns(QList<FormatRun> runs, int textLength, QColor matchColor, QColor activeMatchColor);
  // The length of the text the runs are of (-1 before the first).
  int textLength() const { return textLength_; }
  // Moves the runs with an edit of the text, the way a mark follows typing (text typed at a run's start
  // or inside it joins it, at its end stays outside, except at the end of a plain last run). Run before
  // the highlighter's own pass over the edited blocks, so that pass draws the runs the controller will
  // most likely give; when it gives others, setRuns tells and the caller highlights again.
  void followEdit(int position, int removed, int added, int lengthBefore);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QList<FormatRun> runs_;
  int textLength_ = -1;
  QColor matchColor_;
  QColor activeMatchColor_;
};

// Ties a Qt Quick text field to a TextEditingController. Qt has no hook that rewrites an edit before the
// field stores it, so the view intercepts the keys that need a rule (Enter, paste, backspace at the
// start, copy and cut) and calls in here, and reports every other change after the fact through
// fieldEdited. Edits that the controller rewrote come back through applyEdit, which the view applies;
// changes it reports while applying them, and while an input method is composing, are not diffed.
class TextFieldBinding : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      quelta::TextEditingController* controller READ controller WRITE setController NOTIFY controllerChanged)
  Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
  Q_PROPERTY(QColor matchColor READ matchColor WRITE setMatchColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor activeMatchColor READ activeMatchColor WRITE setActiveMatchColor NOTIFY colorsChanged)
  Q_PROPERTY(bool singleLine READ singleLine WRITE setSingleLine NOTIFY singleLineChanged)

 public:
  explicit TextFieldBinding(QObject* parent = nullptr);

  // Without a controller of the caller's the field has a plain one of its own.
  TextEditingController* controller() const { return controller_; }
  void setController(TextEditingController* controller);
  QQuickTextDocument* document() const { return document_; }
  void setDocument(QQuickTextDocument* document);
  QColor matchColor() const { return matchColor_; }
  void setMatchColor(const QColor& color);
  QColor activeMatchColor() const { return activeMatchColor_; }
  void setActiveMatchColor(const QColor& color);
  // A single-line field never holds a line break or a tab: each one that arrives (paste, drop, an input
  // method) becomes a space.
  bool singleLine() const { return singleLine_; }
  void setSingleLine(bool singleLine);

  // The field's state after any change of its text or selection.
  Q_INVOKABLE void fieldEdited(const QString& text, int selectionStart, int selectionEnd, int cursorPosition,
                               bool composing);
  // Replaces the selection by the text, as one edit through the controller (Enter, paste).
  Q_INVOKABLE void insertText(const QString& text);
  Q_INVOKABLE void paste();
  Q_INVOKABLE void copy();
  Q_INVOKABLE void cut();
  Q_INVOKABLE bool backspaceAtStart();
  // The link under a field offset ("" when none), and opening it.
  Q_INVOKABLE QString linkAt(int position) const;
  Q_INVOKABLE bool openLinkAt(int position);
  // The character under a point of the field (-1 when the point is on no character). firstCaret is where
  // the field draws the caret at offset 0, which ties the field's coordinates to the document's.
  Q_INVOKABLE int characterAt(QPointF point, QPointF firstCaret) const;
  // The field exists and holds this text: from now on it shows the controller's value.
  Q_INVOKABLE void fieldReady(const QString& text);
  // Makes the field show the controller's value.
  Q_INVOKABLE void syncField();

 Q_SIGNALS:
  void controllerChanged();
  void documentChanged();
  void colorsChanged();
  void singleLineChanged();
  // The view removes [removeStart, removeEnd), inserts the text there and selects from base to extent.
  void applyEdit(int removeStart, int removeEnd, const QString& insert, int base, int extent);

 private:
  void onControllerChanged();
  void refreshFormats();
  void onContentsChange(int position, int removed, int added);

  TextEditingController ownController_;
  QPointer<TextEditingController> controller_;
  QPointer<QQuickTextDocument> document_;
  FormatRunHighlighter* highlighter_;
  QMetaObject::Connection controllerConnection_;
  QMetaObject::Connection documentConnection_;
  QColor matchColor_;
  QColor activeMatchColor_;
  TextEditingValue fieldState_;
  bool applying_ = false;
  // The field changed its text itself and has not reported that text yet.
  bool fieldAhead_ = false;
  bool composing_ = false;
  bool ready_ = false;
  bool singleLine_ = false;
};

}  // namespace quelta
