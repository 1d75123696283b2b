/*
 * Drives a list model that keeps removed rows in place, marked as collapsing, until their collapse
 * is reported finished. Each test feeds successive key lists through setRows and compares the
 * result as a compact string, in which "ab*c" means that b is collapsing between a and c. A small
 * removal leaves collapsing rows behind, and collapseFinished then takes them out by key. Larger
 * or mixed changes are applied at once.
 */
#include "shared/navigation/removal_column_model.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Makes one row per letter, with nothing in it but the key, since the tests look only at identity
// and order.
QVariantList rowsOf(const QString& keys) {
  QVariantList rows;
  for (const QChar key : keys)
    rows << QVariantMap{{u"key"_s, QString(key)}};
  return rows;
}

// The shown rows as letters, collapsing ones followed by '*'.
QString shown(const RemovalColumnModel& model) {
  QString out;
  for (int i = 0; i < model.rowCount(); ++i) {
    const QModelIndex at = model.index(i);
    out += at.data(RemovalColumnModel::KeyRole).toString();
    if (at.data(RemovalColumnModel::CollapsingRole).toBool())
      out += u'*';
  }
  return out;
}

}  // namespace

class RemovalColumnTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // At most two rows removed in one step collapse; three removals, or any addition, replace the
  // list immediately. A collapsing row stays behind the row it followed, its anchor, so it moves
  // along when that row moves.
  void changes_data() {
    QTest::addColumn<QStringList>("steps");  // successive key lists
    QTest::addColumn<QString>("expected");
    QTest::newRow("one removed collapses in place") << QStringList{u"abc"_s, u"ac"_s} << u"ab*c"_s;
    QTest::newRow("two removed keep their order") << QStringList{u"abcd"_s, u"ad"_s} << u"ab*c*d"_s;
    QTest::newRow("first removed stays first") << QStringList{u"ab"_s, u"b"_s} << u"a*b"_s;
    QTest::newRow("three removed update at once") << QStringList{u"abcd"_s, u"d"_s} << u"d"_s;
    QTest::newRow("removed and added update at once") << QStringList{u"abc"_s, u"acx"_s} << u"acx"_s;
    QTest::newRow("an addition cuts collapses short") << QStringList{u"abc"_s, u"ac"_s, u"acx"_s} << u"acx"_s;
    QTest::newRow("reorder is immediate") << QStringList{u"abc"_s, u"cab"_s} << u"cab"_s;
    // The second step leaves a, b*, c. When c moves to the front, b stays behind a, which gives c,
    // a, b*.
    QTest::newRow("collapsing row follows its anchor")
        << QStringList{u"abc"_s, u"ac"_s, u"ca"_s} << u"cab*"_s;
    QTest::newRow("second removal while collapsing") << QStringList{u"abc"_s, u"ac"_s, u"c"_s} << u"a*b*c"_s;
  }
  void changes() {
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    RemovalColumnModel model;
    // Attached before the first setRows, so the model's signals and indexes are checked through
    // each change, and a violation fails the test. Declared after the model so that it is
    // destroyed first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // No collapse is finished between steps, so later steps meet rows that are still collapsing.
    for (const QString& step : steps)
      model.setRows(rowsOf(step));
    QCOMPARE(shown(model), expected);
  }

  void finishedCollapseLeaves() {
    RemovalColumnModel model;
    model.setRows(rowsOf(u"abc"_s));
    model.setRows(rowsOf(u"ac"_s));
    // Created after both updates, so it counts just the change from 1 to 0 and not the earlier one
    // from 0 to 1.
    QSignalSpy count(&model, &RemovalColumnModel::collapsingCountChanged);
    model.collapseFinished(u"c"_s);  // live: ignored
    model.collapseFinished(u"b"_s);
    QCOMPARE(shown(model), u"ac"_s);
    QCOMPARE(model.collapsingCount(), 0);
    QCOMPARE(count.count(), 1);
  }

  void rowWhoseAnchorLeftIsDroppedAndReleased() {
    RemovalColumnModel model;
    model.setRows(rowsOf(u"abc"_s));
    model.setRows(rowsOf(u"ac"_s));  // b collapses after a
    model.setRows(rowsOf(u"c"_s));   // a collapses first, b still after it
    model.collapseFinished(u"a"_s);
    QCOMPARE(shown(model), u"b*c"_s);
    // b's anchor has left: the next update drops it before its own collapse ends.
    model.setRows(rowsOf(u"c"_s));
    QCOMPARE(shown(model), u"c"_s);
    QCOMPARE(model.collapsingCount(), 0);
    // A late report for a key that has already been dropped must change nothing.
    model.collapseFinished(u"b"_s);
    QCOMPARE(shown(model), u"c"_s);
  }

  // A model reset, or removing a row and inserting it again, would invalidate the persistent
  // index. The reorder therefore has to keep c's index alive while it goes from row 2 to row 0,
  // and the later removal of a must leave it valid too.
  void liveRowsKeepTheirIdentity() {
    RemovalColumnModel model;
    model.setRows(rowsOf(u"abc"_s));
    const QPersistentModelIndex c = model.index(2);
    model.setRows(rowsOf(u"cab"_s));
    QVERIFY(c.isValid());
    QCOMPARE(c.row(), 0);
    model.setRows(rowsOf(u"cb"_s));
    QVERIFY(c.isValid());
    QCOMPARE(c.data(RemovalColumnModel::KeyRole).toString(), u"c"_s);
  }
};

QTEST_APPLESS_MAIN(RemovalColumnTest)
#include "tst_removal_column.moc"
