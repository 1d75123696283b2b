#pragma once

#include "features/knowledge_base/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor_row_model.h"
#include "features/knowledge_base/presentation/editor_view_rules.h"
#include "features/knowledge_base/presentation/slash_commands.h"
#include "shared/theme/app_theme.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>

namespace quelta {

// The editor's presentation rules as QML reads them.
class EditorLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // { size, weight, italic, struckThrough }
  Q_INVOKABLE QVariantMap textLook(int type, bool checked, bool compact) const;
  Q_INVOKABLE QString textHint(int type, bool russian) const;
  Q_INVOKABLE double dividerHeight(bool compact) const { return dividerBoxHeight(compact); }
  // { emoji, hint }
  Q_INVOKABLE QVariantMap callout(int variant, bool russian) const;
  Q_INVOKABLE bool usesGrayDark(bool appDark, bool blackVariant, bool grayBackground) const {
    return editorUsesGrayDark(appDark, blackVariant, grayBackground);
  }
  Q_INVOKABLE quelta::AppTheme grayDarkTheme() const;
  // A text style of the given face, for fields whose size and weight follow the block's kind.
  Q_INVOKABLE quelta::TextStyle style(const quelta::TextStyle& base, double size, int weight,
                                      const QColor& color) const;
  // The columns of a container `width` wide with these ratios: [{ x, width }], left to right; the
  // gutter after column i starts at its x + width.
  Q_INVOKABLE QVariantList columnLayout(const QVariantList& ratios, double width) const;
  // The block list's contentY that brings the span from `top` to `bottom` (content coordinates) between
  // the insets; see revealedContentY().
  Q_INVOKABLE double revealedContentY(double contentY, double viewHeight, double topInset, double bottomInset,
                                      double top, double bottom, double minContentY,
                                      double maxContentY) const {
    return quelta::revealedContentY(
        {contentY, viewHeight, topInset, bottomInset, top, bottom, minContentY, maxContentY});
  }
};

// A read-only text block's own controller: it draws the block's text and marks and takes no edits.
class BlockTextPreview : public BlockTextEditingController {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::TextBlockValue source READ source WRITE setSource NOTIFY sourceChanged)
  // [query, active ordinal] of find in page, or an empty list.
  Q_PROPERTY(QVariantList highlight READ highlight WRITE setHighlight NOTIFY sourceChanged)

 public:
  explicit BlockTextPreview(QObject* parent = nullptr) : BlockTextEditingController({}, {}, parent) {}
  TextBlockValue source() const { return source_; }
  void setSource(const TextBlockValue& source);
  QVariantList highlight() const {
    return findHighlight ? QVariantList{findHighlight->query, findHighlight->activeOrdinal} : QVariantList{};
  }
  void setHighlight(const QVariantList& highlight) {
    setFindHighlight(highlight.size() == 2 ? std::optional<FindHighlight>(
                                                 FindHighlight{highlight[0].toString(), highlight[1].toInt()})
                                           : std::nullopt);
  }
  // The link under a logical offset ("" when none).
  Q_INVOKABLE QString linkAtOffset(int logicalOffset) const {
    return hrefAt(logicalOffset).value_or(QString());
  }

 Q_SIGNALS:
  void sourceChanged();

 private:
  TextBlockValue source_;
};

// The formatting toolbar and the link dialog over a live block's controller.
class BlockFormatting : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // [start, end] in logical offsets, or an empty list while the selection is collapsed.
  Q_INVOKABLE QVariantList selection(quelta::BlockTextEditingController* controller) const;
  // { bold, italic, strikethrough, underline, code, link } over the selection.
  Q_INVOKABLE QVariantMap state(quelta::BlockTextEditingController* controller) const;
  // Mark types: 0 bold, 1 italic, 2 strikethrough, 3 underline, 4 code.
  Q_INVOKABLE void toggleMark(quelta::BlockTextEditingController* controller, int type) const;
  Q_INVOKABLE QString linkTarget(quelta::BlockTextEditingController* controller, int start, int end) const;
  // The dialog's answer for the range taken when it opened; `answered` false leaves the marks.
  Q_INVOKABLE void applyLink(quelta::BlockTextEditingController* controller, int start, int end,
                             const QString& answer, bool answered) const;
  Q_INVOKABLE QString normalizeUrl(const QString& text) const { return quelta::normalizeUrl(text); }
  // Empties a block's text, caret at the start (a slash command ran).
  Q_INVOKABLE void clearText(quelta::BlockTextEditingController* controller) const;
  // A text that came from the document reaches a plain field, the caret at the end of what changed.
  Q_INVOKABLE void applyExternalText(quelta::TextEditingController* controller, const QString& text) const;
  Q_INVOKABLE void setCaret(quelta::BlockTextEditingController* controller, int logicalOffset) const;
};

// Sees the key presses of an item before the item acts on them; the handler returns true to consume one.
// The focus wrapper of the text blocks: slash menu keys and block navigation come before the field.
class KeyInterceptor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  // function(key, modifiers, autoRepeat) -> bool
  Q_PROPERTY(QJSValue handler READ handler WRITE setHandler NOTIFY handlerChanged)

 public:
  using QObject::QObject;
  ~KeyInterceptor() override;
  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* target);
  QJSValue handler() const { return handler_; }
  void setHandler(const QJSValue& handler) {
    handler_ = handler;
    Q_EMIT handlerChanged();
  }
  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  void targetChanged();
  void handlerChanged();

 private:
  QPointer<QQuickItem> target_;
  QJSValue handler_;
};

// The slash menu of one live text block: its state, the filtered commands and the keys it takes.
class SlashMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY commandsChanged)
  Q_PROPERTY(bool showPageTitle MEMBER showPageTitle_ NOTIFY commandsChanged)
  Q_PROPERTY(bool visible READ visible NOTIFY stateChanged)
  Q_PROPERTY(QString query READ query NOTIFY stateChanged)
  Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightChanged)
  Q_PROPERTY(bool filtering READ filtering NOTIFY stateChanged)
  // [{ icon, label, description, header }]: header is the category's title on the first row of a category
  // while nothing is typed, else "".
  Q_PROPERTY(QVariantList commands READ commands NOTIFY stateChanged)
  Q_PROPERTY(int count READ count NOTIFY stateChanged)
  // Every command, unfiltered: the ribbon's items.
  Q_PROPERTY(QVariantList allCommands READ allCommands NOTIFY commandsChanged)

 public:
  enum class KeyResult { NotHandled, Handled, Activate };
  Q_ENUM(KeyResult)

  explicit SlashMenu(QObject* parent = nullptr);

  bool visible() const { return state_.visible; }
  QString query() const { return state_.query; }
  int highlightedIndex() const { return state_.highlighted; }
  bool filtering() const { return !state_.query.trimmed().isEmpty(); }
  QVariantList commands() const { return rows_; }
  int count() const { return int(filtered_.size()); }
  QVariantList allCommands() const;

  // The block's logical text changed (or only its caret): true when the menu was made anew.
  Q_INVOKABLE bool textChanged(const QString& logicalText);
  Q_INVOKABLE quelta::SlashMenu::KeyResult key(int key);
  Q_INVOKABLE void hide();
  // { action: "pageTitle" | "type" | "insert", value } of a filtered row (of all commands with `all`).
  Q_INVOKABLE QVariantMap commandAt(int index, bool all = false) const;

 Q_SIGNALS:
  void commandsChanged();
  void stateChanged();
  void highlightChanged();

 private:
  void refilter();

  bool russian_ = false;
  bool showPageTitle_ = false;
  SlashMenuState state_;
  QList<SlashCommand> filtered_;
  QVariantList rows_;
};

}  // namespace quelta
