#pragma once

#include "core/domain/activity_template.h"
#include "features/activities/presentation/activity_values.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>

namespace quelta {

class ActivitiesFeed;
class ActivityTemplatesPort;

// The rows of the templates panel: the saved templates, then the recurring series of the loaded
// activities, both narrowed by the filter; rows change in place as the holders bring new lists. Roles:
// kind ("template" or "series"), key (the template's or the series' id), title, activity (the blueprint
// of a template, the series itself), recurring, draggable (saved rows while nothing is filtered).
class TemplatesPanelModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivityTemplatesPort* templates READ templates WRITE setTemplates NOTIFY inputsChanged)
  Q_PROPERTY(quelta::ActivitiesFeed* feed READ feed WRITE setFeed NOTIFY inputsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool russian MEMBER russian_ NOTIFY inputsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  Q_PROPERTY(bool reorderable READ reorderable NOTIFY queryChanged)
  Q_PROPERTY(int templateCount READ templateCount NOTIFY rowsChanged)

 public:
  enum Role { KindRole = Qt::UserRole + 1, KeyRole, TitleRole, ActivityRole, RecurringRole, DraggableRole };

  explicit TemplatesPanelModel(QObject* parent = nullptr);
  ~TemplatesPanelModel() override;

  ActivityTemplatesPort* templates() const { return templates_; }
  void setTemplates(ActivityTemplatesPort* templates);
  ActivitiesFeed* feed() const { return feed_; }
  void setFeed(ActivitiesFeed* feed);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  bool empty() const { return rows_.isEmpty(); }
  bool reorderable() const { return query_.isEmpty(); }
  int templateCount() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // What a tap on a row starts from: a template's stored blueprint unchanged, or the blueprint made from
  // a series. Not valid for an unknown key.
  Q_INVOKABLE quelta::ActivityValue blueprintOf(const QString& kind, const QString& key) const;
  // The series itself, for "Open original".
  Q_INVOKABLE quelta::ActivityValue seriesOf(const QString& key) const;
  // The saved template's current name, for the rename dialog.
  Q_INVOKABLE QString nameOf(const QString& key) const;
  // Sends the rename; false (nothing sent) when the trimmed name is empty or the template is gone.
  Q_INVOKABLE bool rename(const QString& key, const QString& typed);
  Q_INVOKABLE void duplicate(const QString& key);
  Q_INVOKABLE void remove(const QString& key);
  // A saved row dropped from position `from` into the gap `to` (counted with the row still in place).
  Q_INVOKABLE void reorder(int from, int to);

 Q_SIGNALS:
  void inputsChanged();
  void queryChanged();
  void rowsChanged();

 private:
  struct Row {
    QString kind;
    QString key;
    QString title;
    ActivityValue activity;
    bool recurring = false;
    bool draggable = false;
    bool operator==(const Row&) const = default;
  };

  void rebuild();
  const ActivityTemplate* findTemplate(const QString& id) const;

  QPointer<ActivityTemplatesPort> templates_;
  QPointer<ActivitiesFeed> feed_;
  QString query_;
  bool russian_ = false;
  QList<ActivityTemplate> saved_;
  QList<Activity> series_;
  QList<Row> rows_;
  QList<QMetaObject::Connection> connections_;
};

}  // namespace quelta
