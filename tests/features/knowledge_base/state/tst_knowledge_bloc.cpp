#include "features/knowledge_base/data/knowledge_fixture.h"
#include "features/knowledge_base/state/knowledge_bloc.h"

#include <QTest>

using namespace quelta;
using namespace quelta::testing;
using namespace Qt::StringLiterals;

namespace {

KnowledgeItem withOrder(const QString& id, std::optional<qint64> sortOrder) {
  KnowledgeItem item;
  item.id = id;
  item.title = id;
  item.sortOrder = sortOrder;
  return item;
}

struct BlocFixture : KnowledgeFixture {
  KnowledgeBloc bloc{KnowledgeUseCases::over(repository)};
  Recorder<KnowledgeState> states;

  BlocFixture() { states.listen(bloc.stream()); }
  ~BlocFixture() {
    states.cancel();
    bloc.close();
    t.barrier();
  }
  const KnowledgeLoaded* loaded() const { return std::get_if<KnowledgeLoaded>(&bloc.state()); }
  void watchAndSettle() {
    bloc.add(WatchKnowledgeItemsEvent{});
    QVERIFY(QTest::qWaitFor([this] { return loaded() != nullptr; }));
  }
};

}  // namespace

Q_DECLARE_METATYPE(std::optional<qint64>)

class TestKnowledgeBloc : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void frontSortOrder_data() {
    QTest::addColumn<QList<std::optional<qint64>>>("listed");
    QTest::addColumn<bool>("isLoaded");
    QTest::addColumn<std::optional<qint64>>("own");
    QTest::addColumn<qint64>("expected");
    using Orders = QList<std::optional<qint64>>;
    QTest::newRow("below the smallest")
        << Orders{3, std::nullopt, -2} << true << std::optional<qint64>() << qint64(-3);
    QTest::newRow("never above zero") << Orders{2, 5} << true << std::optional<qint64>() << qint64(-1);
    QTest::newRow("nothing loaded") << Orders{} << false << std::optional<qint64>() << qint64(-1);
    QTest::newRow("own order kept") << Orders{-7} << true << std::optional<qint64>(12) << qint64(12);
  }
  void frontSortOrder() {
    QFETCH(QList<std::optional<qint64>>, listed);
    QFETCH(bool, isLoaded);
    QFETCH(std::optional<qint64>, own);
    QFETCH(qint64, expected);
    QList<KnowledgeItem> items;
    for (qsizetype i = 0; i < listed.size(); ++i)
      items.append(withOrder(QString::number(i), listed[i]));
    const KnowledgeState state = isLoaded ? KnowledgeState(KnowledgeLoaded{items, items, std::nullopt})
                                          : KnowledgeState(KnowledgeLoading{});
    QCOMPARE(KnowledgeBloc::frontSortOrder(withOrder(u"new"_s, own), state), expected);
  }

  void repeatedAddKeepsItsPlace() {
    const QList<KnowledgeItem> items{withOrder(u"a"_s, -1), withOrder(u"p"_s, 4)};
    QCOMPARE(KnowledgeBloc::frontSortOrder(withOrder(u"p"_s, std::nullopt),
                                           KnowledgeLoaded{items, items, std::nullopt}),
             qint64(4));
  }

  void addedPagesArriveThroughTheWatchedList() {
    BlocFixture f;
    f.store(pageRow(u"old"_s, -2));
    f.watchAndSettle();
    QVERIFY(std::holds_alternative<KnowledgeLoading>(f.states.values.first()));
    f.bloc.add(AddKnowledgeItemEvent{withOrder(u"new"_s, std::nullopt)});
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->items.size() == 2; }));
    QCOMPARE(idsOf(f.loaded()->items), (QStringList{u"new"_s, u"old"_s}));
    QCOMPARE(f.loaded()->items.first().sortOrder, std::optional<qint64>(-3));
    QCOMPARE(f.loaded()->visibleItems, f.loaded()->items);
  }

  void failedCommandsShowTheirMessageUntilTheNextList_data() {
    QTest::addColumn<QString>("pageId");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::newRow("update of a missing page") << u"missing"_s << u"T"_s << u"knowledge.db.notFound"_s
                                              << u"Entry not found"_s << u"Запись не найдена"_s;
    QTest::newRow("blank title") << u"p"_s << u"   "_s << u"Title cannot be empty"_s
                                 << u"Title cannot be empty"_s << u"Title cannot be empty"_s;
    QTest::newRow("delete without id")
        << u""_s << QString() << u"knowledge.validation.idEmpty"_s << u"Entry ID cannot be empty"_s
        << u"ID записи не может быть пустым"_s;
  }
  void failedCommandsShowTheirMessageUntilTheNextList() {
    QFETCH(QString, pageId);
    QFETCH(QString, title);
    QFETCH(QString, code);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    BlocFixture f;
    f.store(pageRow(u"p"_s));
    f.watchAndSettle();
    const QList<KnowledgeItem> before = f.loaded()->items;
    if (title.isNull()) {
      f.bloc.add(DeleteKnowledgeItemEvent{pageId});
    } else {
      KnowledgeItem item = withOrder(pageId, std::nullopt);
      item.title = title;
      f.bloc.add(UpdateKnowledgeItemEvent{item});
    }
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->errorMessage.has_value(); }));
    QCOMPARE(*f.loaded()->errorMessage, code);
    QCOMPARE(f.loaded()->items, before);
    QCOMPARE(f.loaded()->localizedErrorMessage(appLocalizationsEn()), std::optional<QString>(english));
    QCOMPARE(f.loaded()->localizedErrorMessage(appLocalizationsRu()), std::optional<QString>(russian));

    f.store(pageRow(u"later"_s));
    f.t.db->notifyWorkspaceScopedTablesChanged();
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->items.size() == 2; }));
    QCOMPARE(f.loaded()->errorMessage, std::nullopt);
  }

  void failureBeforeAnyListIsAnErrorState() {
    BlocFixture f;
    f.bloc.add(DeleteKnowledgeItemEvent{u""_s});
    QCOMPARE(f.bloc.state(), KnowledgeState(KnowledgeError{u"knowledge.validation.idEmpty"_s}));
    QCOMPARE(std::get<KnowledgeError>(f.bloc.state()).localizedMessage(appLocalizationsEn()),
             u"Entry ID cannot be empty"_s);
  }

  void reorderBeforeTheListIsDropped() {
    BlocFixture f;
    f.store(pageRow(u"a"_s, 5));
    f.bloc.add(ReorderKnowledgeItemsEvent{{f.row(u"a"_s)->toEntity()}});
    f.t.barrier();
    QCOMPARE(f.row(u"a"_s)->sortOrder, std::optional<qint64>(5));
    f.watchAndSettle();
    f.bloc.add(ReorderKnowledgeItemsEvent{{f.row(u"a"_s)->toEntity()}});
    QVERIFY(QTest::qWaitFor([&] { return f.row(u"a"_s)->sortOrder == std::optional<qint64>(0); }));
  }

  void aSecondWatchReplacesTheFirst() {
    BlocFixture f;
    f.store(pageRow(u"a"_s));
    f.watchAndSettle();
    f.t.barrier();
    f.states.values.clear();
    f.bloc.add(WatchKnowledgeItemsEvent{});
    QVERIFY(QTest::qWaitFor([&] { return f.states.values.size() >= 2; }));
    QVERIFY(std::holds_alternative<KnowledgeLoading>(f.states.values.at(0)));
    QVERIFY(std::holds_alternative<KnowledgeLoaded>(f.states.values.at(1)));
    // One subscription is left: a change gives one new list, not two.
    f.states.values.clear();
    f.store(pageRow(u"b"_s));
    f.t.barrier();
    f.t.barrier();
    QCOMPARE(f.states.values.size(), 1);
  }

  void watchErrorsAreShownAndTheWatchGoesOn() {
    BlocFixture f;
    f.store(pageRow(u"a"_s));
    f.watchAndSettle();
    QVERIFY(f.t.exec(u"ALTER TABLE knowledge_items RENAME TO knowledge_gone"_s));
    f.t.db->notifyWorkspaceScopedTablesChanged();
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && f.loaded()->errorMessage.has_value(); }));
    QCOMPARE(idsOf(f.loaded()->items), QStringList{u"a"_s});
    QVERIFY(f.t.exec(u"ALTER TABLE knowledge_gone RENAME TO knowledge_items"_s));
    f.t.db->notifyWorkspaceScopedTablesChanged();
    QVERIFY(QTest::qWaitFor([&] { return f.loaded() && !f.loaded()->errorMessage.has_value(); }));
  }

  void newPageIdsNeverRepeat() {
    BlocFixture f;
    f.store(pageRow(u"1000"_s));
    f.watchAndSettle();
    QCOMPARE(f.bloc.reserveNewPageId(999), u"999"_s);
    QCOMPARE(f.bloc.reserveNewPageId(999), u"1001"_s);  // 999 handed out, 1000 listed
    QCOMPARE(f.bloc.reserveNewPageId(2000), u"2000"_s);
  }
};

QTEST_GUILESS_MAIN(TestKnowledgeBloc)
#include "tst_knowledge_bloc.moc"
