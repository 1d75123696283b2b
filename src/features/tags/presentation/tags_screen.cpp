/*
 * Bridges the state holders and the QML tag views. Lists come in through the three setters, which
 * store them and call `rebuild` to refresh the grid rows and announce the change. User actions go
 * out as events through the two sinks. An edit does not touch the stored lists here, so it becomes
 * visible once a setter brings the new state.
 */
#include "features/tags/presentation/tags_screen.h"

#include "features/tags/presentation/tag_editor_rules.h"

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

// An empty variant reaches QML as undefined, which is how "no colour" is told from a real one.
QVariant colorValue(const std::optional<qint64>& argb) {
  if (!argb)
    return {};
  return QColor::fromRgba(static_cast<QRgb>(*argb & 0xFFFFFFFF));
}

// The reverse of `colorValue`. `rgba()` is unsigned, so the stored number stays positive even with
// full alpha.
std::optional<qint64> argbOf(const QVariant& value) {
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  const QColor color = value.value<QColor>();
  // An invalid QColor has zero RGB parts and would otherwise be stored as black.
  if (!color.isValid())
    return std::nullopt;
  return static_cast<qint64>(color.rgba());
}

}  // namespace

QVariant TagGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const Row& row = rows_[index.row()];
  switch (role) {
    case IdRole:
      return row.tag.id;
    case NameRole:
      return row.tag.name;
    case IconNameRole:
      return TagGridRules::iconNameOr(row.tag.iconName, u"sell"_s);
    case ColorRole:
      // Without a colour the role still yields a QColor, an invalid one, so its type stays the
      // same for delegates.
      return row.tag.color ? colorValue(row.tag.color) : QVariant::fromValue(QColor());
    case ActivityCountRole:
      return row.summary.activityCount;
    case PageCountRole:
      return row.summary.pageCount;
    case HasLinksRole:
      return row.summary.hasLinks();
    case PreviewRole: {
      QVariantList entries;
      for (const TagLinkEntry& entry : row.summary.entries)
        entries.append(QVariantMap{
            {u"iconName"_s, entry.iconName}, {u"title"_s, entry.title}, {u"activity"_s, entry.isActivity}});
      return entries;
    }
    default:
      return {};
  }
}

// These names are what QML delegates bind to; renaming one here means renaming it there too.
QHash<int, QByteArray> TagGridModel::roleNames() const {
  return {{IdRole, "tagId"},
          {NameRole, "name"},
          {IconNameRole, "iconName"},
          {ColorRole, "tagColor"},
          {ActivityCountRole, "activityCount"},
          {PageCountRole, "pageCount"},
          {HasLinksRole, "hasLinks"},
          {PreviewRole, "preview"}};
}

// Either sink may be empty, as it is checked before use, but `now` must be callable: `save` and
// `updateKnowledgePage` call it unchecked.
TagsScreen::TagsScreen(TagsSink tagsSink, KnowledgeSink knowledgeSink, Now now, QObject* parent)
    : QObject(parent),
      tagsSink_(std::move(tagsSink)),
      knowledgeSink_(std::move(knowledgeSink)),
      now_(std::move(now)),
      grid_(this) {}

TagsScreen::~TagsScreen() = default;

void TagsScreen::setTagsState(const TagsState& state) {
  // Must be stored before the loop, because `tagRecord` looks each id up in `tags_`.
  tags_ = state;
  tagList_.clear();
  for (const Tag& tag : tags_.tags)
    tagList_.append(tagRecord(tag.id));
  rebuild();
  Q_EMIT tagListChanged();
}

void TagsScreen::setActivities(const QList<Activity>& activities, const ActivityExceptionIndex& exceptions) {
  activities_ = activities;
  exceptions_ = exceptions;
  // The exceptions do not enter the grid; readers of `exceptions()` learn of new ones through
  // `changed`.
  rebuild();
}

void TagsScreen::setPages(const QList<KnowledgeItem>& pages) {
  pages_ = pages;
  pageList_.clear();
  for (const KnowledgeItem& page : pages_)
    pageList_.append(QVariantMap{{u"id"_s, page.id}, {u"title"_s, page.title}});
  rebuild();
  Q_EMIT pageListChanged();
}

bool TagsScreen::updateKnowledgePage(const QString& id, const QVariantMap& changes) {
  for (const KnowledgeItem& page : pages_) {
    if (page.id != id)
      continue;
    // Edits a copy: fields whose key is absent from `changes` keep their loaded value, and unknown
    // keys are ignored. `pages_` itself stays as it was.
    KnowledgeItem updated = page;
    if (changes.contains(u"title"_s))
      updated.title = changes.value(u"title"_s).toString();
    if (changes.contains(u"tagIds"_s))
      updated.tagIds = changes.value(u"tagIds"_s).toStringList();
    if (changes.contains(u"isFavorite"_s))
      updated.isFavorite = changes.value(u"isFavorite"_s).toBool();
    updated.updatedAt = now();
    sendKnowledge(UpdateKnowledgeItemEvent{updated});
    return true;
  }
  return false;
}

void TagsScreen::deleteKnowledgePage(const QString& id) {
  // Unlike an update, this needs no loaded page, so the id is sent unchecked.
  sendKnowledge(DeleteKnowledgeItemEvent{id});
}

void TagsScreen::rebuild() {
  // The summaries are only read for the tags there are: without one, every activity and page would be
  // looked through for nothing, on each list the holders bring.
  const QHash<QString, TagLinkSummary> summaries =
      tags_.tags.isEmpty() ? QHash<QString, TagLinkSummary>{} : buildTagLinkSummaries(activities_, pages_);
  QList<TagGridModel::Row> rows;
  rows.reserve(tags_.tags.size());
  // A tag that nothing carries has no entry in the hash, and `value` then gives an empty summary
  // with zero counts.
  for (const Tag& tag : tags_.tags)
    rows.append({tag, summaries.value(tag.id)});
  grid_.apply(rows);
  // Raised before the signal, so handlers of `changed` already read the new revision and rows.
  ++revision_;
  Q_EMIT changed();
}

std::optional<Tag> TagsScreen::findTag(const QString& id) const {
  for (const Tag& tag : tags_.tags) {
    if (tag.id == id)
      return tag;
  }
  return std::nullopt;
}

void TagsScreen::sendKnowledge(KnowledgeEvent event) const {
  if (knowledgeSink_)
    knowledgeSink_(std::move(event));
}

QVariantList TagsScreen::palette() const {
  QVariantList colors;
  for (const qint64 value : TagEditorRules::kPalette)
    colors.append(colorValue(value));
  return colors;
}

void TagsScreen::reorder(const QString& draggedId, const QString& targetId) {
  QStringList ids;
  for (const Tag& tag : tags_.tags)
    ids.append(tag.id);
  // Nothing is sent for a drop on itself or an unknown id. The event carries the complete id list
  // in its new order, not just the move.
  if (const auto next = TagGridRules::reorderTags(ids, draggedId, targetId); next && tagsSink_)
    tagsSink_(TagsReordered{*next});
}

QVariantMap TagsScreen::tagRecord(const QString& id) const {
  const std::optional<Tag> tag = findTag(id);
  if (!tag)
    return {};
  return {{u"id"_s, tag->id},
          {u"name"_s, tag->name},
          {u"color"_s, colorValue(tag->color)},
          {u"iconName"_s, tag->iconName.value_or(QString())}};
}

bool TagsScreen::save(const QString& existingId, const QString& name, const QVariant& color,
                      const QString& iconName) {
  std::optional<Tag> existing;
  if (!existingId.isEmpty()) {
    // An empty id means a new tag. A given id that is no longer in the list fails here, rather
    // than falling through and adding a second tag.
    existing = findTag(existingId);
    if (!existing)
      return false;
  }
  const TagEditorRules::Draft draft{name, argbOf(color),
                                    iconName.isEmpty() ? std::nullopt : std::optional<QString>(iconName)};
  std::optional<TagsEvent> event = TagEditorRules::save(existing, draft, now_());
  if (!event)
    return false;
  if (tagsSink_)
    tagsSink_(std::move(*event));
  // True says that the draft was accepted, not that the write succeeded; a failed write shows up
  // later in the tags state.
  return true;
}

void TagsScreen::deleteTag(const QString& id) {
  if (!id.isEmpty() && tagsSink_)
    tagsSink_(TagDeleted{id});
}

QString TagsScreen::deleteMessage(const QString& name, bool russian) const {
  return TagEditorRules::deleteMessage(name, russian);
}

QString TagsScreen::pickedIconName(const QString& chosen) const {
  return TagEditorRules::pickedIconName(chosen).value_or(QString());
}

QString TagsScreen::tagIconName(const QString& stored) const {
  // QML passes an empty string for "no icon", which becomes none here and so leads to the "sell"
  // fallback.
  return TagGridRules::iconNameOr(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored),
                                  u"sell"_s);
}

int TagsScreen::previewRows(double available, double iconSize, double lineHeight, int entries) const {
  return TagGridRules::previewRowsThatFit(available, iconSize, lineHeight, entries);
}

QVariantMap TagsScreen::gridGeometry(double width) const {
  // Uses the default tile extent and spacing, so a view that lays out the grid has to use the same
  // spacing for the tiles to fit.
  const auto geometry = TagGridRules::gridGeometry(width);
  return {{u"columns"_s, geometry.columns}, {u"tile"_s, geometry.tile}};
}

}  // namespace quelta

#include "moc_tags_screen.cpp"
