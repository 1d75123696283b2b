#pragma once

#include "core/domain/activity.h"
#include "core/domain/knowledge_item.h"
#include "features/activities/domain/activity_exception_index.h"
#include "features/knowledge_base/state/knowledge_event.h"
#include "features/tags/presentation/tag_grid_rules.h"
#include "features/tags/state/tags_state.h"
#include "shared/widgets/row_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace quelta {

struct TagGridRow {
  Tag tag;
  TagLinkSummary summary;
  bool operator==(const TagGridRow&) const = default;
};

// The tags in display order as grid tiles: each tag with what carries it. Rows change in place when the
// state holders move on.
class TagGridModel : public RowListModel<TagGridRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("part of TagsScreen")

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    NameRole,
    IconNameRole,
    ColorRole,  // the tag's own colour, or an invalid colour
    ActivityCountRole,
    PageCountRole,
    HasLinksRole,
    PreviewRole,  // [{ iconName, title, activity }]
  };

  using Row = TagGridRow;
  using RowListModel::RowListModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void apply(const QList<Row>& rows) {
    applyRows(rows, [](const Row& row) { return row.tag.id; });
  }
};

// What the tag screens read and send: the tags, the loaded activities and pages (empty while their state
// holders have not loaded), and the events for the tags and knowledge state holders. Made by whoever owns
// the state holders; views read it.
class TagsScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the owner of the state holders")
  Q_PROPERTY(quelta::TagGridModel* grid READ grid CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(int tagCount READ tagCount NOTIFY changed)
  Q_PROPERTY(QVariantList palette READ palette CONSTANT)
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  // Every tag as { id, name, color, iconName } and every loaded page as { id, title }, in the holders'
  // order, for views that link activities to them; each changes only with its own holder.
  Q_PROPERTY(QVariantList tagList READ tagList NOTIFY tagListChanged)
  Q_PROPERTY(QVariantList pageList READ pageList NOTIFY pageListChanged)

 public:
  using TagsSink = std::function<void(TagsEvent)>;
  using KnowledgeSink = std::function<void(KnowledgeEvent)>;
  using Now = std::function<DateTime()>;

  TagsScreen(TagsSink tagsSink, KnowledgeSink knowledgeSink, Now now, QObject* parent = nullptr);
  ~TagsScreen() override;

  void setTagsState(const TagsState& state);
  void setActivities(const QList<Activity>& activities, const ActivityExceptionIndex& exceptions = {});
  void setPages(const QList<KnowledgeItem>& pages);

  const QList<Tag>& tags() const { return tags_.tags; }
  const QList<Activity>& activities() const { return activities_; }
  const ActivityExceptionIndex& exceptions() const { return exceptions_; }
  const QList<KnowledgeItem>& pages() const { return pages_; }
  std::optional<Tag> findTag(const QString& id) const;
  void sendKnowledge(KnowledgeEvent event) const;
  DateTime now() const { return now_(); }

  TagGridModel* grid() { return &grid_; }
  bool loading() const { return tags_.status == TagsStatus::loading; }
  int tagCount() const { return static_cast<int>(tags_.tags.size()); }
  QVariantList palette() const;
  int revision() const { return revision_; }
  QVariantList tagList() const { return tagList_; }
  QVariantList pageList() const { return pageList_; }

  // Sends the loaded page `id` with the given fields changed ("title", "tagIds", "isFavorite") and a new
  // update time; false, sending nothing, for a page that is not loaded.
  Q_INVOKABLE bool updateKnowledgePage(const QString& id, const QVariantMap& changes);
  Q_INVOKABLE void deleteKnowledgePage(const QString& id);

  // The drop of one tile on another.
  Q_INVOKABLE void reorder(const QString& draggedId, const QString& targetId);
  // { id, name, color (or undefined), iconName } of a tag, or an empty map.
  Q_INVOKABLE QVariantMap tagRecord(const QString& id) const;
  // Sends the new or edited tag; false, sending nothing, while the trimmed name is empty. `color` is a
  // colour or undefined, `iconName` empty for none.
  Q_INVOKABLE bool save(const QString& existingId, const QString& name, const QVariant& color,
                        const QString& iconName);
  Q_INVOKABLE void deleteTag(const QString& id);
  Q_INVOKABLE QString deleteMessage(const QString& name, bool russian) const;
  // The icon name kept from the icon menu's answer: a catalogue name, else "".
  Q_INVOKABLE QString pickedIconName(const QString& chosen) const;
  // The icon drawn for a tag's stored icon name.
  Q_INVOKABLE QString tagIconName(const QString& stored) const;
  Q_INVOKABLE int previewRows(double available, double iconSize, double lineHeight, int entries) const;
  // { columns, tile } of a grid `width` wide.
  Q_INVOKABLE QVariantMap gridGeometry(double width) const;

 Q_SIGNALS:
  void changed();
  void tagListChanged();
  void pageListChanged();

 private:
  void rebuild();

  TagsSink tagsSink_;
  KnowledgeSink knowledgeSink_;
  Now now_;
  TagsState tags_;
  QList<Activity> activities_;
  ActivityExceptionIndex exceptions_;
  QList<KnowledgeItem> pages_;
  TagGridModel grid_;
  int revision_ = 0;
  QVariantList tagList_;
  QVariantList pageList_;
};

}  // namespace quelta
