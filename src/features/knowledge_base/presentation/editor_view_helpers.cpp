/*
 * Exposes the editor's C++ look, formatting, key and slash-menu logic to QML as variants, lists
 * and maps. Enum values arrive as plain ints and are brought into range or rejected before a cast.
 * The formatting methods keep no state of their own: they read the controller passed in and write
 * changes back to it, and a null controller is ignored. The slash menu does keep state, where the
 * filtered commands and the rows shown are rebuilt together so that one index fits both.
 */
#include "features/knowledge_base/presentation/editor_view_helpers.h"

#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/text_mark_ops.h"
#include "features/knowledge_base/presentation/column_layout.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace quelta {

// The type is clamped before the cast, so a value outside 0 to 7 takes the nearest end: 9 is
// treated as 7 and -1 as 0.
QVariantMap EditorLook::textLook(int type, bool checked, bool compact) const {
  const TextBlockLook look = textBlockLook(TextBlockType(std::clamp(type, 0, 7)), checked, compact);
  return {{u"size"_s, look.fontSize},
          {u"weight"_s, look.weight},
          {u"italic"_s, look.italic},
          {u"struckThrough"_s, look.struckThrough}};
}

QString EditorLook::textHint(int type, bool russian) const {
  return textBlockHint(TextBlockType(std::clamp(type, 0, 7)), russian);
}

QVariantMap EditorLook::callout(int variant, bool russian) const {
  const CalloutLook look = calloutLook(CalloutVariant(std::clamp(variant, 0, 3)), russian);
  return {{u"emoji"_s, look.emoji}, {u"hint"_s, look.hint}};
}

// Returns one map per column with its left edge and width. The first column starts at 0; each
// later one starts a gutter's width after the left edge of the divider before it.
QVariantList EditorLook::columnLayout(const QVariantList& ratios, double width) const {
  QList<double> values;
  for (const QVariant& ratio : ratios) {
    values.append(ratio.toDouble());
  }
  const QList<double> widths = column_layout::widths(values, width);
  QVariantList out;
  for (int i = 0; i < widths.size(); ++i) {
    const double x = i == 0 ? 0.0 : column_layout::dividerLeft(widths, i - 1) + column_layout::kGutter;
    out.append(QVariantMap{{u"x"_s, x}, {u"width"_s, widths[i]}});
  }
  return out;
}

AppTheme EditorLook::grayDarkTheme() const {
  return AppThemeBuilder::darkThemeFor(DarkVariant::gray);
}

// Works on a copy, so the fields of `base` other than size, weight and color carry over and `base`
// itself stays unchanged.
TextStyle EditorLook::style(const TextStyle& base, double size, int weight, const QColor& color) const {
  TextStyle style = base;
  style.size = size;
  style.weight = weight;
  style.color = color;
  return style;
}

void BlockTextPreview::setSource(const TextBlockValue& source) {
  // An equal source returns early, so a repeated assignment neither resets the text nor emits the
  // signal.
  if (source_ == source) {
    return;
  }
  source_ = source;
  if (const auto* block = blockAs<TextBlock>(source.block())) {
    setLogical(block->text, int(block->text.size()), block->marks);
  } else {
    // A source that holds no text block clears the preview, so text of the previous block does not
    // linger.
    setLogical(QString(), 0, TextMarks{});
  }
  Q_EMIT sourceChanged();
}

// Gives either exactly two offsets, start and end, or an empty list. The other methods test for a
// size of 2 to learn whether there is a range to work on.
QVariantList BlockFormatting::selection(BlockTextEditingController* controller) const {
  if (controller == nullptr) {
    return {};
  }
  const auto range = logicalSelection(controller->value(), int(controller->logicalText().size()));
  if (!range) {
    return {};
  }
  return {range->first, range->second};
}

// Without a range the map still has all its keys, filled from a default `FormattingState`, so
// bindings can read them at any time.
QVariantMap BlockFormatting::state(BlockTextEditingController* controller) const {
  const QVariantList range = selection(controller);
  FormattingState s;
  if (range.size() == 2) {
    s = formattingState(controller->marks(), range[0].toInt(), range[1].toInt());
  }
  return {{u"bold"_s, s.bold},           {u"italic"_s, s.italic}, {u"strikethrough"_s, s.strikethrough},
          {u"underline"_s, s.underline}, {u"code"_s, s.code},     {u"link"_s, s.link}};
}

void BlockFormatting::toggleMark(BlockTextEditingController* controller, int type) const {
  const QVariantList range = selection(controller);
  // `code` is the highest mark type accepted; other values are dropped here rather than cast to an
  // enum value that does not exist.
  if (range.size() != 2 || type < 0 || type > int(TextMarkType::code)) {
    return;
  }
  controller->setMarks(
      TextMarkOps::toggle(controller->marks(), range[0].toInt(), range[1].toInt(), TextMarkType(type)));
}

QString BlockFormatting::linkTarget(BlockTextEditingController* controller, int start, int end) const {
  return controller != nullptr ? currentLinkTarget(controller->marks(), start, end) : QString();
}

// The range comes from the caller instead of the current selection, so it need not still be
// selected when the answer arrives. `answered` keeps a dismissed prompt, passed on as no value,
// apart from an answer that is an empty string.
void BlockFormatting::applyLink(BlockTextEditingController* controller, int start, int end,
                                const QString& answer, bool answered) const {
  if (controller == nullptr || start >= end) {
    return;
  }
  const TextMarks marks = controller->marks();
  const TextMarks next =
      applyLinkAnswer(marks, start, end, answered ? std::optional<QString>(answer) : std::nullopt);
  // Unchanged marks are not written back, which spares the controller a needless update.
  if (next != marks) {
    controller->setMarks(next);
  }
}

void BlockFormatting::clearText(BlockTextEditingController* controller) const {
  if (controller != nullptr) {
    controller->setLogical(QString(), 0);
  }
}

void BlockFormatting::applyExternalText(TextEditingController* controller, const QString& text) const {
  // Equal text is left alone, so a value that merely echoes what the field already holds does not
  // disturb it.
  if (controller != nullptr && controller->text() != text) {
    ExternalTextEdit::applyExternalText(*controller, text);
  }
}

void BlockFormatting::setCaret(BlockTextEditingController* controller, int logicalOffset) const {
  if (controller != nullptr) {
    controller->setCaret(logicalOffset);
  }
}

KeyInterceptor::~KeyInterceptor() {
  if (target_) {
    target_->removeEventFilter(this);
  }
}

void KeyInterceptor::setTarget(QQuickItem* target) {
  if (target_ == target) {
    return;
  }
  // The filter leaves the old item before it is installed on the new one, so keys from only one
  // item reach the handler.
  if (target_) {
    target_->removeEventFilter(this);
  }
  target_ = target;
  if (target_) {
    target_->installEventFilter(this);
  }
  Q_EMIT targetChanged();
}

// Passes key presses of the target to the script handler as key code, modifiers and auto-repeat
// flag. A truthy result stops the event before the item sees it; without a callable handler all
// events pass through.
bool KeyInterceptor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != target_ || event->type() != QEvent::KeyPress || !handler_.isCallable()) {
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  const QJSValue result =
      handler_.call({QJSValue(key->key()), QJSValue(int(key->modifiers())), QJSValue(key->isAutoRepeat())});
  return result.toBool();
}

SlashMenu::SlashMenu(QObject* parent) : QObject(parent) {
  // The rows depend on the language and on whether the page title command is shown, so they are
  // rebuilt whenever `commandsChanged` is emitted.
  connect(this, &SlashMenu::commandsChanged, this, &SlashMenu::refilter);
}

// Lists the commands in the order `commandAt` uses with `all` set, so a position here is a valid
// index there.
QVariantList SlashMenu::allCommands() const {
  QVariantList list;
  for (const SlashCommand& command : buildSlashCommands(russian_, showPageTitle_)) {
    list.append(QVariantMap{{u"icon"_s, command.icon}, {u"label"_s, command.label}});
  }
  return list;
}

void SlashMenu::refilter() {
  filtered_ = filterSlashCommands(buildSlashCommands(russian_, showPageTitle_), state_.query);
  rows_.clear();
  const bool headers = !filtering();
  std::optional<SlashCategory> previous;
  for (const SlashCommand& command : filtered_) {
    QString header;
    // A header goes on the first row of each run of one category. `previous` starts empty, so the
    // first row gets one too: categories A, A, B give a header, none, a header. While filtering,
    // every header stays empty.
    if (headers && previous != command.category) {
      header = slashCategoryTitle(command.category, russian_);
      previous = command.category;
    }
    rows_.append(QVariantMap{{u"icon"_s, command.icon},
                             {u"label"_s, command.label},
                             {u"description"_s, command.description},
                             {u"header"_s, header}});
  }
  Q_EMIT stateChanged();
}

// `slashTextChanged` updates the state first, and the rows are then rebuilt from the new query.
// The result is true only for the `shown` change; other changes refresh the rows but return false.
bool SlashMenu::textChanged(const QString& logicalText) {
  const SlashTextChange change = slashTextChanged(state_, logicalText);
  if (change == SlashTextChange::none) {
    return false;
  }
  refilter();
  Q_EMIT highlightChanged();
  return change == SlashTextChange::shown;
}

SlashMenu::KeyResult SlashMenu::key(int key) {
  // `slashMenuKey` changes the state in place, so the old values are kept to emit only the signals
  // that apply. `Activate` runs nothing here; the caller has to carry out the command.
  const bool wasVisible = state_.visible;
  const int before = state_.highlighted;
  const SlashKey result = slashMenuKey(state_, key, int(filtered_.size()));
  if (wasVisible != state_.visible) {
    Q_EMIT stateChanged();
  }
  if (before != state_.highlighted) {
    Q_EMIT highlightChanged();
  }
  switch (result) {
    case SlashKey::handled:
      return KeyResult::Handled;
    case SlashKey::activate:
      return KeyResult::Activate;
    case SlashKey::notHandled:
      break;
  }
  return KeyResult::NotHandled;
}

void SlashMenu::hide() {
  // The highlight is reset when the menu next opens.
  state_.visible = false;
  state_.query.clear();
  // Rebuilding after the query is cleared keeps the rows in step with it, and it also emits
  // `stateChanged`, which announces that the menu is hidden.
  refilter();
}

// `all` picks the list that `index` refers to: the full one of `allCommands` or the filtered one
// behind the rows. The result names an action, with the block type as an int in `value`; an index
// out of range gives an empty map.
QVariantMap SlashMenu::commandAt(int index, bool all) const {
  const QList<SlashCommand> list = all ? buildSlashCommands(russian_, showPageTitle_) : filtered_;
  if (index < 0 || index >= list.size()) {
    return {};
  }
  const SlashCommand& command = list[index];
  // The page title is tested first and its `value` is a mere filler, since that action has no
  // block type.
  if (command.isPageTitle) {
    return {{u"action"_s, u"pageTitle"_s}, {u"value"_s, 0}};
  }
  if (command.textBlockType) {
    return {{u"action"_s, u"type"_s}, {u"value"_s, int(*command.textBlockType)}};
  }
  if (command.insertBlockType) {
    return {{u"action"_s, u"insert"_s}, {u"value"_s, int(*command.insertBlockType)}};
  }
  return {};
}

}  // namespace quelta

#include "moc_editor_view_helpers.cpp"
