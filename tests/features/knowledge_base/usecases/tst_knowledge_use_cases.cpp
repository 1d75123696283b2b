/*
 * Runs the add, update and delete use cases over an in-memory repository and checks which calls
 * are refused before they reach storage. A refused call must come back with the exact
 * ValidationFailure and leave the write counter at zero, while an accepted one succeeds and raises
 * it by one. The coroutine results are resolved through test::wait, so the counter can be read
 * right after a call.
 */
#include "features/knowledge_base/usecases/knowledge_use_cases.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Counts what reaches storage; every call succeeds.
struct CountingRepository final : KnowledgeRepository {
  // Raised through count(), which the four changing calls share; the reads leave it alone.
  int writes = 0;
  QCoro::Task<Result<QList<KnowledgeItem>>> getItems() override { co_return QList<KnowledgeItem>{}; }
  QCoro::Task<Result<KnowledgeItem>> getItemById(QString) override { co_return KnowledgeItem{}; }
  Stream<QList<KnowledgeItem>> watchItems() override { return {}; }
  QCoro::Task<Result<void>> addItem(KnowledgeItem) override { co_return count(); }
  QCoro::Task<Result<void>> updateItem(KnowledgeItem) override { co_return count(); }
  QCoro::Task<Result<void>> deleteItem(QString) override { co_return count(); }
  QCoro::Task<Result<void>> reorderItems(QList<KnowledgeItem>) override { co_return count(); }
  Result<void> count() {
    ++writes;
    return {};
  }
};

// The id is filled in so that a refusal can be put down to the title alone.
KnowledgeItem titled(const QString& title) {
  KnowledgeItem item;
  item.id = u"p"_s;
  item.title = title;
  return item;
}

}  // namespace

class TestKnowledgeUseCases : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void titleCheckGuardsAddsAndUpdates_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("spaces") << u"   "_s << u"Title cannot be empty"_s;
    // This row and the next sit on either side of the limit; an empty refusal text marks a title
    // that must pass.
    QTest::newRow("2,001 characters")
        << QString(2001, u'x') << u"Title must contain at most 2000 characters"_s;
    QTest::newRow("2,000 characters") << QString(2000, u'x') << QString();
  }
  void titleCheckGuardsAddsAndUpdates() {
    QFETCH(QString, title);
    QFETCH(QString, refusal);
    auto repository = std::make_shared<CountingRepository>();
    const KnowledgeUseCases useCases = KnowledgeUseCases::over(repository);
    const Result<void> added = test::wait(useCases.add->call({titled(title)}));
    const Result<void> updated = test::wait(useCases.update->call({titled(title)}));
    if (refusal.isEmpty()) {
      QVERIFY(added && updated);
      // One add and one update share the counter, hence 2.
      QCOMPARE(repository->writes, 2);
    } else {
      QCOMPARE(added.error(), ValidationFailure(refusal));
      QCOMPARE(updated.error(), ValidationFailure(refusal));
      QCOMPARE(repository->writes, 0);
    }
  }

  void deleteRefusesAnEmptyId() {
    auto repository = std::make_shared<CountingRepository>();
    const KnowledgeUseCases useCases = KnowledgeUseCases::over(repository);
    QCOMPARE(test::wait(useCases.remove->call({u""_s})).error(),
             ValidationFailure(u"knowledge.validation.idEmpty"_s));
    QCOMPARE(repository->writes, 0);
    QVERIFY(test::wait(useCases.remove->call({u"p"_s})));
    // The refused call left the counter at 0, so this write belongs to "p".
    QCOMPARE(repository->writes, 1);
  }
};

QTEST_GUILESS_MAIN(TestKnowledgeUseCases)
#include "tst_knowledge_use_cases.moc"
