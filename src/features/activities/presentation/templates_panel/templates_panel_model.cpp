/*
 * Merges saved templates from a port and recurring series from an activities feed into one flat
 * list, filtered by the query. Changed inputs and source signals lead to rebuild(), which
 * refreshes the copies in saved_ and series_, works out the wanted rows and edits rows_ step by
 * step towards them. Lookups search those copies by id. Edits are only sent to the port, and rows
 * change once it reports a new list.
 */
#include "features/activities/presentation/templates_panel/templates_panel_model.h"

#include "features/activities/presentation/activities_feed.h"
#include "features/activities/presentation/detail_host/activity_detail_host.h"
#include "features/activities/presentation/templates_panel/templates_panel_rules.h"
#include "features/activities/templates/activity_template_factory.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

const QString kTemplate = u"template"_s;
const QString kSeries = u"series"_s;

}  // namespace

TemplatesPanelModel::TemplatesPanelModel(QObject* parent) : QAbstractListModel(parent) {
  // The setters only emit; these connections do the rebuilding. Made in the constructor, they run
  // before slots connected later, so those already see the new rows.
  connect(this, &TemplatesPanelModel::inputsChanged, this, &TemplatesPanelModel::rebuild);
  connect(this, &TemplatesPanelModel::queryChanged, this, &TemplatesPanelModel::rebuild);
}

TemplatesPanelModel::~TemplatesPanelModel() = default;

void TemplatesPanelModel::setTemplates(ActivityTemplatesPort* templates) {
  if (templates == templates_)
    return;
  if (templates_)
    disconnect(templates_, nullptr, this, nullptr);
  templates_ = templates;
  if (templates_) {
    // Connected before watch(), which may report a list at once. The emit below rebuilds again,
    // and equal rows are then left alone.
    connect(templates_, &ActivityTemplatesPort::templatesChanged, this, &TemplatesPanelModel::rebuild);
    templates_->watch();
  }
  Q_EMIT inputsChanged();
}

void TemplatesPanelModel::setFeed(ActivitiesFeed* feed) {
  if (feed == feed_)
    return;
  if (feed_)
    disconnect(feed_, nullptr, this, nullptr);
  feed_ = feed;
  if (feed_) {
    connect(feed_, &ActivitiesFeed::snapshotChanged, this, &TemplatesPanelModel::rebuild);
    connect(feed_, &ActivitiesFeed::loadedChanged, this, &TemplatesPanelModel::rebuild);
  }
  Q_EMIT inputsChanged();
}

void TemplatesPanelModel::setQuery(const QString& query) {
  if (query == query_)
    return;
  query_ = query;
  Q_EMIT queryChanged();
}

int TemplatesPanelModel::templateCount() const {
  int count = 0;
  for (const Row& row : rows_)
    count += row.kind == kTemplate ? 1 : 0;
  return count;
}

void TemplatesPanelModel::rebuild() {
  saved_ = templates_ ? templates_->templates() : QList<ActivityTemplate>();
  series_ = feed_ ? TemplatesPanelRules::recurringSeries(feed_->snapshot().activities, feed_->loaded())
                  : QList<Activity>();
  QList<Row> next;
  for (const ActivityTemplate& t : std::as_const(saved_)) {
    if (TemplatesPanelRules::matches(t.name, query_))
      next << Row{kTemplate,       t.id, t.name, ActivityValue(t.activity), t.activity.isRecurring(),
                  query_.isEmpty()};
  }
  for (const Activity& a : std::as_const(series_)) {
    if (TemplatesPanelRules::matches(a.title, query_))
      next << Row{kSeries, a.id, a.title, ActivityValue(a), true, false};
  }

  const QList<Row> before = rows_;
  // The kind is part of the key, so a template and a series with the same id stay two rows, as
  // "template:7" and "series:7".
  auto keyOf = [](const Row& row) { return row.kind + u':' + row.key; };
  QSet<QString> nextKeys;
  for (const Row& row : next)
    nextKeys.insert(keyOf(row));
  // Runs from the end so that a removal does not shift the rows still to be checked.
  for (int i = int(rows_.size()) - 1; i >= 0; --i) {
    if (!nextKeys.contains(keyOf(rows_.at(i)))) {
      beginRemoveRows({}, i, i);
      rows_.removeAt(i);
      endRemoveRows();
    }
  }
  // Before step i, rows 0 to i − 1 already match `next`, so the search can start at i. With rows A
  // B C and wanted C A D, B has been removed above; C is then found at 1 and moved to 0, A already
  // stands at 1, and D is inserted at 2.
  for (int i = 0; i < next.size(); ++i) {
    const Row& wanted = next.at(i);
    int found = -1;
    for (int j = i; j < rows_.size(); ++j) {
      if (keyOf(rows_.at(j)) == keyOf(wanted)) {
        found = j;
        break;
      }
    }
    if (found < 0) {
      beginInsertRows({}, i, i);
      rows_.insert(i, wanted);
      endInsertRows();
      continue;
    }
    if (found != i) {
      // The row always moves up here (found > i), so the gap Qt expects as destination is the same
      // number as the final position.
      beginMoveRows({}, found, found, {}, i);
      rows_.move(found, i);
      endMoveRows();
    }
    // Values compare by content, so an unchanged activity keeps its row untouched.
    if (!(rows_.at(i) == wanted)) {
      rows_[i] = wanted;
      Q_EMIT dataChanged(index(i), index(i));
    }
  }
  // One signal however many rows were edited, sent once rows_ is final, so templateCount and empty
  // are read from the finished list.
  if (before != rows_)
    Q_EMIT rowsChanged();
}

int TemplatesPanelModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TemplatesPanelModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size())
    return {};
  const Row& row = rows_.at(index.row());
  switch (role) {
    case KindRole:
      return row.kind;
    case KeyRole:
      return row.key;
    case TitleRole:
    case Qt::DisplayRole:
      return row.title;
    case ActivityRole:
      return QVariant::fromValue(row.activity);
    case RecurringRole:
      return row.recurring;
    case DraggableRole:
      return row.draggable;
    default:
      return {};
  }
}

QHash<int, QByteArray> TemplatesPanelModel::roleNames() const {
  return {{KindRole, "kind"},           {KeyRole, "key"},
          {TitleRole, "title"},         {ActivityRole, "activity"},
          {RecurringRole, "recurring"}, {DraggableRole, "draggable"}};
}

// Searches saved_ rather than the visible rows, so a template hidden by the query is still found.
// The pointer leads into saved_ and must not be used after the next rebuild(), which replaces that
// list.
const ActivityTemplate* TemplatesPanelModel::findTemplate(const QString& id) const {
  for (const ActivityTemplate& t : saved_) {
    if (t.id == id)
      return &t;
  }
  return nullptr;
}

// Any kind other than "template" is looked up among the series.
ActivityValue TemplatesPanelModel::blueprintOf(const QString& kind, const QString& key) const {
  if (kind == kTemplate) {
    const ActivityTemplate* found = findTemplate(key);
    return found ? ActivityValue(found->activity) : ActivityValue();
  }
  for (const Activity& a : series_) {
    if (a.id == key)
      return ActivityValue(ActivityTemplateFactory::blueprintFromActivity(a));
  }
  return {};
}

ActivityValue TemplatesPanelModel::seriesOf(const QString& key) const {
  for (const Activity& a : series_) {
    if (a.id == key)
      return ActivityValue(a);
  }
  return {};
}

QString TemplatesPanelModel::nameOf(const QString& key) const {
  const ActivityTemplate* found = findTemplate(key);
  return found ? found->name : QString();
}

// True means only that the update was sent; the new name appears when the port's changed list
// comes back through rebuild().
bool TemplatesPanelModel::rename(const QString& key, const QString& typed) {
  const ActivityTemplate* found = findTemplate(key);
  if (!found || !templates_)
    return false;
  const std::optional<ActivityTemplate> next = TemplatesPanelRules::renamed(*found, typed);
  if (!next)
    return false;
  templates_->updateTemplate(*next);
  return true;
}

void TemplatesPanelModel::duplicate(const QString& key) {
  const ActivityTemplate* found = findTemplate(key);
  if (found && templates_)
    templates_->addTemplate(TemplatesPanelRules::duplicateOf(*found, russian_));
}

void TemplatesPanelModel::remove(const QString& key) {
  if (templates_ && findTemplate(key))
    templates_->deleteTemplate(key);
}

// A row borders two gaps, and a drop into either leaves it in place: for `from` 1 these are gaps 1
// and 2, hence the two comparisons below.
void TemplatesPanelModel::reorder(int from, int to) {
  // Only the unfiltered list is reorderable, so its positions are those of the saved templates.
  if (!templates_ || !query_.isEmpty() || from == to || from + 1 == to)
    return;
  QStringList ids;
  for (const ActivityTemplate& t : saved_)
    ids << t.id;
  // Positions out of range return the same ids, so the comparison below also keeps those drops
  // from being sent.
  const QStringList next = TemplatesPanelRules::reorderedIds(ids, from, to);
  if (next != ids)
    templates_->reorderTemplates(next);
}

}  // namespace quelta

#include "moc_templates_panel_model.cpp"
