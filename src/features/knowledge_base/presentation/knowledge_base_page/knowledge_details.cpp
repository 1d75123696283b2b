/*
 * Passes reads and writes between the details panel in QML and the open page's cubit. Each call
 * looks the cubit up again through the editor, so it follows a change of editor; without one,
 * reads come back empty and writes do nothing. The only signal is editorChanged, so after a write
 * QML has to ask for a snapshot or the menu again to see the result. The icon name, tag count and
 * tag record helpers work on their arguments alone and need no editor.
 */
#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_details.h"

#include "features/knowledge_base/presentation/knowledge_base_page/knowledge_base_rules.h"
#include "features/knowledge_base/presentation/knowledge_editor_model.h"
#include "shared/theme/icon_catalogue.h"

#include <QColor>

namespace quelta {

using namespace Qt::StringLiterals;

namespace {

// These strings are what QML receives as an entry's `value` and matches on, so changing one breaks
// its handler. Note that deleteEntry becomes "delete".
QString actionName(DetailsAction action) {
  switch (action) {
    case DetailsAction::icon:
      return u"icon"_s;
    case DetailsAction::removeIcon:
      return u"removeIcon"_s;
    case DetailsAction::tags:
      return u"tags"_s;
    case DetailsAction::fullWidth:
      return u"fullWidth"_s;
    case DetailsAction::hideFromGraph:
      return u"hideFromGraph"_s;
    case DetailsAction::divider:
      return u"divider"_s;
    case DetailsAction::deleteEntry:
      return u"delete"_s;
  }
  return {};
}

}  // namespace

KnowledgeDetails::KnowledgeDetails(QObject* parent) : QObject(parent) {}

void KnowledgeDetails::setEditor(KnowledgeEditorModel* editor) {
  if (editor_ == editor)
    return;
  editor_ = editor;
  Q_EMIT editorChanged();
}

KnowledgeEditorCubit* KnowledgeDetails::cubit() const {
  // editor_ is a QPointer and turns null when the editor is destroyed, which this check covers
  // along with an editor never set.
  return editor_ ? editor_->cubit() : nullptr;
}

QVariantMap KnowledgeDetails::snapshot() const {
  KnowledgeEditorCubit* c = cubit();
  if (!c)
    return {};
  const KnowledgeEditorState& state = c->state();
  // iconName is the stored name as it is, even if the catalogue does not know it; shownIcon is the
  // one to draw, "interests" when nothing resolves.
  return {{u"tagIds"_s, state.selectedTagIds},
          {u"iconName"_s, state.selectedIconName.value_or(QString())},
          {u"shownIcon"_s, iconToName(iconFromName(state.selectedIconName)).value_or(u"interests"_s)},
          {u"color"_s, state.selectedColorValue
                           ? QVariant(QColor::fromRgba(QRgb(quint32(*state.selectedColorValue))))
                           : QVariant()},
          {u"isFullWidth"_s, state.isFullWidth},
          {u"hideFromGraph"_s, state.hideFromGraph}};
}

QVariantList KnowledgeDetails::menuEntries(bool russian) const {
  KnowledgeEditorCubit* c = cubit();
  if (!c)
    return {};
  QVariantList out;
  for (const DetailsMenuEntry& entry : KnowledgeBaseRules::detailsMenuEntries(c->state(), russian)) {
    // A divider carries only its own key and no `value`, so QML has to test `divider` before
    // reading the other fields.
    if (entry.action == DetailsAction::divider) {
      out.append(QVariantMap{{u"divider"_s, true}});
      continue;
    }
    out.append(QVariantMap{{u"value"_s, actionName(entry.action)},
                           {u"label"_s, entry.label},
                           {u"icon"_s, entry.icon},
                           {u"selected"_s, entry.checked},
                           {u"destructive"_s, entry.destructive}});
  }
  return out;
}

void KnowledgeDetails::setIcon(const QString& name) {
  // An empty name clears the icon. Other names are passed on unchecked; pickedIconName does the
  // catalogue check.
  if (KnowledgeEditorCubit* c = cubit())
    c->setIcon(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void KnowledgeDetails::setColor(const QVariant& color) {
  KnowledgeEditorCubit* c = cubit();
  if (!c)
    return;
  const QColor value = color.value<QColor>();
  // Undefined and anything that does not convert to a colour both clear it. rgba() is an unsigned
  // 32-bit value, so widening keeps it positive: 0xFF7C5CFF is stored as 4286340351, and snapshot
  // casts it back to the same colour.
  c->setColor(color.isValid() && value.isValid() ? std::optional<qint64>(qint64(value.rgba()))
                                                 : std::nullopt);
}

void KnowledgeDetails::setTags(const QStringList& tagIds) {
  if (KnowledgeEditorCubit* c = cubit())
    c->setTags(tagIds);
}

void KnowledgeDetails::setFullWidth(bool value) {
  if (KnowledgeEditorCubit* c = cubit())
    c->setFullWidth(value);
}

void KnowledgeDetails::setHideFromGraph(bool value) {
  if (KnowledgeEditorCubit* c = cubit())
    c->setHideFromGraph(value);
}

void KnowledgeDetails::deletePage() {
  if (KnowledgeEditorCubit* c = cubit())
    c->tryDelete();
}

// setIcon takes "" as a request to clear, so a caller that wants to keep the present icon must
// check for an empty result first.
QString KnowledgeDetails::pickedIconName(const QVariant& chosen) const {
  const QString name = chosen.toString();
  if (name.isEmpty())
    return {};
  return iconToName(iconFromName(name)).value_or(QString());
}

QString KnowledgeDetails::tagCountLabel(int count, bool russian) const {
  return KnowledgeBaseRules::tagCountLabel(count, russian);
}

QVariantList KnowledgeDetails::selectedTags(const QStringList& selected, const QVariantList& tags) const {
  QVariantList out;
  for (const QVariant& tag : tags) {
    // Selected ids without a record are dropped, by the same rule as knownTagIds but on whole
    // records.
    if (selected.contains(tag.toMap().value(u"id"_s).toString()))
      out.append(tag);
  }
  return out;
}

}  // namespace quelta

#include "moc_knowledge_details.cpp"
