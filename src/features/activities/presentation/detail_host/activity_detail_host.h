#pragma once

#include "core/async/pending_saves.h"
#include "core/async/stream.h"
#include "core/domain/activity_template.h"
#include "core/time/clock.h"
#include "features/activities/detail_form/activity_detail_form_model.h"
#include "features/activities/presentation/activity_values.h"
#include "shared/text_input/text_editing_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace quelta {

class ActivitiesFeed;
class ActivityDetailDialogs;

// Where a template saved from the form goes: the templates state holder behind the account's seams,
// or a recorder in tests.
class ActivityTemplatesPort : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made with the account's shell seams")

 public:
  using QObject::QObject;
  virtual void addTemplate(const ActivityTemplate& activityTemplate) = 0;
  // What the templates panel reads and sends; a port that only saves keeps no list and ignores them.
  // `watch` starts following the saved templates; `templatesChanged` tells of a new list.
  virtual void watch() {}
  virtual QList<ActivityTemplate> templates() const { return {}; }
  virtual void updateTemplate(const ActivityTemplate& activityTemplate) { Q_UNUSED(activityTemplate); }
  virtual void deleteTemplate(const QString& id) { Q_UNUSED(id); }
  virtual void reorderTemplates(const QStringList& ids) { Q_UNUSED(ids); }

 Q_SIGNALS:
  void templatesChanged();
};

// The form host's state and actions: it makes the form's state holder once (`start`), gives the text
// inputs their first texts, and carries out Done, the autosave on leaving, save as template, delete and
// the links to other activities. Work that waits on a dialog checks that the host is still there before
// it goes on.
//
// Leaving is decided here: Done, close and a delete close the form, and no autosave follows; a route
// left any other way (`routeLeaving`: Escape, the backdrop, back) saves a titled, edited form when
// `autoSave` is on. That save may still wait for the series edit choice after the route and this host
// are gone: its prompt opens over the window, above the route, and the state holder stays open until
// the prompt is answered.
// The end of the process leaves an open form the same way, before the account goes; no prompt can be
// answered then, so an occurrence edit of a series is kept for that occurrence only.
class ActivityDetailHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(quelta::ActivitiesFeed* feed READ feed WRITE setFeed NOTIFY inputsChanged)
  Q_PROPERTY(quelta::ActivityValue activity READ activity WRITE setActivity NOTIFY inputsChanged)
  Q_PROPERTY(quelta::ActivityValue seed READ seed WRITE setSeed NOTIFY inputsChanged)
  Q_PROPERTY(QVariant initialType READ initialType WRITE setInitialType NOTIFY inputsChanged)
  Q_PROPERTY(QVariant initialDueDate READ initialDueDate WRITE setInitialDueDate NOTIFY inputsChanged)
  Q_PROPERTY(QVariant day READ day WRITE setDay NOTIFY inputsChanged)
  // The item the dialogs open over.
  Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY inputsChanged)
  Q_PROPERTY(quelta::ActivityTemplatesPort* templates READ templates WRITE setTemplates NOTIFY inputsChanged)
  Q_PROPERTY(QString timeFormat READ timeFormat WRITE setTimeFormat NOTIFY inputsChanged)
  // On in the desktop panel: a form left without Done, close or delete is saved.
  Q_PROPERTY(bool autoSave READ autoSave WRITE setAutoSave NOTIFY inputsChanged)
  // The route has started to close.
  Q_PROPERTY(bool leaving READ leaving NOTIFY leavingChanged)
  Q_PROPERTY(quelta::ActivityDetailFormModel* form READ form NOTIFY startedChanged)
  Q_PROPERTY(bool started READ started NOTIFY startedChanged)
  Q_PROPERTY(bool editing READ editing NOTIFY startedChanged)
  Q_PROPERTY(QString editedId READ editedId NOTIFY startedChanged)
  // The two text inputs, filled at the start from the occurrence's overrides or the seed.
  Q_PROPERTY(quelta::TextEditingController* titleController READ titleController NOTIFY startedChanged)
  Q_PROPERTY(
      quelta::TextEditingController* descriptionController READ descriptionController NOTIFY startedChanged)
  // Rows of the linked activities open on the form's day: { id, title, kind ("child", "parent",
  // "related"), iconName, color (undefined for none), timeText, activity }.
  Q_PROPERTY(QVariantList desktopActivityRows READ desktopActivityRows NOTIFY linkedActivitiesChanged)
  Q_PROPERTY(QVariantList mobileActivityRows READ mobileActivityRows NOTIFY linkedActivitiesChanged)

 public:
  explicit ActivityDetailHost(QObject* parent = nullptr);
  ~ActivityDetailHost() override;

  ActivitiesFeed* feed() const { return feed_; }
  void setFeed(ActivitiesFeed* feed);
  ActivityValue activity() const { return activity_; }
  void setActivity(const ActivityValue& activity);
  ActivityValue seed() const { return seed_; }
  void setSeed(const ActivityValue& seed);
  QVariant initialType() const { return initialType_; }
  void setInitialType(const QVariant& type);
  QVariant initialDueDate() const { return initialDueDate_; }
  void setInitialDueDate(const QVariant& date);
  QVariant day() const { return day_; }
  void setDay(const QVariant& day);
  QQuickItem* view() const { return view_; }
  void setView(QQuickItem* view);
  ActivityTemplatesPort* templates() const { return templates_; }
  void setTemplates(ActivityTemplatesPort* templates);
  QString timeFormat() const { return timeFormat_; }
  void setTimeFormat(const QString& format);
  bool autoSave() const { return autoSave_; }
  void setAutoSave(bool on);
  bool leaving() const { return leaving_; }

  ActivityDetailFormModel* form() const { return model_.get(); }
  bool started() const { return cubit_ != nullptr; }
  bool editing() const;
  QString editedId() const;
  TextEditingController* titleController() const { return title_.get(); }
  TextEditingController* descriptionController() const { return description_.get(); }
  QVariantList desktopActivityRows() const { return desktopRows_; }
  QVariantList mobileActivityRows() const { return mobileRows_; }

  // Makes the form's state holder from the inputs, once; nothing without a feed.
  Q_INVOKABLE void start();
  // Done, with the inputs' texts: ends with `saveFinished("saved" | "cancelled" | "invalid", message)`.
  // A saved form is closed.
  Q_INVOKABLE void trySave();
  // The headers' close: the form is closed, and leaving saves nothing. The caller pops the route.
  Q_INVOKABLE void closeWithoutSaving();
  // The route starts to close, whichever way; only the first call counts. With `autoSave` on and the
  // form not closed, a titled form that was edited is saved, asking the series edit choice when needed.
  Q_INVOKABLE void routeLeaving();
  // Ends with `deleteFinished(deleted)`; a deleted form is closed.
  Q_INVOKABLE void deleteActivity();
  // "" when added, else the message to show.
  Q_INVOKABLE QString saveAsTemplate(bool russian);
  // The desktop tab's title for a title text: trimmed, "New activity" when empty.
  Q_INVOKABLE QString tabTitle(const QString& title, bool russian) const;

  // The activity link picker's candidates: [{ id, title, type, status }].
  Q_INVOKABLE QVariantList linkCandidates() const;
  // The form's parent becomes `id`; "" when set, else the loop message.
  Q_INVOKABLE QString linkParent(const QString& id, bool russian);
  // `id` becomes a child at once; "" when written or nothing to do, else the loop message.
  Q_INVOKABLE QString linkChild(const QString& id, bool russian);
  Q_INVOKABLE void removeChild(const QString& id);
  // Completes or reopens the activity's occurrence on the form's day.
  Q_INVOKABLE void toggleComplete(const QString& id);
  // The selected ids in the order of the holder's list of records ({ id, … } maps).
  Q_INVOKABLE QVariantList inHolderOrder(const QVariantList& records, const QStringList& selected) const;

  // The tests' ticking clock.
  void setClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }
  // The series edit choice the autosave on leaving asks; by default the dialog over the window.
  void setLeavePrompt(ActivityDetailFormCubit::SeriesEditPrompt prompt) { leavePrompt_ = std::move(prompt); }
  ActivityDetailFormCubit* cubit() const { return cubit_.get(); }

 Q_SIGNALS:
  void inputsChanged();
  void startedChanged();
  void leavingChanged();
  void linkedActivitiesChanged();
  void saveFinished(const QString& outcome, const QString& message);
  void deleteFinished(bool deleted);

 private:
  void leave(ActivityDetailFormCubit::SeriesEditPrompt seriesChoice);
  QCoro::Task<void> runSave(QString title, QString description);
  QCoro::Task<void> runDelete();
  ActivityDetailFormCubit::SeriesEditPrompt seriesPrompt();
  ActivityDetailFormCubit::SeriesEditPrompt leavePrompt() const;
  std::optional<DateTime> dateInput(const QVariant& value) const;
  DateTime formDay() const;
  bool activitiesLoaded() const;
  const QList<Activity>& loadedActivities() const;
  void refreshLinkedActivities();
  QVariantMap rowOf(const Activity& activity, const QString& kind) const;

  QPointer<ActivitiesFeed> feed_;
  ActivityValue activity_;
  ActivityValue seed_;
  QVariant initialType_;
  QVariant initialDueDate_;
  QVariant day_;
  QPointer<QQuickItem> view_;
  QPointer<ActivityTemplatesPort> templates_;
  QString timeFormat_;
  bool autoSave_ = false;
  // Left through Done, close or delete: leaving saves nothing.
  bool closed_ = false;
  bool leaving_ = false;
  // The autosave on leaving still runs; it closes the state holder itself when it ends.
  bool savingOnLeave_ = false;
  ActivityDetailFormCubit::SeriesEditPrompt leavePrompt_;
  std::shared_ptr<const Clock> clock_ = std::make_shared<SystemClock>();
  std::shared_ptr<ActivityDetailFormCubit> cubit_;
  std::unique_ptr<ActivityDetailFormModel> model_;
  std::unique_ptr<TextEditingController> title_;
  std::unique_ptr<TextEditingController> description_;
  QVariantList desktopRows_;
  QVariantList mobileRows_;
  QMetaObject::Connection feedConnection_;
  // Quitting leaves the form first, so its edit is saved.
  PendingSaves::Registration quitFlush_;
};

}  // namespace quelta
