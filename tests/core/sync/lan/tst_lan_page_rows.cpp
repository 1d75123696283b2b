/*
 * Checks splitPageRows, which cuts a sync page into the byte ranges of its rows, against a whole
 * parse of the same text. For each text the table says whether the whole parse takes it and
 * whether the cut does. A text that is cut is built back into JSON from its ranges and compared
 * with the parsed "d", and then each row's id range is compared with the id in its value. A second
 * test works at the row limit and checks that holdsTooManyRows gives the same verdict on the
 * parsed value.
 */
#include "core/sync/lan/page_rows.h"
#include "core/text/json_input.h"

#include <QTest>

#include <memory>
#include <string>

using namespace quelta;

namespace {

// The page's "d" built back from its cut rows, each row read on its own as the applier reads it.
nlohmann::json rebuilt(const PageRows& page) {
  // Starts as an object because a default json is null, and a page without workspaces must compare
  // equal to {}.
  nlohmann::json ws = nlohmann::json::object();
  for (const auto& [id, rows] : page.workspaces) {
    nlohmann::json workspace = nlohmann::json::object();
    const auto add = [&](const char* name,
                         const std::optional<std::vector<ServerDataApplier::RowText>>& kind) {
      // An absent kind adds no key while an empty one adds [], so the comparison tells "tags":[]
      // from no tags at all.
      if (!kind)
        return;
      nlohmann::json& items = workspace[name] = nlohmann::json::array();
      // Offsets count bytes from the start of the whole message. A range that does not hold
      // exactly one JSON value makes parse throw.
      for (const ServerDataApplier::RowText& row : *kind)
        items.push_back(
            nlohmann::json::parse(std::string_view(rows.text->constData() + row.offset, row.length)));
    };
    add("tags", rows.tags);
    add("activities", rows.activities);
    add("knowledge", rows.knowledge);
    add("activity_exceptions", rows.exceptions);
    ws[id] = std::move(workspace);
  }
  // A list holding one pair whose first item is a string becomes an object, here {"ws": ...}, the
  // shape of the page's "d".
  return nlohmann::json{{"ws", std::move(ws)}};
}

// Kept out of the test class: the meta-object compiler does not read raw strings.
void addCases() {
  QTest::addColumn<QByteArray>("text");
  // "parses" is the verdict of the whole parse and "cut" that of splitPageRows. No row has cut
  // without parses.
  QTest::addColumn<bool>("parses");
  QTest::addColumn<bool>("cut");

  // Wraps the text of "ws" in a message: page("{}") gives {"t":"sync_full","d":{"ws":{}}}.
  const auto page = [](const char* ws) { return QByteArray(R"({"t":"sync_full","d":{"ws":)") + ws + "}}"; };
  QTest::newRow("two workspaces, every kind, out of order")
      << page(R"({"w2":{"tags":[{"id":"t1","name":"a"}],"activities":[{"id":"a1"},{"id":"a2"}]},)"
              R"("w1":{"knowledge":[{"id":"k1","content":"x"}],"activity_exceptions":[{"id":"e1"}]}})")
      << true << true;
  // The brackets inside the title must not end the row, and the quoted "id" inside the note must
  // not be taken for the row's id.
  QTest::newRow("quotes, braces and escapes inside strings")
      << page(R"({"w":{"activities":[{"title":"}],{[\"\\ \/ \b\f\n\r\t \u00e9 \ud83d\ude00","id":"a"},)"
              R"({"id":"b","note":"\"id\":\"x\""}]}})")
      << true << true;
  QTest::newRow("nested arrays and objects in a row")
      << page(
             R"({"w":{"activities":[{"id":"a","d":[["x",[]],{"b":{"c":[1,-2,2.5,1e2,-0.0,true,false,null]}},{}]}]}})")
      << true << true;
  QTest::newRow("odd white space, data before kind, update")
      << QByteArray(
             "\r\n\t{ \"d\" :\n{ \"ws\" : { \"w\" : { \"tags\" : [ { \"id\" : \"t\" } , 1 ] } } } ,"
             " \"t\"\t:\"sync_update\" }\n ")
      << true << true;
  // The whole parse keeps the last of repeated keys, so the row with ids "a" and "b" must report
  // "b". The "ü" takes two bytes in UTF-8, and the id's length counts bytes.
  QTest::newRow("rows without a usable id, a repeated id, UTF-8, empty kinds")
      << page(
             R"({"w":{"tags":[1,"x",null,[],{},{"id":5},{"id":"a","id":"b"},{"id":"ü"}],"activities":[]},"v":{}})")
      << true << true;
  QTest::newRow("no workspaces") << page("{}") << true << true;

  // Taken by the whole parse, left to it.
  QTest::newRow("escaped key of the shape")
      << QByteArray(R"({"t":"sync_full","d":{"w\u0073":{}}})") << true << false;
  QTest::newRow("escaped key in a row") << page(R"({"w":{"tags":[{"\u0069d":"a"}]}})") << true << false;
  QTest::newRow("escaped id") << page(R"({"w":{"tags":[{"id":"a\u0062"}]}})") << true << false;
  QTest::newRow("another message") << QByteArray(R"({"t":"sync_request","d":{"ws":{}}})") << true << false;
  QTest::newRow("unknown kind") << page(R"({"w":{"notes":[]}})") << true << false;
  QTest::newRow("kind not an array") << page(R"({"w":{"tags":{}}})") << true << false;
  // The whole parse keeps only the later "w", the empty one. A cut listing the first one's tags
  // would differ from it.
  QTest::newRow("repeated workspace") << page(R"({"w":{"tags":[]},"w":{}})") << true << false;
  QTest::newRow("repeated kind") << page(R"({"w":{"tags":[],"tags":[]}})") << true << false;
  QTest::newRow("repeated t") << QByteArray(R"({"t":"sync_full","t":"sync_full","d":{"ws":{}}})") << true
                              << false;
  QTest::newRow("more in d") << QByteArray(R"({"t":"sync_full","d":{"ws":{},"x":1}})") << true << false;
  // The number is above 2^64, about 1.8e19, so the whole parse reads it as a double.
  QTest::newRow("integer past 64 bits")
      << page(R"({"w":{"tags":[{"id":"a","n":99999999999999999999}]}})") << true << false;
  QTest::newRow("row nested deep")
      << page((R"({"w":{"tags":[)" + std::string(70, '[') + std::string(70, ']') + "]}}").c_str()) << true
      << false;

  // Refused by the whole parse, and so by the cut.
  QTest::newRow("number past double") << page(R"({"w":{"tags":[{"id":"a","n":1e400}]}})") << false << false;
  QTest::newRow("unclosed row") << page(R"({"w":{"tags":[{"id":"a"]}})") << false << false;
  QTest::newRow("trailing comma") << page(R"({"w":{"tags":[{"id":"a",}]}})") << false << false;
  QTest::newRow("bad escape") << page(R"({"w":{"tags":[{"id":"a","x":"\x"}]}})") << false << false;
  QTest::newRow("lone low surrogate") << page(R"({"w":{"tags":[{"x":"\udc00"}]}})") << false << false;
  QTest::newRow("high surrogate alone") << page(R"({"w":{"tags":[{"x":"\ud83d x"}]}})") << false << false;
  // Ordinary literals here and in the control character row: a raw string would keep the backslash
  // and letters, and the case needs the byte itself.
  QTest::newRow("broken UTF-8") << page("{\"w\":{\"tags\":[{\"x\":\"\xff\"}]}}") << false << false;
  QTest::newRow("control character") << page("{\"w\":{\"tags\":[{\"x\":\"a\tb\"}]}}") << false << false;
  QTest::newRow("leading zero") << page(R"({"w":{"tags":[{"x":01}]}})") << false << false;
  QTest::newRow("bad literal") << page(R"({"w":{"tags":[tru]}})") << false << false;
  QTest::newRow("text after the frame") << page("{}") + " x" << false << false;
  // Appended as a QByteArray of length one, since a C string would end at the NUL.
  QTest::newRow("NUL byte") << page("{}") + QByteArray(1, '\0') << false << false;
  // The full text ends in four closing braces. Three are cut off, so the row is complete but the
  // objects around it are not.
  QTest::newRow("truncated") << page(R"({"w":{"tags":[{"id":"a"}]}})").chopped(3) << false << false;
}

}  // namespace

class TestLanPageRows : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A page is cut only when the whole parse takes it and builds the same rows; anything else is left to
  // that parse, which takes or refuses it as it always did.
  void cutsOnlyWhatTheWholeParseReadsTheSame_data() { addCases(); }

  void cutsOnlyWhatTheWholeParseReadsTheSame() {
    QFETCH(QByteArray, text);
    QFETCH(bool, parses);
    QFETCH(bool, cut);

    const auto whole =
        parseJsonInput<nlohmann::json>(std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(whole.has_value(), parses);
    // The offsets refer to this shared copy. It has the same bytes as text, so the loop below may
    // apply them to text directly.
    const auto page = splitPageRows(std::make_shared<const QByteArray>(text));
    QCOMPARE(page.has_value(), cut);
    // A refusal gives otherShape both for texts the whole parse takes and for malformed ones; the
    // cut does not tell them apart.
    if (!page) {
      QCOMPARE(page.error(), PageRowsRefusal::otherShape);
      return;
    }

    const nlohmann::json cutRows = rebuilt(*page);
    QVERIFY2(cutRows == whole->at("d"), cutRows.dump().c_str());
    // Every row's id is the one its value holds, where the applier's reading of the value would find one.
    for (const auto& [id, rows] : page->workspaces)
      for (const auto* kind : {&rows.tags, &rows.activities, &rows.knowledge, &rows.exceptions}) {
        // kind points at an optional: one star reaches the optional, two reach its rows.
        if (!*kind)
          continue;
        for (const ServerDataApplier::RowText& row : **kind) {
          const auto value =
              nlohmann::json::parse(std::string_view(text.constData() + row.offset, row.length));
          // Only a string counts as an id. For {"id":5} or a bare 1, hasId must be false, and the
          // id range is not looked at.
          const bool named = value.is_object() && value.contains("id") && value["id"].is_string();
          QCOMPARE(row.hasId, named);
          if (named)
            QCOMPARE(std::string(text.constData() + row.idOffset, row.idLength),
                     value["id"].get<std::string>());
        }
      }
  }

  // A page lists at most kMaxPageRows rows over all its workspaces and kinds, parsed or cut; the cut stops
  // at the first row past them, whatever follows.
  void aPageOfMoreRowsThanAPageHoldsIsRefused_data() {
    QTest::addColumn<qsizetype>("first");
    QTest::addColumn<qsizetype>("second");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("refused");
    const auto bound = qsizetype(kMaxPageRows);
    QTest::newRow("as many as a page holds") << bound - 1 << qsizetype(1) << QByteArray() << false;
    // Each list alone is within the limit, so the count must run on from "v" to "w" to reach bound
    // + 1.
    QTest::newRow("one more, in another workspace") << bound << qsizetype(1) << QByteArray() << true;
    // Text after the message would otherwise give otherShape. Getting tooManyRows shows that the
    // cut stopped before it reached the tail.
    QTest::newRow("one more, then a fault") << bound + 1 << qsizetype(0) << QByteArray(" x") << true;
  }

  void aPageOfMoreRowsThanAPageHoldsIsRefused() {
    QFETCH(qsizetype, first);
    QFETCH(qsizetype, second);
    QFETCH(QByteArray, after);
    QFETCH(bool, refused);
    // Builds an array of bare numbers: rows(3) is [7,7,7] and rows(0) is []. Rows without an id
    // count towards the limit too.
    const auto rows = [](qsizetype count) {
      QByteArray text = "[";
      for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? "7" : ",7";
      return text + "]";
    };
    const QByteArray data =
        "{\"ws\":{\"v\":{\"tags\":" + rows(first) + "},\"w\":{\"activities\":" + rows(second) + "}}}";
    const auto page = splitPageRows(
        std::make_shared<const QByteArray>("{\"t\":\"sync_update\",\"d\":" + data + "}" + after));
    QCOMPARE(page.has_value(), !refused);
    if (refused)
      QCOMPARE(page.error(), PageRowsRefusal::tooManyRows);
    // holdsTooManyRows is given the value of "d", not the message, and must agree with the cut.
    // The case with a tail is left out because no whole parse would take that message.
    if (after.isEmpty())
      QCOMPARE(holdsTooManyRows(nlohmann::json::parse(data.constData())), refused);
  }
};

QTEST_GUILESS_MAIN(TestLanPageRows)
#include "tst_lan_page_rows.moc"
