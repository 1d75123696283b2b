/*
 * Checks which attachment ids are gathered from content text. The tests build JSON around
 * generated ids and compare the set that AttachmentRefs returns, first for one content, then for
 * several joined together. A value counts when its member is called attachmentId and it has the
 * form of an id, 64 lower-case hex digits.
 */
#include "core/attachments/attachment_refs.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

using IdSet = QSet<QString>;

namespace {
// Fixtures written with single quotes, read as JSON with double quotes.
QString json(QString text) {
  return text.replace(u'\'', u'"');
}
}  // namespace
Q_DECLARE_METATYPE(IdSet)

class TestAttachmentRefs : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void findsIdsAtAnyDepth_data() {
    const QString a(64, u'a');
    // Sixteen digits four times over: 64 characters that cover every hex digit.
    const QString b = u"0123456789abcdef"_s.repeated(4);
    QTest::addColumn<QString>("content");
    QTest::addColumn<IdSet>("ids");
    QTest::newRow("empty") << QString() << IdSet{};
    QTest::newRow("word in a paragraph")
        << json(u"{'blocks':[{'type':'text','text':'the attachmentId of "_s) + a + json(u"'}]}"_s) << IdSet{};
    QTest::newRow("image in a toggle in a column")
        << json(
               u"{'blocks':[{'type':'columns','columns':[{'blocks':[{'type':'toggle','children':[{'type':'image','attachmentId':'"_s) +
               a + json(u"'}]}]}]}]}"_s)
        << IdSet{a};
    // The set holds the repeated id once.
    QTest::newRow("same id twice, another once")
        << json(u"[{'attachmentId':'"_s) + a + json(u"'},{'attachmentId':'"_s) + a +
               json(u"'},{'attachmentId':'"_s) + b + json(u"'}]"_s)
        << IdSet{a, b};
    QTest::newRow("upper case") << json(u"{'attachmentId':'"_s) + a.toUpper() + json(u"'}"_s) << IdSet{};
    QTest::newRow("wrong length") << json(u"{'attachmentId':'"_s) + a.left(63) + json(u"'}"_s) << IdSet{};
    // Six characters of path and 58 of the id make 64, so a length check alone would let this
    // through.
    QTest::newRow("path in the id") << json(u"{'attachmentId':'../../"_s) + a.left(58) + json(u"'}"_s)
                                    << IdSet{};
    QTest::newRow("other member") << json(u"{'imageId':'"_s) + a + json(u"'}"_s) << IdSet{};
    QTest::newRow("legacy text") << u"attachmentId: "_s + a << IdSet{};
  }
  void findsIdsAtAnyDepth() {
    QFETCH(QString, content);
    QFETCH(IdSet, ids);
    QCOMPARE(AttachmentRefs::inContent(content), ids);
  }

  // The text that is not JSON adds nothing and must not keep the content after it from being read;
  // the third id sits one object deep.
  void unitesContents() {
    const QString a(64, u'a');
    const QString c(64, u'c');
    QCOMPARE(AttachmentRefs::inContents({json(u"{'attachmentId':'"_s) + a + u"\"}"_s, u"plain"_s,
                                         json(u"{'x':{'attachmentId':'"_s) + c + u"\"}}"_s}),
             (IdSet{a, c}));
  }
};

QTEST_GUILESS_MAIN(TestAttachmentRefs)
#include "tst_attachment_refs.moc"
