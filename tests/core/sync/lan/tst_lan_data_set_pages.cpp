/*
 * Checks that reading the data set a share at a time gives byte for byte the pages that reading
 * whole tables gives. The database is filled once with awkward rows, and the tests after that only
 * read it, so they do not depend on each other. One path collects whole tables and cuts them with
 * PageWriter, the other draws pages from DataSetPages until none is left. A last test ends the
 * owner between two pages and expects the reader to stop.
 */
#include "core/database/activities_dao.h"
#include "core/database/app_database.h"
#include "core/database/knowledge_dao.h"
#include "core/database/tags_dao.h"
#include "core/sync/lan/data_set_pages.h"
#include "core/sync/shared/data_transformer.h"
#include "core/text/json_output.h"
#include "support/wait.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace quelta;
using namespace Qt::StringLiterals;
using quelta::test::wait;

namespace {

// The quotes and accented letters in the title have to survive JSON escaping and UTF-8 output. The
// description's length sets the size of the row, and so where pages are cut.
ActivityModel activity(const QString& id, int descriptionLength = 40) {
  ActivityModel a;
  a.id = id;
  a.title = u"Task \""_s + id + u"\" \u00e9t\u00e9"_s;
  a.description = QString(descriptionLength, QLatin1Char('d'));
  a.createdAt = DateTime::utc(2026, 1, 1);
  a.updatedAt = DateTime::utc(2026, 6, 1, 12, 30);
  return a;
}

TagModel tag(const QString& id) {
  TagModel t;
  t.id = id;
  t.name = u"Tag "_s + id;
  t.createdAt = DateTime::utc(2026, 2, 1);
  return t;
}

KnowledgeItemModel page(const QString& id) {
  KnowledgeItemModel k;
  k.id = id;
  k.title = u"Page "_s + id;
  k.content = u"Some text\nover two lines"_s;
  k.createdAt = DateTime::utc(2026, 3, 1);
  return k;
}

// The series named here is the first activity that initTestCase writes.
ActivityExceptionModel exception(const QString& id) {
  ActivityExceptionModel e;
  e.id = id;
  e.seriesId = u"a0"_s;
  e.originalDate = DateTime::utc(2026, 4, 1);
  e.createdAt = DateTime::utc(2026, 4, 1);
  e.updatedAt = DateTime::utc(2026, 4, 2);
  return e;
}

// The pages the whole reads give, cut by the same writer: how the data set was collected before rows
// were read a share at a time.
std::vector<std::string> wholeReadPages(AppDatabase& db, const DataTransformer& transformer,
                                        const QSet<QString>& withheld, qsizetype pageBytes) {
  PageWriter writer(pageBytes);
  const auto add = [&](const auto& groups, const char* kind, auto toJson) {
    for (const QString& ws : groups.workspaceIds()) {
      if (withheld.contains(ws))
        continue;
      // The id is turned into a quoted JSON string once per workspace, because the writer is given
      // finished JSON text for ids and rows alike.
      const std::string id = nlohmann::json(ws.toStdString()).dump();
      for (const auto& row : groups.models(ws))
        writer.add(id, kind, dumpJson(toJson(row)));
    }
  };
  add(*wait(db.tagsDao().getAllByWorkspace()), "tags",
      [&](const TagModel& row) { return transformer.tagToJson(row); });
  add(*wait(db.activitiesDao().getAllActivitiesByWorkspace()), "activities",
      [&](const ActivityModel& row) { return transformer.activityToJson(row); });
  add(*wait(db.knowledgeDao().getAllByWorkspace()), "knowledge",
      [&](const KnowledgeItemModel& row) { return transformer.knowledgeToJson(row); });
  add(*wait(db.activitiesDao().getAllExceptionsByWorkspace()), "activity_exceptions",
      [&](const ActivityExceptionModel& row) { return transformer.activityExceptionToJson(row); });
  return writer.finish();
}

// An empty result from next ends the loop both at the end of the data and when the owner has gone,
// so the owner has to stay alive throughout for the pages to be complete.
std::vector<std::string> streamedPages(AppDatabase& db,
                                       const std::shared_ptr<const DataTransformer>& transformer,
                                       const QSet<QString>& withheld, qsizetype pageBytes,
                                       const Lifetime& owner) {
  DataSetPages pages(db, transformer, withheld, pageBytes, owner.guard());
  std::vector<std::string> out;
  while (std::optional<std::string> next = wait(pages.next()))
    out.push_back(std::move(*next));
  return out;
}

// Leaves the row in its table but with a creation time that cannot be read as a date. A table name
// cannot be a bound parameter, so it is joined into the statement, while the id is bound. A failed
// QVERIFY returns from this helper only, and the caller carries on.
void corrupt(AppDatabase& db, const QString& table, const QString& id) {
  QVERIFY(wait(db.run([table, id](DbContext& context) {
    context.connection().execute(u"UPDATE "_s + table + u" SET created_at = 'yesterday' WHERE id = ?"_s,
                                 {id});
  })));
}

}  // namespace

class TestLanDataSetPages : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed in reverse order, so the database is closed before its directory is
  // removed. Swapping these two would delete files that are still open.
  QTemporaryDir dir_;
  std::unique_ptr<AppDatabase> db_;
  std::shared_ptr<const DataTransformer> transformer_ = std::make_shared<DataTransformer>();

  void put(const QList<ActivityModel>& rows, const QString& ws) {
    QVERIFY(wait(db_->activitiesDao().putAllActivities(rows, ws)));
  }

 private Q_SLOTS:
  // Workspaces met in an order other than their ids', runs of rows of several workspaces taking turns
  // across more than one share, a workspace whose first stored row cannot be read (it takes its place
  // from its first readable row), one with no readable row at all, a row moved to another workspace, a
  // row over the page size, and every table.
  void initTestCase() {
    db_ = std::make_unique<AppDatabase>(u"pages"_s, dir_.path());
    put({activity(u"late-bad"_s)}, u"w5"_s);
    put({activity(u"only-bad"_s)}, u"w6"_s);
    int n = 0;
    // Six rounds of 70, 83, 96, 109, 122 and 135 rows give each of the three workspaces 615
    // activities, numbered on across all of them. Descriptions vary from 20 to 109 characters, so
    // pages do not break at regular intervals.
    for (int round = 0; round < 6; ++round)
      for (const QString& ws : {u"w2"_s, u"w1"_s, u"w3"_s}) {
        QList<ActivityModel> rows;
        for (int i = 0; i < 70 + round * 13; ++i, ++n)
          rows.append(activity(u"a%1"_s.arg(n), 20 + n % 90));
        put(rows, ws);
      }
    // The second row's 6000 characters alone exceed the 4096-byte page that two of the test's rows
    // use.
    put({activity(u"late-good"_s), activity(u"huge"_s, 6000)}, u"w5"_s);
    put({activity(u"a5"_s, 3)}, u"w4"_s);  // moved from w2
    // Damaged only after all rows are stored, so both keep the places they were given at the
    // start.
    corrupt(*db_, u"activities"_s, u"late-bad"_s);
    corrupt(*db_, u"activities"_s, u"only-bad"_s);
    QVERIFY(wait(db_->tagsDao().putAll({tag(u"t1"_s), tag(u"t2"_s)}, u"w2"_s)));
    QVERIFY(wait(db_->tagsDao().putAll({tag(u"t3"_s)}, u"w1"_s)));
    QVERIFY(wait(db_->tagsDao().putAll({tag(u"t4"_s)}, u"w2"_s)));
    QVERIFY(wait(db_->knowledgeDao().putAll({page(u"k1"_s)}, u"w3"_s)));
    QVERIFY(wait(db_->knowledgeDao().putAll({page(u"k2"_s), page(u"k3"_s)}, u"w1"_s)));
    QVERIFY(wait(db_->activitiesDao().putAllExceptions({exception(u"e1"_s)}, u"w1"_s)));
    QVERIFY(wait(db_->activitiesDao().putAllExceptions({exception(u"e2"_s)}, u"w2"_s)));
  }

  void pagesAreThoseOfTheWholeReads_data() {
    QTest::addColumn<qsizetype>("pageBytes");
    QTest::addColumn<QStringList>("withheld");
    QTest::newRow("small pages") << qsizetype(4096) << QStringList{};
    QTest::newRow("pages of a few shares") << qsizetype(64 * 1024) << QStringList{};
    QTest::newRow("one page") << qsizetype(1024 * 1024) << QStringList{};
    // The withheld w5 holds one of the unreadable rows, and its message is still expected:
    // withholding keeps rows out of the pages but not out of the read.
    QTest::newRow("workspaces withheld") << qsizetype(4096) << QStringList{u"w1"_s, u"w5"_s};
  }
  void pagesAreThoseOfTheWholeReads() {
    QFETCH(qsizetype, pageBytes);
    QFETCH(QStringList, withheld);
    const QSet<QString> held(withheld.begin(), withheld.end());
    const QRegularExpression unreadable(u"unreadable activities row (late|only)-bad"_s);
    // Each read names each unreadable row once.
    for (int i = 0; i < 4; ++i)
      QTest::ignoreMessage(QtInfoMsg, unreadable);
    const std::vector<std::string> expected = wholeReadPages(*db_, *transformer_, held, pageBytes);
    const Lifetime owner;
    const std::vector<std::string> streamed = streamedPages(*db_, transformer_, held, pageBytes, owner);
    // Two empty lists would compare equal, so a minimum is asked for first: more than 20 pages at
    // the smaller sizes, and at least one at 1 MiB.
    QVERIFY(expected.size() > (pageBytes < 1024 * 1024 ? 20u : 0u));
    QCOMPARE(streamed.size(), expected.size());
    // The counts were compared before this, so the index is valid in both lists. A failure names
    // the page instead of printing its whole text.
    for (size_t i = 0; i < expected.size(); ++i)
      QVERIFY2(streamed[i] == expected[i], qPrintable(u"page %1 differs"_s.arg(i)));
  }

  // The reader stops at its first await once its owner is gone, and reads no further.
  void stopsOnceItsOwnerIsGone() {
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"unreadable activities row"_s));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"unreadable activities row"_s));
    {
      Lifetime owner;
      // Declared after the owner, so the reader is destroyed first when the block ends.
      DataSetPages pages(*db_, transformer_, {}, 4096, owner.guard());
      QVERIFY(wait(pages.next()).has_value());
      owner.end();
      // At this page size the full data set runs to more than 20 pages, so an empty result after
      // the first one comes from the owner's end and not from running out of rows.
      QVERIFY(!wait(pages.next()));
    }
    // The share read ahead finishes on its own after the reader is gone.
    QVERIFY(wait(db_->run([](DbContext&) {})));
  }
};

QTEST_GUILESS_MAIN(TestLanDataSetPages)
#include "tst_lan_data_set_pages.moc"
