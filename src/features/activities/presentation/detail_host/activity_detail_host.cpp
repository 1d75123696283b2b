/*
 * Runs one activity form from opening to leaving. The inputs are collected by the setters, then
 * start() builds the state holder, the model and the text controllers from them. Saving and
 * deleting run as coroutines that report by signal, while links to children are written straight
 * through the feed. The flags closed_, leaving_ and savingOnLeave_ decide together whether leaving
 * still saves and who closes the state holder. The linked rows are rebuilt whenever the feed, the
 * day, the time format or the form's links change.
 */
#include "features/activities/presentation/detail_host/activity_detail_host.h"

#include "core/settings/settings.h"
#include "core/settings/time_formatting.h"
#include "features/activities/detail_form/activity_detail_dialogs.h"
#include "features/activities/detail_form/activity_link_rules.h"
#include "features/activities/domain/activity_completion.h"
#include "features/activities/presentation/activities_feed.h"
#include "features/activities/state/activities_bloc.h"
#include "features/activities/templates/activity_template_factory.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace quelta {

namespace {

QString loopMessage(bool russian) {
  return russian ? u"Нельзя назначить родителем — получится петля."_s
                 : u"Can't set that as a parent — it would create a loop."_s;
}

// Shows one of the form's dialogs over `view` and answers its choice; none when the view is gone. The
// dialogs object lives in the frame for the whole wait. `engine` makes the dialog when `view` was not
// made by one.
template <typename Choice>
QCoro::Task<std::optional<Choice>> ask(QPointer<QQuickItem> view,
                                       QCoro::Task<std::optional<Choice>> (ActivityDetailDialogs::*show)(),
                                       QPointer<QQmlEngine> engine = {}) {
  // The view is looked at when the prompt opens, not when it was prepared, so a view destroyed in
  // between gives no choice instead of a dialog over a dead item.
  if (!view)
    co_return std::nullopt;
  auto dialogs = std::make_shared<ActivityDetailDialogs>(view.data());
  dialogs->setEngine(engine.data());
  auto asking = ((*dialogs).*show)();
  co_return co_await asking;
}

}  // namespace

ActivityDetailHost::ActivityDetailHost(QObject* parent) : QObject(parent) {}

ActivityDetailHost::~ActivityDetailHost() {
  QObject::disconnect(feedConnection_);
  // Work still waiting on a dialog finds the holder's guard ended and writes nothing more; only the
  // autosave on leaving keeps the holder open until its prompt is answered, and closes it then.
  if (cubit_ && !savingOnLeave_)
    cubit_->close();
}

void ActivityDetailHost::setFeed(ActivitiesFeed* feed) {
  if (feed_ == feed)
    return;
  // The old feed's connection goes first; otherwise its snapshots would still trigger refreshes
  // after the switch.
  QObject::disconnect(feedConnection_);
  feed_ = feed;
  if (feed_)
    feedConnection_ =
        connect(feed_, &ActivitiesFeed::snapshotChanged, this, &ActivityDetailHost::refreshLinkedActivities);
  Q_EMIT inputsChanged();
  refreshLinkedActivities();
}

// Only stores the value: start() reads it once, so a change after that does not reach the running
// form.
void ActivityDetailHost::setActivity(const ActivityValue& activity) {
  activity_ = activity;
  Q_EMIT inputsChanged();
}
void ActivityDetailHost::setSeed(const ActivityValue& seed) {
  seed_ = seed;
  Q_EMIT inputsChanged();
}
void ActivityDetailHost::setInitialType(const QVariant& type) {
  initialType_ = type;
  Q_EMIT inputsChanged();
}
void ActivityDetailHost::setInitialDueDate(const QVariant& date) {
  initialDueDate_ = date;
  Q_EMIT inputsChanged();
}
// Unlike the inputs that only start() uses, the day also decides what the linked rows show, so
// they are rebuilt at once.
void ActivityDetailHost::setDay(const QVariant& day) {
  day_ = day;
  Q_EMIT inputsChanged();
  refreshLinkedActivities();
}
void ActivityDetailHost::setView(QQuickItem* view) {
  view_ = view;
  Q_EMIT inputsChanged();
}
void ActivityDetailHost::setTemplates(ActivityTemplatesPort* templates) {
  templates_ = templates;
  Q_EMIT inputsChanged();
}
void ActivityDetailHost::setTimeFormat(const QString& format) {
  timeFormat_ = format;
  Q_EMIT inputsChanged();
  refreshLinkedActivities();
}
void ActivityDetailHost::setAutoSave(bool on) {
  autoSave_ = on;
  Q_EMIT inputsChanged();
}

bool ActivityDetailHost::editing() const {
  return cubit_ && cubit_->activity().has_value();
}

QString ActivityDetailHost::editedId() const {
  return editing() ? cubit_->activity()->id : QString();
}

// An unset, null or unconvertible value from QML gives no date. A valid one is carried over as its
// instant in milliseconds since the epoch.
std::optional<DateTime> ActivityDetailHost::dateInput(const QVariant& value) const {
  if (!value.isValid() || value.isNull())
    return std::nullopt;
  const QDateTime at = value.toDateTime();
  if (!at.isValid())
    return std::nullopt;
  return DateTime::fromMillisecondsSinceEpoch(at.toMSecsSinceEpoch());
}

// With no usable day set, this is today by the clock, read anew at each call, so it moves on when
// midnight passes.
DateTime ActivityDetailHost::formDay() const {
  return CalendarDate(dateInput(day_).value_or(clock_->now()));
}

bool ActivityDetailHost::activitiesLoaded() const {
  return feed_ && feed_->loaded();
}

// The static empty list gives the returned reference something to refer to while nothing is
// loaded.
const QList<Activity>& ActivityDetailHost::loadedActivities() const {
  static const QList<Activity> none;
  return activitiesLoaded() ? feed_->snapshot().activities : none;
}

void ActivityDetailHost::start() {
  // Without a feed nothing is marked as done, so start() can be called again once the feed is set;
  // after a success, further calls do nothing.
  if (cubit_ || !feed_)
    return;
  ActivityDetailFormCubit::Inputs inputs;
  if (activity_.valid())
    inputs.activity = activity_.activity();
  if (seed_.valid())
    inputs.seed = seed_.activity();
  inputs.initialDueDate = dateInput(initialDueDate_);
  bool ok = false;
  const int type = initialType_.toInt(&ok);
  // The number is checked against the enum's range before the cast; a value that is missing, not a
  // number or out of range leaves the inputs' own default type.
  if (initialType_.isValid() && !initialType_.isNull() && ok && type >= 0 && type <= int(ActivityType::event))
    inputs.initialType = static_cast<ActivityType>(type);
  cubit_ = std::make_shared<ActivityDetailFormCubit>(feed_->bloc(), std::move(inputs), clock_);
  model_ = std::make_unique<ActivityDetailFormModel>();
  model_->setClock(clock_);
  // The unique_ptr owns the model, so the QML engine must not garbage-collect it. The two text
  // controllers below are held in the same way.
  QQmlEngine::setObjectOwnership(model_.get(), QQmlEngine::CppOwnership);
  model_->setCubit(cubit_);
  connect(model_.get(), &ActivityDetailFormModel::linksChanged, this,
          &ActivityDetailHost::refreshLinkedActivities);
  title_ = std::make_unique<TextEditingController>(cubit_->initialTexts().title);
  description_ = std::make_unique<TextEditingController>(cubit_->initialTexts().description);
  QQmlEngine::setObjectOwnership(title_.get(), QQmlEngine::CppOwnership);
  QQmlEngine::setObjectOwnership(description_.get(), QQmlEngine::CppOwnership);
  if (PendingSaves* saves = feed_->bloc().pendingSaves()) {
    // autoSave_ is read when the flush comes, not here, so a later change of the setting counts.
    // The prompt answers at once without a dialog, and leave() ignores the flush if the route was
    // already leaving.
    quitFlush_ = saves->onFlush([this] {
      // Only a form that saves when it is left; the others keep what they had.
      if (!autoSave_)
        return;
      leave([]() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> {
        co_return ActivitySeriesEditChoice::thisOnly;
      });
    });
  }
  // Sent only when the model and both controllers exist, because QML reads all of them again on
  // this signal. The refresh follows since earlier ones found no model and gave empty rows.
  Q_EMIT startedChanged();
  refreshLinkedActivities();
}

// The prompt holds a guarded pointer and reads view_ only when it is asked, so it uses the current
// view, and gives no choice once the host is gone.
ActivityDetailFormCubit::SeriesEditPrompt ActivityDetailHost::seriesPrompt() {
  QPointer<ActivityDetailHost> self(this);
  return [self] {
    return ask(self ? self->view_ : QPointer<QQuickItem>(), &ActivityDetailDialogs::showSeriesEditDialog);
  };
}

void ActivityDetailHost::trySave() {
  if (!cubit_)
    return;
  // A QCoro task starts at the call and runs on after its Task object is dropped, so the result
  // arrives through saveFinished.
  QCoro::Task<void> saving = runSave(title_->text(), description_->text());
  Q_UNUSED(saving);
}

QCoro::Task<void> ActivityDetailHost::runSave(QString title, QString description) {
  QPointer<ActivityDetailHost> self(this);
  // Kept alive for the wait; the host's end closes it, which ends its guard.
  const std::shared_ptr<ActivityDetailFormCubit> cubit = cubit_;
  auto saving = cubit->trySaveActivity(seriesPrompt(), std::move(title), std::move(description));
  const ActivityDetailSaveResult result = co_await saving;
  // The host may have been destroyed during the wait, so no member may be touched before this
  // check.
  if (!self)
    co_return;
  if (std::holds_alternative<SaveSucceeded>(result)) {
    // Set before the signal: a handler that closes the route leads to leave(), which must already
    // find the form closed or it would start an autosave. The invalid and cancelled outcomes leave
    // the form open, so leaving it later can still save.
    self->closed_ = true;
    Q_EMIT self->saveFinished(u"saved"_s, QString());
  } else if (const auto* failed = std::get_if<SaveValidationFailed>(&result)) {
    Q_EMIT self->saveFinished(u"invalid"_s, failed->message);
  } else {
    Q_EMIT self->saveFinished(u"cancelled"_s, QString());
  }
}

void ActivityDetailHost::closeWithoutSaving() {
  closed_ = true;
}

ActivityDetailFormCubit::SeriesEditPrompt ActivityDetailHost::leavePrompt() const {
  if (leavePrompt_)
    return leavePrompt_;
  // Over the window's content, not the form: the route and the form go while the prompt waits.
  QQuickWindow* window = view_ ? view_->window() : nullptr;
  const QPointer<QQuickItem> above = window ? window->contentItem() : nullptr;
  // The window's content item is not made by a QML engine, so the form's engine is looked up now,
  // while the view still exists, and handed to the dialog.
  const QPointer<QQmlEngine> engine = view_ ? qmlEngine(view_) : nullptr;
  return [above, engine] { return ask(above, &ActivityDetailDialogs::showSeriesEditDialog, engine); };
}

void ActivityDetailHost::routeLeaving() {
  leave(leavePrompt());
}

void ActivityDetailHost::leave(ActivityDetailFormCubit::SeriesEditPrompt seriesChoice) {
  if (leaving_)
    return;
  // Set before the checks below, so a second call returns early even when the first had nothing to
  // save.
  leaving_ = true;
  Q_EMIT leavingChanged();
  if (!autoSave_ || closed_ || !cubit_)
    return;
  closed_ = true;
  // Must be set before the coroutine is called: it starts running at once and may finish without
  // suspending, clearing the flag. Set afterwards, the flag would stay on and the destructor would
  // never close the state holder.
  savingOnLeave_ = true;
  // The lambda captures nothing and takes everything as parameters, because parameters are kept in
  // the coroutine's frame while captures would die with this temporary lambda at the first wait.
  QCoro::Task<void> saving = [](QPointer<ActivityDetailHost> self,
                                std::shared_ptr<ActivityDetailFormCubit> cubit,
                                ActivityDetailFormCubit::SeriesEditPrompt prompt, QString title,
                                QString description) -> QCoro::Task<void> {
    auto running = cubit->autoSave(std::move(prompt), std::move(title), std::move(description));
    co_await running;
    // The host that went meanwhile left the holder open for this save.
    if (self)
      self->savingOnLeave_ = false;
    else
      cubit->close();
  }(QPointer<ActivityDetailHost>(this), cubit_, std::move(seriesChoice), title_->text(),
                                                     description_->text());
  Q_UNUSED(saving);
}

void ActivityDetailHost::deleteActivity() {
  if (!cubit_)
    return;
  QCoro::Task<void> deleting = runDelete();
  Q_UNUSED(deleting);
}

QCoro::Task<void> ActivityDetailHost::runDelete() {
  QPointer<ActivityDetailHost> self(this);
  const std::shared_ptr<ActivityDetailFormCubit> cubit = cubit_;
  // Both prompts are handed over, one for a recurring activity and one for a simple one. Each
  // opens its dialog only when called.
  auto deleting = cubit->tryDeleteActivity(
      [self] {
        return ask(self ? self->view_ : QPointer<QQuickItem>(),
                   &ActivityDetailDialogs::showDeleteRecurringActivityDialog);
      },
      [self] {
        return ask(self ? self->view_ : QPointer<QQuickItem>(),
                   &ActivityDetailDialogs::showDeleteSimpleActivityDialog);
      });
  const bool deleted = co_await deleting;
  if (!self)
    co_return;
  // As with saving, the form is closed before the signal, so a route popped by its handler does
  // not autosave a deleted activity. A refused delete leaves the form open.
  if (deleted)
    self->closed_ = true;
  Q_EMIT self->deleteFinished(deleted);
}

QString ActivityDetailHost::tabTitle(const QString& title, bool russian) const {
  const QString trimmed = title.trimmed();
  if (!trimmed.isEmpty())
    return trimmed;
  return russian ? u"Новая активность"_s : u"New activity"_s;
}

QString ActivityDetailHost::saveAsTemplate(bool russian) {
  if (!cubit_)
    return QString();
  // A title of spaces alone counts as missing, and is turned down before anything is built from
  // the form.
  if (title_->text().trimmed().isEmpty())
    return russian ? u"Пожалуйста, введите название"_s : u"Please enter a title"_s;
  const Activity current = cubit_->buildCurrentActivity(title_->text(), description_->text());
  if (templates_)
    templates_->addTemplate(ActivityTemplateFactory::fromActivity(current, clock_->now()));
  return QString();
}

QVariantList ActivityDetailHost::linkCandidates() const {
  QVariantList values;
  if (!activitiesLoaded())
    return values;
  // For a new form the edited id is empty. The date is the input the form was opened with, not one
  // picked in the form since.
  const QList<Activity> candidates =
      ActivityLinkRules::linkCandidates(loadedActivities(), editedId(), dateInput(initialDueDate_));
  for (const Activity& a : candidates)
    values.append(QVariantMap{
        {u"id"_s, a.id}, {u"title"_s, a.title}, {u"type"_s, int(a.type)}, {u"status"_s, int(a.status)}});
  return values;
}

QString ActivityDetailHost::linkParent(const QString& id, bool russian) {
  if (!model_)
    return QString();
  // Only an existing activity is checked, as a new one has no id that others could already descend
  // from. If B is a child of the edited A, choosing B as A's parent is refused.
  if (editing() && activitiesLoaded() &&
      ActivityLinkRules::wouldCreateCycle(loadedActivities(), editedId(), id))
    return loopMessage(russian);
  model_->setParentActivity(id);
  return QString();
}

QString ActivityDetailHost::linkChild(const QString& id, bool russian) {
  if (!editing() || !activitiesLoaded())
    return QString();
  const QList<Activity>& activities = loadedActivities();
  const auto picked =
      std::find_if(activities.begin(), activities.end(), [&](const Activity& a) { return a.id == id; });
  if (picked == activities.end())
    return QString();
  // The order is child, then parent, so the ids stand the other way round than in linkParent: here
  // the picked activity is the child.
  if (ActivityLinkRules::wouldCreateCycle(activities, id, editedId()))
    return loopMessage(russian);
  Activity child = *picked;
  child.parentActivityId = editedId();
  // The child keeps its own tags and takes in those selected in the form at this moment.
  child.tagIds = ActivityLinkRules::mergedTagIds(child.tagIds, cubit_->state().selectedTagIds);
  child.updatedAt = clock_->now();
  feed_->updateActivity(child, std::nullopt);
  return QString();
}

// Clears only the parent link and the update time; tags that linkChild merged in stay on the
// child.
void ActivityDetailHost::removeChild(const QString& id) {
  if (!activitiesLoaded())
    return;
  for (const Activity& a : loadedActivities()) {
    if (a.id != id)
      continue;
    Activity child = a;
    child.parentActivityId.reset();
    child.updatedAt = clock_->now();
    feed_->updateActivity(child, std::nullopt);
    // Leaves the loop straight after the write, since the update may replace the list being
    // walked.
    return;
  }
}

void ActivityDetailHost::toggleComplete(const QString& id) {
  if (!activitiesLoaded())
    return;
  const DateTime day = formDay();
  for (const Activity& a : loadedActivities()) {
    if (a.id != id)
      continue;
    // The state is read for the same day that is written below, so the call flips that day's
    // occurrence.
    const bool completed = ActivityCompletion::isActivityCompleted(a, day);
    const QDateTime at(QDate(day.fields().year, day.fields().month, day.fields().day), QTime(0, 0));
    feed_->setCompleted(ActivityValue(a), at, !completed);
    return;
  }
}

QVariantList ActivityDetailHost::inHolderOrder(const QVariantList& records,
                                               const QStringList& selected) const {
  QStringList ids;
  for (const QVariant& record : records)
    ids.append(record.toMap().value(u"id"_s).toString());
  const QStringList ordered = ActivityLinkRules::inHolderOrder(ids, selected);
  QVariantList result;
  // Walking the records rather than the selection gives the records' order, and a selected id
  // without a record drops out.
  for (const QVariant& record : records) {
    if (ordered.contains(record.toMap().value(u"id"_s).toString()))
      result.append(record);
  }
  return result;
}

QVariantMap ActivityDetailHost::rowOf(const Activity& activity, const QString& kind) const {
  QVariantMap row{{u"id"_s, activity.id},
                  {u"title"_s, activity.title},
                  {u"kind"_s, kind},
                  {u"hasIconName"_s, activity.iconName.has_value() && !activity.iconName->isEmpty()},
                  {u"iconName"_s, activity.iconName.value_or(QString())},
                  {u"activity"_s, QVariant::fromValue(ActivityValue(activity))}};
  // The low 32 bits are read as ARGB with the alpha kept, so 0xFF000000 is opaque black. Without a
  // colour the invalid QVariant reaches QML as undefined.
  row.insert(u"color"_s, activity.colorValue ? QVariant(QColor::fromRgba(QRgb(quint32(*activity.colorValue))))
                                             : QVariant());
  const std::optional<TimeFormat> format =
      timeFormat_.isEmpty() ? std::nullopt : std::optional(timeFormatFromText(timeFormat_));
  row.insert(u"timeText"_s,
             activity.dueTime ? DateFormattingX::formatTime(*activity.dueTime, format, u"en"_s) : QString());
  return row;
}

// Until the form is started and the activities are loaded, both lists come out empty, which also
// clears rows shown before.
void ActivityDetailHost::refreshLinkedActivities() {
  QVariantList desktop;
  QVariantList mobile;
  if (model_ && activitiesLoaded()) {
    const ActivityDetailFormState& state = cubit_->state();
    ActivityLinkRules::LinkInputs inputs{feed_->snapshot().activities,
                                         feed_->snapshot().exceptions,
                                         editing() ? std::optional(editedId()) : std::nullopt,
                                         state.parentActivityId,
                                         state.relatedActivityIds,
                                         formDay()};
    auto kindOf = [](ActivityLinkRules::LinkKind kind) {
      switch (kind) {
        case ActivityLinkRules::LinkKind::child:
          return u"child"_s;
        case ActivityLinkRules::LinkKind::parent:
          return u"parent"_s;
        case ActivityLinkRules::LinkKind::related:
          return u"related"_s;
      }
      // Reached only by a value outside the enum; without it the lambda could end with no result.
      return QString();
    };
    for (const auto& linked : ActivityLinkRules::desktopLinkedActivities(inputs))
      desktop.append(rowOf(linked.activity, kindOf(linked.kind)));
    for (const auto& linked : ActivityLinkRules::mobileLinkedActivities(inputs))
      mobile.append(rowOf(linked.activity, kindOf(linked.kind)));
  }
  // Feed snapshots often leave these rows as they were; comparing first spares QML from rebuilding
  // its lists for nothing.
  if (desktop == desktopRows_ && mobile == mobileRows_)
    return;
  desktopRows_ = desktop;
  mobileRows_ = mobile;
  Q_EMIT linkedActivitiesChanged();
}

}  // namespace quelta

#include "moc_activity_detail_host.cpp"
