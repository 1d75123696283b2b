/*
 * Tests activity templates from the factory that reduces an activity to a blueprint, through the
 * repository and its table, up to the state of the bloc. Most cases build a Fixture, send events
 * to the bloc and then compare its state or the stored rows; the watch event goes first wherever
 * the state's list is checked. Repository and test share the active workspace and the manual
 * clock, so switching or advancing them affects later writes. The last case swaps the database for
 * a hand-fed stream, which lets it inject a watch error.
 */
#include "../data/log_capture.h"
#include "core/database/active_workspace.h"
#include "core/database/activity_templates_dao.h"
#include "core/database/database_test_support.h"
#include "features/activities/templates/activity_template_factory.h"
#include "features/activities/templates/activity_templates_bloc.h"
#include "features/activities/templates/activity_templates_repository_impl.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

// createdAt fills both timestamps of the template and the creation time of the blueprint, so one
// argument sets the age that ordering depends on.
ActivityTemplate templ(const QString& id, qint64 sortOrder,
                       DateTime createdAt = DateTime::local(2024, 1, 1)) {
  Activity blueprint;
  blueprint.title = u"Blueprint "_s + id;
  blueprint.createdAt = createdAt;
  return ActivityTemplate{id, u"Template "_s + id, sortOrder, blueprint, createdAt, createdAt};
}

// Renders each template as id@sortOrder, so one list comparison checks order, ids and positions
// together: id a at position 0 becomes a@0.
QStringList ids(const QList<ActivityTemplate>& templates) {
  QStringList out;
  for (const ActivityTemplate& t : templates)
    out << t.id + u'@' + QString::number(t.sortOrder);
  return out;
}

struct Fixture {
  // Declaration order matters from here on: the workspace takes the database, the repository takes
  // both and the clock, and the bloc takes use cases over the repository. Members are destroyed in
  // reverse, so the database goes last.
  TempDatabase t;
  ActiveWorkspace workspace{*t.db};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(DateTime::local(2024, 6, 1, 12));
  std::shared_ptr<ActivityTemplatesRepositoryImpl> repository =
      std::make_shared<ActivityTemplatesRepositoryImpl>(*t.db, workspace, clock);
  // Incremented before use by the id generator passed to the bloc, so generated ids run n1, n2 and
  // so on within one fixture.
  int nextId = 0;
  std::unique_ptr<ActivityTemplatesBloc> bloc = std::make_unique<ActivityTemplatesBloc>(
      std::make_shared<AddActivityTemplate>(repository), std::make_shared<DeleteActivityTemplate>(repository),
      std::make_shared<ReorderActivityTemplates>(repository),
      std::make_shared<UpdateActivityTemplate>(repository),
      std::make_shared<WatchActivityTemplates>(repository),
      [this] { return u"n"_s + QString::number(++nextId); });

  Fixture() { activate(u"w"_s); }
  // Closes the bloc while the repository and the database still exist, then passes the barrier
  // before the members are destroyed.
  ~Fixture() {
    bloc->close();
    t.barrier();
  }
  // A failing QVERIFY returns from this helper only; the calling test is marked as failed but
  // keeps running.
  void activate(const QString& id) { QVERIFY(await(workspace.setActive(id))); }
  // Tests read the state and the rows straight after this returns, without polling, and rely on
  // the barrier for that.
  void send(ActivityTemplatesEvent event) {
    bloc->add(std::move(event));
    t.barrier();
  }
  // Reads through the DAO instead of the repository, so rows of a workspace that isn't active are
  // found too. templatesOfAnotherWorkspace depends on this.
  QList<ActivityTemplateModel> rows() { return *await(t.db->activityTemplatesDao().getAll()); }
  std::optional<ActivityTemplateModel> row(const QString& id) {
    for (const ActivityTemplateModel& m : rows())
      if (m.id == id)
        return m;
    return std::nullopt;
  }
};

// Feeds the watch by hand; writes succeed.
class HandFedTemplates final : public ActivityTemplatesRepository {
 public:
  StreamController<QList<ActivityTemplate>> lists{true};
  Stream<QList<ActivityTemplate>> watchTemplates() override { return lists.stream(); }
  // The writes echo their argument or report success and leave lists alone, so the watched list
  // changes only when the test adds to it.
  QCoro::Task<Result<ActivityTemplate>> addTemplate(ActivityTemplate t) override { co_return t; }
  QCoro::Task<Result<ActivityTemplate>> updateTemplate(ActivityTemplate t) override { co_return t; }
  QCoro::Task<Result<void>> deleteTemplate(QString) override { co_return Result<void>(); }
  QCoro::Task<Result<void>> reorderTemplates(QStringList) override { co_return Result<void>(); }
};

}  // namespace

class TestActivityTemplates : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void blueprintDropsWhatMakesOneActivity() {
    Activity done;
    done.id = u"a"_s;
    done.title = u"  Morning run  "_s;
    done.periodicity = ActivityPeriodicity::weekly;
    done.repeatDays = {1, 3};
    done.status = ActivityStatus::completed;
    done.dueDate = CalendarDate(2024, 3, 4);
    done.endDate = CalendarDate(2024, 3, 5);
    done.dueTime = DateTime::local(2024, 3, 4, 7, 30);
    done.completedDates = {CalendarDate(2024, 3, 4)};
    done.lastCompletedOn = CalendarDate(2024, 3, 4);
    done.sortOrder = 3;
    done.rootSeriesId = u"root"_s;
    done.originalDueDate = CalendarDate(2024, 3, 1);
    done.tagIds = {u"t"_s};
    done.showInList = false;
    // Clearing fields on a copy means that whatever isn't reset here must survive: periodicity,
    // repeat days, due time, tags and showInList stay, while identity, status, dates, completion
    // history, position and series links go.
    Activity expected = done;
    expected.id.clear();
    expected.status = ActivityStatus::notStarted;
    expected.completedDates.clear();
    expected.dueDate.reset();
    expected.endDate.reset();
    expected.lastCompletedOn.reset();
    expected.sortOrder.reset();
    expected.rootSeriesId.reset();
    expected.originalDueDate.reset();
    QCOMPARE(ActivityTemplateFactory::blueprintFromActivity(done), expected);

    const DateTime now = DateTime::local(2024, 6, 1, 8);
    const ActivityTemplate made = ActivityTemplateFactory::fromActivity(done, now);
    // Only the template's name is trimmed; the blueprint keeps the padded title. The id is still
    // empty and the position 0, and now serves as both timestamps.
    QCOMPARE(made, (ActivityTemplate{QString(), u"Morning run"_s, 0, expected, now, now}));
  }

  void watchOrdersByPositionThenAge() {
    Fixture f;
    // Added so that neither insertion order nor id order gives the expected result. Two templates
    // share position 1, and older1 from 15 January must come before newer1 from 1 February
    // although it is added later. The repository keeps the positions it is given here; it is
    // adding through the bloc that assigns them.
    for (const ActivityTemplate& t : {templ(u"c"_s, 2), templ(u"newer1"_s, 1, DateTime::local(2024, 2, 1)),
                                      templ(u"a"_s, 0), templ(u"older1"_s, 1, DateTime::local(2024, 1, 15))})
      QVERIFY(await(f.repository->addTemplate(t)));
    f.send(WatchActivityTemplatesEvent{});
    QCOMPARE(f.bloc->state().status, ActivityTemplatesStatus::loaded);
    QCOMPARE(ids(f.bloc->state().templates), (QStringList{u"a@0"_s, u"older1@1"_s, u"newer1@1"_s, u"c@2"_s}));
  }

  void addsGoToTheEndWithAFreshId() {
    Fixture f;
    f.send(WatchActivityTemplatesEvent{});
    // Neither the empty id nor position 9 survives the trip through the bloc: the list is empty,
    // so the template is stored as n1 at position 0.
    ActivityTemplate saved = templ(QString(), 9);
    f.send(ActivityTemplateAdded{saved});
    QCOMPARE(ids(f.bloc->state().templates), QStringList{u"n1@0"_s});
    // A duplicate keeps the times and blueprint of its source and takes the last position.
    ActivityTemplate copy = f.bloc->state().templates.front();
    copy.id.clear();
    copy.name += u" (copy)"_s;
    f.send(ActivityTemplateAdded{copy});
    // An id that is already set is kept, but the position is still replaced: kept asks for 0 and
    // gets 2.
    f.send(ActivityTemplateAdded{templ(u"kept"_s, 0)});
    QCOMPARE(ids(f.bloc->state().templates), (QStringList{u"n1@0"_s, u"n2@1"_s, u"kept@2"_s}));
    QCOMPARE(f.bloc->state().templates[1].createdAt, saved.createdAt);
    QCOMPARE(f.bloc->state().templates[1].updatedAt, saved.updatedAt);
    QCOMPARE(f.bloc->state().templates[1].activity, f.bloc->state().templates[0].activity);

    f.send(ActivityTemplateDeleted{u"n2"_s});
    // The new position is the length of the list, not the highest position plus one. With n2
    // deleted two templates remain, so last gets 2 and ties with kept; kept comes first because it
    // dates from 1 January and last from 1 May.
    f.send(ActivityTemplateAdded{templ(u"last"_s, 0, DateTime::local(2024, 5, 1))});
    QCOMPARE(ids(f.bloc->state().templates), (QStringList{u"n1@0"_s, u"kept@2"_s, u"last@2"_s}));
  }

  void renameAndReorderStampTheTime() {
    Fixture f;
    QVERIFY(await(f.repository->addTemplate(templ(u"A"_s, 0))));
    QVERIFY(await(f.repository->addTemplate(templ(u"B"_s, 1))));
    f.send(WatchActivityTemplatesEvent{});
    ActivityTemplate renamed = f.bloc->state().templates.front();
    renamed.name = u"Renamed"_s;
    f.send(ActivityTemplateUpdated{renamed});
    QCOMPARE(f.row(u"A"_s)->name, u"Renamed"_s);
    // The manual clock stands still until it is advanced, so the stamp can be compared exactly.
    // The creation time must stay at its January value.
    QCOMPARE(f.row(u"A"_s)->updatedAt, f.clock->now());
    QCOMPARE(f.row(u"A"_s)->createdAt, DateTime::local(2024, 1, 1));
    f.clock->advance(std::chrono::minutes(1));
    // X matches no stored template, yet it uses up index 1, so A lands at 2. The unknown id
    // doesn't keep the others from being written.
    f.send(ActivityTemplatesReordered{{u"B"_s, u"X"_s, u"A"_s}});
    QCOMPARE(f.row(u"B"_s)->sortOrder, 0);
    QCOMPARE(f.row(u"A"_s)->sortOrder, 2);
    // B still carried its January stamp before the reorder, so equal times show that both rows
    // were stamped.
    QCOMPARE(f.row(u"A"_s)->updatedAt, f.row(u"B"_s)->updatedAt);
  }

  void templatesOfAnotherWorkspace() {
    Fixture f;
    // Stores x under the workspace other, then returns to w, which makes x foreign to the calls
    // that follow.
    f.activate(u"other"_s);
    QVERIFY(await(f.repository->addTemplate(templ(u"x"_s, 0))));
    f.activate(u"w"_s);
    LogCapture log;
    // An add under the foreign id would overwrite that workspace's template in place.
    QCOMPARE(await(f.repository->addTemplate(templ(u"x"_s, 5))).error(),
             NotFoundFailure(u"Template not found"_s));
    QCOMPARE(log.count(u"[ActivityTemplatesRepository] Rejected cross-workspace template access for x"_s), 1);
    // Still 0 and not the 5 of the rejected add, so the stored row was left as it was.
    QCOMPARE(f.row(u"x"_s)->sortOrder, 0);
    // Deleting by id works wherever the template lies.
    QVERIFY(await(f.repository->deleteTemplate(u"x"_s)));
    QVERIFY(!f.row(u"x"_s));
  }

  void failuresShowAsErrorStatus() {
    Fixture f;
    QVERIFY(await(f.repository->addTemplate(templ(u"A"_s, 0))));
    f.send(WatchActivityTemplatesEvent{});
    // The watch has already delivered A by now, so the failed delete must add an error to a loaded
    // state without emptying its list.
    QVERIFY(f.t.exec(u"DROP TABLE activity_templates"_s));
    f.send(ActivityTemplateDeleted{u"A"_s});
    const ActivityTemplatesState state = f.bloc->state();
    QCOMPARE(state.status, ActivityTemplatesStatus::error);
    // Only the prefix is fixed; the text after it is left open.
    QVERIFY2(state.errorMessage->startsWith(u"Failed to delete template: "_s),
             qPrintable(*state.errorMessage));
    QCOMPARE(ids(state.templates), QStringList{u"A@0"_s});
  }

  void watchErrorsKeepTheList() {
    auto repository = std::make_shared<HandFedTemplates>();
    ActivityTemplatesBloc bloc(std::make_shared<AddActivityTemplate>(repository),
                               std::make_shared<DeleteActivityTemplate>(repository),
                               std::make_shared<ReorderActivityTemplates>(repository),
                               std::make_shared<UpdateActivityTemplate>(repository),
                               std::make_shared<WatchActivityTemplates>(repository));
    bloc.add(WatchActivityTemplatesEvent{});
    // Checked before any list has been fed in: watching alone takes the bloc to loading, and the
    // first list takes it to loaded.
    QCOMPARE(bloc.state().status, ActivityTemplatesStatus::loading);
    repository->lists.add({templ(u"A"_s, 0)});
    QTRY_COMPARE(bloc.state().status, ActivityTemplatesStatus::loaded);
    // The thrown text doesn't reach the state, which shows a fixed message instead. The list
    // delivered before the error stays.
    repository->lists.addError(makeStreamError(std::runtime_error("bad payload")));
    QTRY_COMPARE(bloc.state().status, ActivityTemplatesStatus::error);
    QCOMPARE(bloc.state().errorMessage, std::optional<QString>(u"Watch error"_s));
    QCOMPARE(ids(bloc.state().templates), QStringList{u"A@0"_s});
    // A list arriving after the error is still received, so the error doesn't end the watch. The
    // old message remains next to the loaded status, so the status, not the message, tells whether
    // an error is current.
    repository->lists.add({});
    QTRY_COMPARE(bloc.state().status, ActivityTemplatesStatus::loaded);
    QCOMPARE(bloc.state().errorMessage, std::optional<QString>(u"Watch error"_s));
    bloc.close();
  }
};

QTEST_GUILESS_MAIN(TestActivityTemplates)
#include "tst_activity_templates.moc"
