/*
 * Checks how page text becomes an EditorDocument and is written back: exact round trips,
 * conversion of legacy text, refusal of wrongly shaped JSON, nesting limits, number forms, default
 * values and the renewal of ids. Qt Test runs a slot with a matching _data slot once per row, and
 * QFETCH picks the columns up by name, so names and types must agree in both. Most tests go
 * through read(), which aborts on a refused text; tests that expect a refusal call
 * BlockSerializer::deserialize directly. Expected text is compared character for character, so
 * member order and number form count as much as values.
 */
#include "features/knowledge_base/models/block_serializer.h"
#include "features/knowledge_base/models/column_container_block.h"
#include "features/knowledge_base/models/image_block.h"
#include "features/knowledge_base/models/table_block.h"
#include "features/knowledge_base/models/text_block.h"
#include "features/knowledge_base/models/toggle_block.h"
#include "features/knowledge_base/models/unknown_block.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace quelta;

namespace {

// Aborts the whole run when the file cannot be opened, so a wrong path never looks like an empty
// page. QUELTA_GOLDEN_DIR has to be a string literal, because QStringLiteral builds the string at
// compile time.
QString readGolden(const QString& relative) {
  QFile file(QStringLiteral(QUELTA_GOLDEN_DIR) + u'/' + relative);
  if (!file.open(QIODevice::ReadOnly)) {
    qFatal("missing golden file");
  }
  return QString::fromUtf8(file.readAll());
}

// Fresh ids are random; they are replaced by @1, @2, ... in order of first appearance.
QString withIdPlaceholders(const QString& text) {
  // Matches random (version 4) UUIDs in lower case without braces: the third group starts with 4
  // and the fourth with 8, 9, a or b. Short hand-written ids such as "t1" do not match and stay
  // readable in the result.
  static const QRegularExpression uuid(
      u"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"_s);
  QHash<QString, QString> names;
  QString result;
  qsizetype last = 0;
  auto it = uuid.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    result += text.mid(last, match.capturedStart() - last);
    // The lookup inserts an empty name for an id not seen before, so size() below already counts
    // it: the first id becomes @1, the second @2. A later occurrence finds its name filled in and
    // gets the same placeholder, which keeps references between ids comparable.
    QString& name = names[match.captured()];
    if (name.isEmpty()) {
      name = u'@' + QString::number(names.size());
    }
    result += name;
    last = match.capturedEnd();
  }
  // Adds what follows the last match; with no match at all, last is still 0 and the text comes
  // back unchanged.
  return result + text.mid(last);
}

// For texts that are expected to be accepted. A shape error ends the process here, so a test that
// wants to see the error has to call deserialize itself.
EditorDocument read(const QString& text) {
  auto document = BlockSerializer::deserialize(text);
  if (!document) {
    qFatal("unexpected shape error");
  }
  return *document;
}

}  // namespace

class TestDocumentJson : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void goldenRoundTrip_data() {
    QTest::addColumn<QString>("file");
    const QStringList files =
        QDir(QStringLiteral(QUELTA_GOLDEN_DIR) + u"/roundtrip"_s).entryList({u"*.json"_s});
    // A missing or empty directory gives an empty list, and the loop would then just add no rows.
    // The minimum makes that a failure.
    QVERIFY(files.size() >= 4);
    for (const QString& file : files) {
      QTest::newRow(file.toUtf8().constData()) << u"roundtrip/"_s + file;
    }
  }

  void goldenRoundTrip() {
    QFETCH(QString, file);
    const QString stored = readGolden(file);
    const EditorDocument document = read(stored);
    // Nothing is normalised before comparing, so a golden file has to be in the writer's exact
    // form, down to white space and a final newline.
    QCOMPARE(BlockSerializer::serialize(document), stored);
    // There are two ways to the text: serialize() writes it from the document, documentToJson()
    // builds a tree that writeJson() prints. Both have to give the stored text, so a change to one
    // needs the same change in the other.
    QCOMPARE(QString::fromStdString(writeJson(BlockSerializer::documentToJson(document))), stored);
  }

  void goldenConversion_data() {
    QTest::addColumn<QString>("name");
    const QStringList files =
        QDir(QStringLiteral(QUELTA_GOLDEN_DIR) + u"/convert"_s).entryList({u"*.in.txt"_s});
    QVERIFY(files.size() >= 8);
    for (const QString& file : files) {
      // Cuts the seven characters of ".in.txt", leaving the stem that the test joins with
      // ".in.txt" for the input and ".out.json" for the expected result.
      const QString name = file.chopped(7);
      QTest::newRow(name.toUtf8().constData()) << name;
    }
  }

  void goldenConversion() {
    QFETCH(QString, name);
    const QString written = BlockSerializer::serialize(read(readGolden(u"convert/"_s + name + u".in.txt"_s)));
    // Placeholders go into the written text alone; the .out.json file is compared as it stands and
    // therefore has to hold @1, @2 and so on wherever a fresh id is expected.
    QCOMPARE(withIdPlaceholders(written), readGolden(u"convert/"_s + name + u".out.json"_s));
    // What was converted once reads back as it was written.
    QCOMPARE(BlockSerializer::serialize(read(written)), written);
  }

  // Apart from the top level array and the legacy table, the rows are well-formed JSON in which
  // one member is missing or has the wrong type. That is an error, unlike malformed JSON, which is
  // kept as legacy text.
  void shapeErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("blocks not an array") << u"{\"blocks\":5}"_s;
    QTest::newRow("top level array") << u"[1,2]"_s;  // starts with "[": legacy, see below
    QTest::newRow("blocks missing") << u"{\"version\":1}"_s;
    QTest::newRow("block not an object") << u"{\"blocks\":[1]}"_s;
    QTest::newRow("type not a string") << u"{\"blocks\":[{\"type\":5}]}"_s;
    QTest::newRow("id not a string") << u"{\"blocks\":[{\"type\":\"text\",\"id\":1}]}"_s;
    // Even a block whose kind is not interpreted needs a string id if it has one at all, since
    // every block is addressed by its id. An absent id is accepted and filled in on reading.
    QTest::newRow("unknown kind with numeric id") << u"{\"blocks\":[{\"type\":\"later\",\"id\":1}]}"_s;
    QTest::newRow("text not a string") << u"{\"blocks\":[{\"type\":\"text\",\"text\":1}]}"_s;
    QTest::newRow("blockType not a string") << u"{\"blocks\":[{\"type\":\"text\",\"blockType\":1}]}"_s;
    QTest::newRow("checked not a bool") << u"{\"blocks\":[{\"type\":\"text\",\"checked\":1}]}"_s;
    QTest::newRow("mark without end") << u"{\"blocks\":[{\"type\":\"text\",\"marks\":[{\"start\":1}]}]}"_s;
    QTest::newRow("mark href number")
        << u"{\"blocks\":[{\"type\":\"text\",\"marks\":[{\"start\":0,\"end\":1,\"href\":2}]}]}"_s;
    QTest::newRow("mode not a string") << u"{\"mode\":1,\"blocks\":[]}"_s;
    QTest::newRow("showTitle not a bool") << u"{\"showTitle\":\"no\",\"blocks\":[]}"_s;
    QTest::newRow("version not a number") << u"{\"version\":\"1\",\"blocks\":[]}"_s;
    QTest::newRow("table without cells") << u"{\"blocks\":[{\"type\":\"table\"}]}"_s;
    QTest::newRow("table row not an array") << u"{\"blocks\":[{\"type\":\"table\",\"cells\":[\"a\"]}]}"_s;
    QTest::newRow("table width not a number")
        << u"{\"blocks\":[{\"type\":\"table\",\"cells\":[[\"a\"]],\"columnWidths\":[\"x\"]}]}"_s;
    QTest::newRow("toggle child not an object")
        << u"{\"blocks\":[{\"type\":\"toggle\",\"children\":[\"x\"]}]}"_s;
    QTest::newRow("column not an object")
        << u"{\"blocks\":[{\"type\":\"column_container\",\"columns\":[1]}]}"_s;
    QTest::newRow("column block not an object")
        << u"{\"blocks\":[{\"type\":\"column_container\",\"columns\":[{\"blocks\":[null]}]}]}"_s;
    QTest::newRow("image width a string") << u"{\"blocks\":[{\"type\":\"image\",\"width\":\"1\"}]}"_s;
    QTest::newRow("page id a number") << u"{\"blocks\":[{\"type\":\"page_ref\",\"pageId\":7}]}"_s;
    QTest::newRow("canvas offset not an array") << u"{\"blocks\":[],\"canvas\":{\"offset\":{\"x\":1}}}"_s;
    QTest::newRow("canvas node not an object") << u"{\"blocks\":[],\"canvas\":{\"nodes\":[1]}}"_s;
    QTest::newRow("block node without block")
        << u"{\"blocks\":[],\"canvas\":{\"nodes\":[{\"kind\":\"block\"}]}}"_s;
    QTest::newRow("node z a string")
        << u"{\"blocks\":[],\"canvas\":{\"nodes\":[{\"kind\":\"ink\",\"z\":\"1\"}]}}"_s;
    QTest::newRow("ink point a string")
        << u"{\"blocks\":[],\"canvas\":{\"nodes\":[{\"kind\":\"ink\",\"points\":[1,\"2\"]}]}}"_s;
    QTest::newRow("edge dashed a string")
        << u"{\"blocks\":[],\"canvas\":{\"edges\":[{\"dashed\":\"yes\"}]}}"_s;
    QTest::newRow("database title a number") << u"{\"blocks\":[{\"type\":\"database\",\"title\":3}]}"_s;
    QTest::newRow("database rows an object") << u"{\"blocks\":[{\"type\":\"database\",\"rows\":{}}]}"_s;
    QTest::newRow("database row values a list")
        << u"{\"blocks\":[{\"type\":\"database\",\"rows\":[{\"values\":[]}]}]}"_s;
    QTest::newRow("database view type a number")
        << u"{\"blocks\":[{\"type\":\"database\",\"views\":[{\"type\":1}]}]}"_s;
    // Legacy text can be refused too: the text is not JSON, but the payload inside the marker
    // decodes to an array where a table object is needed.
    QTest::newRow("legacy table payload not an object")
        << u"text [[quelta_table:WzEsMl0=]] more"_s;  // Base64 of [1,2]
  }

  void shapeErrors() {
    QFETCH(QString, text);
    const auto document = BlockSerializer::deserialize(text);
    // Of the rows above, "[1,2]" comes this way: it is accepted, and its text becomes the text of
    // the first block.
    if (text.startsWith(u'[') && !text.startsWith(u"[[")) {
      // Only text that begins with "{" is taken for JSON; anything else is plain text of older versions.
      QVERIFY(document.has_value());
      QCOMPARE(blockAs<TextBlock>(document->blocks().first())->text, text);
      return;
    }
    QVERIFY(!document.has_value());
    QVERIFY(!document.error().message().isEmpty());
  }

  void nestingIsBounded() {
    // Builds toggles nested inside each other, with the members in the order the writer uses, so
    // that the same string serves as input and as expected output. Each toggle adds two levels,
    // its object and its children array.
    const auto nested = [](int depth) {
      QString text = u"{\"version\":1,\"blocks\":["_s;
      for (int i = 0; i < depth; ++i) {
        text += u"{\"type\":\"toggle\",\"id\":\"t"_s + QString::number(i) +
                u"\",\"title\":\"\",\"expanded\":true,\"children\":["_s;
      }
      for (int i = 0; i < depth; ++i) {
        text += u"]}"_s;
      }
      return text + u"]}"_s;
    };
    // Pages as deep as real ones read and write back.
    const QString deep = nested(250);
    QCOMPARE(BlockSerializer::serialize(read(deep)), deep);
    // A page from elsewhere nested deeper than any editor makes is refused instead of exhausting the stack.
    QVERIFY(!BlockSerializer::deserialize(nested(2000)).has_value());
    // The limit covers values that are merely kept as well: these arrays sit in a member of an
    // unknown kind of block, where no nested block is ever built.
    QVERIFY(!BlockSerializer::deserialize(u"{\"blocks\":[{\"type\":\"later\",\"x\":"_s + QString(2000, u'[') +
                                          QString(2000, u']') + u"}]}"_s)
                 .has_value());
  }

  // The nesting limit holds while the text is read: what lies beyond it is never looked at, so a deep text
  // is refused even when it would not have parsed at all.
  void nestingLimitHoldsWhileReading_data() {
    QTest::addColumn<int>("arrays");  // inside the document, its block list and the block: 3 levels
    QTest::addColumn<QString>("rest");
    QTest::addColumn<bool>("refused");
    // 509 arrays and the 3 levels around them make 512, the deepest text accepted; 510 make 513
    // and are refused.
    QTest::newRow("at the limit") << 509 << QString() << false;
    QTest::newRow("one beyond") << 510 << QString() << true;
    // Broken JSON by itself would be accepted as legacy text. A refusal therefore shows that the
    // limit was reached before the parser came to "oops".
    QTest::newRow("beyond, then broken") << 2000 << u"oops"_s << true;
  }

  void nestingLimitHoldsWhileReading() {
    QFETCH(int, arrays);
    QFETCH(QString, rest);
    QFETCH(bool, refused);
    QString text =
        u"{\"version\":1,\"blocks\":[{\"type\":\"later\",\"id\":\"x\",\"x\":"_s + QString(arrays, u'[');
    // With a rest given, the brackets stay open and the text ends in the middle of the value.
    text += rest.isEmpty() ? QString(arrays, u']') + u"}]}"_s : rest;
    const auto document = BlockSerializer::deserialize(text);
    QCOMPARE(!document.has_value(), refused);
    if (!refused) {
      // Being accepted is not enough: at the limit the value also has to be written back in full.
      QCOMPARE(BlockSerializer::serialize(*document), text);
    }
  }

  // What this version does not interpret is written back as it was read, numbers included: an integer
  // beyond 64 bits, forms the writer would not choose, and one beyond a double's range.
  void uninterpretedValuesKeepTheirText_data() {
    QTest::addColumn<QString>("value");
    // One more than the largest unsigned 64-bit integer; the next row is one less than the
    // smallest signed one. Reading either as a double would change its digits.
    QTest::newRow("2^64") << u"18446744073709551616"_s;
    QTest::newRow("below -2^63") << u"-9223372036854775809"_s;
    QTest::newRow("trailing zero") << u"2.50"_s;
    QTest::newRow("exponent") << u"1E5"_s;
    QTest::newRow("beyond double") << u"1e400"_s;
    // Read as an integer this would lose its sign, and 1e-400 in the next row would become 0 as a
    // double.
    QTest::newRow("negative zero") << u"-0"_s;
    QTest::newRow("tiny") << u"1e-400"_s;
    QTest::newRow("nested") << u"[{\"n\":1.0e0},-0.0,340282366920938463463374607431768211456]"_s;
  }

  void uninterpretedValuesKeepTheirText() {
    QFETCH(QString, value);
    // The value stands in a member of a block whose kind is unknown, so the whole object is kept.
    const QString unknown =
        u"{\"version\":1,\"blocks\":[{\"type\":\"later\",\"id\":\"u\",\"n\":"_s + value + u"}]}"_s;
    QCOMPARE(BlockSerializer::serialize(read(unknown)), unknown);
    // Here the block kind is known but the value in the row's cell is not interpreted, even though
    // its column has the type number. The width beside it is interpreted and so has to be given in
    // the writer's own form, 240.0.
    const QString database =
        u"{\"version\":1,\"blocks\":[{\"type\":\"database\",\"id\":\"db\",\"title\":\"\",\"views\":[{\"id\":"
        "\"v\",\"type\":\"table\"}],\"activeView\":\"v\",\"columns\":[{\"id\":\"c\",\"name\":\"\",\"type\":"
        "\"number\",\"width\":240.0}],\"rows\":[{\"id\":\"r\",\"cachedTitle\":\"\",\"values\":{\"c\":"_s +
        value + u"}}]}]}"_s;
    QCOMPARE(BlockSerializer::serialize(read(database)), database);
  }

  // A number beyond a double's range is still JSON: the page stays a document, and the field it stands in
  // is written with its default as any other number that is not finite.
  void numbersBeyondRangeTakeTheDefault() {
    const EditorDocument document = read(
        u"{\"blocks\":[{\"type\":\"image\",\"id\":\"i\",\"attachmentId\":\"a\",\"width\":1e400},"
        "{\"type\":\"table\",\"id\":\"t\",\"cells\":[[\"a\",\"b\"]],\"columnWidths\":[-1e400,2.50]}]}"_s);
    QCOMPARE(document.blocks().size(), 2);
    // In memory the width stays infinite; the default replaces it on writing, not on reading. Code
    // that uses the width of a block just read has to expect this.
    QVERIFY(std::isinf(blockAs<ImageBlock>(document.blocks()[0])->width));
    const QString written = BlockSerializer::serialize(document);
    QVERIFY(written.contains(u"\"width\":1.0}"_s));
    // Each width is replaced on its own: -1e400 becomes 160.0, while 2.50 is kept as a value but
    // written in its shortest form, 2.5, because column widths are interpreted numbers.
    QVERIFY(written.contains(u"\"columnWidths\":[160.0,2.5]"_s));
  }

  // Mark offsets are read as any 64-bit number and held to the block's text ("hello", five units).
  void markOffsetsAreHeldToTheText_data() {
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << u"{\"start\":1,\"end\":3}"_s << u"1-3"_s;
    // The end is the largest signed 64-bit value. It is cut to the text length 5, so arithmetic on
    // the offset before the cut could overflow.
    QTest::newRow("ending at the largest offset")
        << u"{\"start\":2,\"end\":9223372036854775807}"_s << u"2-5"_s;
    QTest::newRow("starting at the smallest offset")
        << u"{\"start\":-9223372036854775808,\"end\":4}"_s << u"0-4"_s;
    // Held to the text, 7-9 would be 5-5 and -9-0 in the next row 0-0. Such empty marks are
    // dropped, so the expected list is empty.
    QTest::newRow("wholly past the end") << u"{\"start\":7,\"end\":9}"_s << QString();
    QTest::newRow("wholly before the start") << u"{\"start\":-9,\"end\":0}"_s << QString();
  }
  void markOffsetsAreHeldToTheText() {
    QFETCH(QString, marks);
    QFETCH(QString, expected);
    const EditorDocument document = read(
        u"{\"blocks\":[{\"type\":\"text\",\"id\":\"a\",\"text\":\"hello\",\"marks\":["_s + marks + u"]}]}"_s);
    QStringList ranges;
    for (const TextMark& mark : blockAs<TextBlock>(document.blocks().first())->marks) {
      ranges.append(QString::number(mark.start) + u'-' + QString::number(mark.end));
    }
    QCOMPARE(ranges.join(u' '), expected);
  }

  // Only well-formed JSON is a document; anything else is legacy text and kept whole.
  void onlyWellFormedJsonIsADocument_data() {
    QTest::addColumn<QByteArray>("tail");  // the value of an uninterpreted member
    QTest::addColumn<bool>("json");
    QTest::newRow("escapes") << QByteArray("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE42\"") << true;
    QTest::newRow("lone high surrogate") << QByteArray("\"\\uD83D\"") << false;
    QTest::newRow("lone low surrogate") << QByteArray("\"\\uDE42x\"") << false;
    QTest::newRow("bad escape") << QByteArray("\"\\x\"") << false;
    QTest::newRow("short unicode escape") << QByteArray("\"\\u12\"") << false;
    // Here the tab is not doubled: a raw tab stands inside the JSON string, which JSON allows only
    // in escaped form.
    QTest::newRow("control character") << QByteArray("\"a\tb\"") << false;
    QTest::newRow("leading zero") << QByteArray("01") << false;
    QTest::newRow("bare minus") << QByteArray("-") << false;
    QTest::newRow("no fraction digits") << QByteArray("1.") << false;
    QTest::newRow("no exponent digits") << QByteArray("1e+") << false;
    QTest::newRow("leading point") << QByteArray(".5") << false;
    QTest::newRow("plus sign") << QByteArray("+1") << false;
    QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
    QTest::newRow("cut literal") << QByteArray("tru") << false;
    QTest::newRow("white space") << QByteArray(" \t\r\n[ 1 , { } , [ ] ] ") << true;
    QTest::newRow("literals") << QByteArray("[true,false,null,-0.5e-3]") << true;
  }

  void onlyWellFormedJsonIsADocument() {
    QFETCH(QByteArray, tail);
    QFETCH(bool, json);
    // The tail is spliced in as the value of x in an otherwise valid document, so the tail alone
    // decides whether the text is JSON.
    const QString text =
        QString::fromUtf8("{\"blocks\":[{\"type\":\"later\",\"id\":\"u\",\"x\":" + tail + "}]}");
    const EditorDocument document = read(text);
    // Well-formed text gives an UnknownBlock for the kind "later". Malformed text gives a
    // TextBlock, for which blockAs<UnknownBlock> is null. That read() returns at all shows
    // malformed JSON is not a shape error.
    QCOMPARE(!blockAs<UnknownBlock>(document.blocks().first()), !json);
    if (!json) {
      QCOMPARE(blockAs<TextBlock>(document.blocks().first())->text, text);
    }
  }

  // Escapes decode, and a repeated key keeps its first place and its last value, as in the JSON library's
  // own tree; small objects and large ones (which find repeats by hash) alike.
  void escapesAndRepeatedKeysReadAsTheJsonLibraryReadsThem_data() {
    QTest::addColumn<int>("members");
    QTest::addColumn<bool>("escapedKeys");
    QTest::newRow("small") << 6 << false;
    QTest::newRow("large") << 40 << false;
    // A key written with escapes is the same key as its plain form.
    QTest::newRow("small, escaped keys") << 6 << true;
    QTest::newRow("large, escaped keys") << 40 << true;
  }

  void escapesAndRepeatedKeysReadAsTheJsonLibraryReadsThem() {
    QFETCH(int, members);
    QFETCH(bool, escapedKeys);
    // The string value decodes to a two-byte letter, a surrogate pair, a line break and a NUL, so
    // it cannot be handled as a NUL-terminated string.
    std::string object = "{\"type\":\"later\",\"id\":\"w\",\"s\":\"\\u00e9\\uD83D\\uDE42\\n\\u0000\"";
    for (int i = 0; i < members; ++i) {
      const std::string start = escapedKeys && i % 2 == 1 ? "\\u006b" : "k";
      // The key number wraps at three quarters of the count while the value keeps rising, so the
      // last value can be told from the first. With 6 members the keys are k0 to k3, then k0 and
      // k1 again, which end with the values 4 and 5.
      object += ",\"" + start + std::to_string(i % (members * 3 / 4)) + "\":" + std::to_string(i);
    }
    // One key in two spellings: first with its leading letter escaped, then plain. They have to be
    // found equal after decoding and leave one member with the value 2.
    object += ",\"\\u00e9t\u00e9\":1,\"\u00e9t\u00e9\":2";
    object += '}';
    const EditorDocument document = read(QString::fromStdString("{\"blocks\":[" + object + "]}"));
    const auto* unknown = blockAs<UnknownBlock>(document.blocks().first());
    QVERIFY(unknown != nullptr);
    // The tree of Json::parse is the reference, and both sides go through writeJson, so the order
    // of the members is compared as well as their values.
    QCOMPARE(writeJson(unknown->raw), writeJson(Json::parse(object)));
  }

  // One object of very many members reads member by member, without a search per member.
  void wideObjectsRead() {
    QString text = u"{\"version\":1,\"blocks\":[{\"type\":\"later\",\"id\":\"w\""_s;
    for (int i = 0; i < 100'000; ++i) {
      text += u",\"m"_s + QString::number(i) + u"\":"_s + QString::number(i);
    }
    text += u"}]}"_s;
    const EditorDocument document = read(text);
    // The 100,000 numbered members plus type and id. A search through the earlier members for each
    // new one would make the reading time grow with the square of this count.
    QCOMPARE(blockAs<UnknownBlock>(document.blocks().first())->raw.size(), size_t(100'002));
    QCOMPARE(BlockSerializer::serialize(document), text);
  }

  void legacyTextIsKeptWhole_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leading spaces") << u"  word"_s;
    // Starts like a document but does not parse. The next row starts with a complete document, yet
    // the text after it makes the whole legacy.
    QTest::newRow("broken json") << u"{\"blocks\": [ oops"_s;
    QTest::newRow("json followed by text") << u"{\"blocks\":[]} and more"_s;
    QTest::newRow("markdown") << u"# Title\n\n- item **bold**"_s;
    QTest::newRow("leading byte-order mark") << u"\uFEFFword"_s;
  }

  void legacyTextIsKeptWhole() {
    QFETCH(QString, text);
    const EditorDocument document = read(text);
    QCOMPARE(document.blocks().size(), 1);
    QCOMPARE(blockAs<TextBlock>(document.blocks().first())->text, text);
    // Legacy text carries no page settings, so these are the defaults: version 1, document mode,
    // title shown, no canvas.
    QCOMPARE(document.version(), 1);
    QCOMPARE(document.mode(), EditorMode::document);
    QVERIFY(document.showTitle());
    QVERIFY(!document.canvas());
    // Once written in the current form it reads back the same.
    QCOMPARE(blockAs<TextBlock>(read(BlockSerializer::serialize(document)).blocks().first())->text, text);
  }

  void tableWidthsFollowTheFirstRow_data() {
    QTest::addColumn<QString>("widths");
    QTest::addColumn<QList<double>>("expected");
    // The first row has three cells. Two widths are filled up with the default 160.0, four are cut
    // to three, and a missing list gives three defaults.
    QTest::newRow("too few") << u",\"columnWidths\":[100,200]"_s << QList<double>{100.0, 200.0, 160.0};
    QTest::newRow("too many") << u",\"columnWidths\":[100,200,300,400]"_s
                              << QList<double>{100.0, 200.0, 300.0};
    QTest::newRow("missing") << QString() << QList<double>{160.0, 160.0, 160.0};
  }

  void tableWidthsFollowTheFirstRow() {
    QFETCH(QString, widths);
    QFETCH(QList<double>, expected);
    const EditorDocument document = read(
        u"{\"blocks\":[{\"type\":\"table\",\"cells\":[[\"a\",\"b\",\"c\"],[\"d\"]]"_s + widths + u"}]}"_s);
    const auto* table = blockAs<TableBlock>(document.blocks().first());
    QCOMPARE(table->columnWidths, expected);
    QCOMPARE(table->cells[1], QStringList{u"d"_s});  // rows are kept as stored
  }

  // The page's text is written straight from the records; it must be the text of their JSON trees, for
  // any text a field may hold.
  void writtenTextIsTheTreesText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("escaped") << u"quote \" backslash \\ slash / \b\f\n\r\t \u0001\u001f \u007f"_s;
    QTest::newRow("beyond ASCII") << u"заметка 🙂 \u00e9 \uFEFF"_s;
    // A surrogate without its partner has no valid UTF-8 form. The test does not fix what is
    // written for it, only that both writers choose the same.
    QTest::newRow("lone high surrogate") << u"a"_s + QChar(0xD800) + u"b"_s;
    QTest::newRow("lone low surrogate") << u"a"_s + QChar(0xDC00) + u"b"_s;
    // There is no unit after this one, so a look ahead for the low half must not run past the end
    // of the text.
    QTest::newRow("high surrogate at the end") << u"a"_s + QChar(0xD83D);
    // The first high surrogate is alone, while the second forms a pair with the unit after it.
    // Skipping two units at the first would break that pair.
    QTest::newRow("two high surrogates") << u"a"_s + QChar(0xD83D) + QChar(0xD83D) + QChar(0xDE42);
    QTest::newRow("empty") << QString();
  }

  void writtenTextIsTheTreesText() {
    QFETCH(QString, text);
    // Built in memory so that the text reaches the writers without passing through the reader. It
    // is used as block text, link target, block id, table cell and toggle title, which covers
    // strings in different kinds of record. The empty second row and the width 1e21 add an empty
    // array and a number in exponent form.
    const EditorDocument document(
        BlockList{std::make_shared<const TextBlock>(text, TextBlockType::checkbox, true,
                                                    TextMarks{{0, 1, TextMarkType::link, text}}, text),
                  std::make_shared<const TableBlock>(QList<QStringList>{{text, u"x"_s}, {}},
                                                     QList<double>{0.1, 1e21}, true, false, u"t"_s),
                  std::make_shared<const ToggleBlock>(BlockList{}, false, text, u"g"_s)},
        -3, EditorMode::canvas, std::nullopt, false);
    QCOMPARE(BlockSerializer::serialize(document),
             toQString(writeJson(BlockSerializer::documentToJson(document))));
  }

  void numberForms_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 160.0 << u"160.0"_s;
    QTest::newRow("half") << 0.5 << u"0.5"_s;
    QTest::newRow("shortest") << 0.1 << u"0.1"_s;
    // The shortest digits that read back as the same double: 0.1 gets by with one digit, this sum
    // needs seventeen.
    QTest::newRow("sum") << 0.1 + 0.2 << u"0.30000000000000004"_s;
    QTest::newRow("negative") << -212.25 << u"-212.25"_s;
    QTest::newRow("negative zero") << -0.0 << u"-0.0"_s;
    // Whole numbers are written out with ".0" up to here; from 1e21 on the exponent form is used.
    // At the small end 1e-6 is still written out and 1.5e-7 is not.
    QTest::newRow("1e20") << 1e20 << u"100000000000000000000.0"_s;
    QTest::newRow("1e21") << 1e21 << u"1e+21"_s;
    QTest::newRow("1.5e300") << 1.5e300 << u"1.5e+300"_s;
    QTest::newRow("1e-6") << 1e-6 << u"0.000001"_s;
    QTest::newRow("1.5e-7") << 1.5e-7 << u"1.5e-7"_s;
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << u"5e-324"_s;
    // JSON has no form for NaN, so the bare number becomes null. Document fields do not rely on
    // this: nonFiniteValuesAreWrittenAsDefaults checks that they get their default and that no
    // null appears.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"null"_s;
  }

  void numberForms() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(doubleText(value), text);
  }

  void nonFiniteValuesAreWrittenAsDefaults() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CanvasScene scene;
    scene.zoom = inf;
    scene.offset = QPointF(nan, 5.0);
    // The numbers are x, y, width and height, each not finite, so each has to fall back to its own
    // default.
    scene.nodes.append(ShapeNode(ShapeKind::ellipse, nan, -inf, inf, nan, u"s"_s));
    scene.nodes.append(InkNode({QPointF(nan, 1.0)}, 0, 0, 10, 10, u"i"_s, 0, std::nullopt, nan));
    const BlockList blocks{
        std::make_shared<const ImageBlock>(u"hash"_s, QString(), nan, u"img"_s),
        std::make_shared<const TableBlock>(QList<QStringList>{{u"a"_s}}, QList<double>{inf}, false, false,
                                           u"t"_s),
        std::make_shared<const ColumnContainerBlock>(
            ColumnList{std::make_shared<const LayoutColumn>(BlockList{}, -inf, u"c"_s)}, u"cc"_s)};
    const QString text = BlockSerializer::serialize(EditorDocument(blocks, 1, EditorMode::canvas, scene));
    // None of the ids and strings given above contains "nan" or "inf", so the whole text can be
    // searched. Keep it that way when adding blocks here.
    QVERIFY(!text.contains(u"nan"_s, Qt::CaseInsensitive) && !text.contains(u"inf"_s, Qt::CaseInsensitive));
    QVERIFY(!text.contains(u"null"_s));

    const EditorDocument back = read(text);
    QCOMPARE(blockAs<ImageBlock>(back.blocks()[0])->width, 1.0);
    QCOMPARE(blockAs<TableBlock>(back.blocks()[1])->columnWidths, QList<double>{160.0});
    QCOMPARE(blockAs<ColumnContainerBlock>(back.blocks()[2])->columns.first()->widthRatio, 1.0);
    QCOMPARE(back.canvas()->zoom, 1.0);
    // Coordinates are replaced one by one: x was NaN and becomes 0, y keeps its 5.
    QCOMPARE(back.canvas()->offset, QPointF(0.0, 5.0));
    const auto& shape = std::get<ShapeNode>(back.canvas()->nodes[0]);
    // Position falls back to 0, 0 and size to 320 by 120, so a damaged shape stays visible instead
    // of collapsing to nothing.
    QCOMPARE(shape.rect(), QRectF(0.0, 0.0, 320.0, 120.0));
    const auto& ink = std::get<InkNode>(back.canvas()->nodes[1]);
    QCOMPARE(ink.strokeWidth, 3.0);
    QCOMPARE(ink.points, QList<QPointF>{QPointF(0.0, 1.0)});
  }

  void writingOmitsDefaultMembers() {
    // The quote is marked as checked, yet the expected text has no "checked" member for it, and
    // none for its empty marks. The image has both an attachment id and inline data, and only the
    // id is written.
    const BlockList blocks{
        std::make_shared<const TextBlock>(u"q"_s, TextBlockType::quote, true, TextMarks{}, u"q"_s),
        std::make_shared<const ImageBlock>(u"hash"_s, u"aGk="_s, 1.0, u"i"_s),
        std::make_shared<const ToggleBlock>(BlockList{}, false, QString(), u"g"_s)};
    CanvasScene emptyScene;
    // The scene has no nodes and the page is in document mode, so no canvas is written, and the
    // zoom of 3.0 is lost with it.
    emptyScene.zoom = 3.0;
    const EditorDocument document(blocks, 1, EditorMode::document, emptyScene, true);
    QCOMPARE(
        BlockSerializer::serialize(document),
        u"{\"version\":1,\"blocks\":[{\"type\":\"text\",\"id\":\"q\",\"text\":\"q\",\"blockType\":\"quote\"},"
        "{\"type\":\"image\",\"id\":\"i\",\"attachmentId\":\"hash\",\"width\":1.0},"
        "{\"type\":\"toggle\",\"id\":\"g\",\"title\":\"\",\"expanded\":false,\"children\":[]}]}"_s);
    const EditorDocument back = read(BlockSerializer::serialize(document));
    QVERIFY(blockAs<ImageBlock>(back.blocks()[1])->data.isEmpty());
    QVERIFY(!blockAs<ToggleBlock>(back.blocks()[2])->expanded);
  }

  void unknownBlockWithoutIdGetsOneInMemoryOnly() {
    const QString text = u"{\"version\":1,\"blocks\":[{\"type\":\"later\",\"b\":[1],\"a\":\"x\"}]}"_s;
    const EditorDocument document = read(text);
    const auto* unknown = blockAs<UnknownBlock>(document.blocks().first());
    QVERIFY(unknown != nullptr);
    // The length of a UUID written without braces.
    QCOMPARE(unknown->id.size(), 36);
    // The made-up id stays out of the text, so just opening and saving a page does not change it.
    // It also means that the next read gives the block a different id.
    QCOMPARE(BlockSerializer::serialize(document), text);
    // A clone is named by its new id; the original raw object is untouched.
    const auto clone = blockPtrAs<UnknownBlock>(unknown->cloneWithFreshIds());
    QCOMPARE(QString::fromStdString(clone->raw["id"].get<std::string>()), clone->id);
    QVERIFY(clone->id != unknown->id);
    // The clone has to own a separate copy of the raw object; if it shared the original's, the new
    // id would show up here.
    QVERIFY(!unknown->raw.contains("id"));
    // The id is added after the existing members, whose order does not change.
    QCOMPARE(QString::fromStdString(writeJson(clone->raw)),
             u"{\"type\":\"later\",\"b\":[1],\"a\":\"x\",\"id\":\""_s + clone->id + u"\"}"_s);
  }

  // A repeated id names no single block: reading gives every repeat after the first a fresh id, nested
  // blocks and column ids too, and keeps each block's content.
  void repeatedIdsAreRenewedOnReading() {
    // A is used by the first block, the second, the toggle's child and the unknown block; T by the
    // toggle and again by the text in the first column; K by both columns. The repeats thus cross
    // nesting levels and block kinds.
    const QString text =
        u"{\"version\":1,\"blocks\":["
        "{\"type\":\"text\",\"id\":\"A\",\"text\":\"one\",\"blockType\":\"paragraph\"},"
        "{\"type\":\"text\",\"id\":\"A\",\"text\":\"two\",\"blockType\":\"paragraph\"},"
        "{\"type\":\"toggle\",\"id\":\"T\",\"title\":\"\",\"expanded\":true,\"children\":["
        "{\"type\":\"text\",\"id\":\"A\",\"text\":\"three\",\"blockType\":\"paragraph\"}]},"
        "{\"type\":\"column_container\",\"id\":\"C\",\"columns\":["
        "{\"id\":\"K\",\"widthRatio\":1.0,\"blocks\":["
        "{\"type\":\"text\",\"id\":\"T\",\"text\":\"four\",\"blockType\":\"paragraph\"}]},"
        "{\"id\":\"K\",\"widthRatio\":2.0,\"blocks\":[{\"type\":\"later\",\"id\":\"A\",\"x\":1}]}]}]}"_s;
    const EditorDocument document = read(text);
    const BlockList& blocks = document.blocks();
    QCOMPARE(blocks.size(), 4);
    const auto* toggle = blockAs<ToggleBlock>(blocks[2]);
    const auto* columns = blockAs<ColumnContainerBlock>(blocks[3]);
    QVERIFY(toggle != nullptr && columns != nullptr && columns->columns.size() == 2);
    const auto* later = blockAs<UnknownBlock>(columns->columns[1]->blocks.first());
    QVERIFY(later != nullptr);
    // The column ids are left out of this list and checked separately below. A set drops repeats,
    // so equal sizes mean that the seven ids all differ.
    const QStringList ids{blocks[0]->id, blocks[1]->id,
                          toggle->id,    toggle->children.first()->id,
                          columns->id,   columns->columns[0]->blocks.first()->id,
                          later->id};
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    // The first use keeps its id.
    QCOMPARE(blocks[0]->id, u"A"_s);
    // First means first in reading order: the toggle comes before the column text that also says
    // T, so the toggle keeps the id.
    QCOMPARE(toggle->id, u"T"_s);
    QCOMPARE(columns->columns[0]->id, u"K"_s);
    QVERIFY(columns->columns[1]->id != u"K"_s);
    QCOMPARE(blockAs<TextBlock>(blocks[1])->text, u"two"_s);
    QCOMPARE(blockAs<TextBlock>(toggle->children.first())->text, u"three"_s);
    QCOMPARE(blockAs<TextBlock>(columns->columns[0]->blocks.first())->text, u"four"_s);
    QCOMPARE(columns->columns[1]->widthRatio, 2.0);
    // A kept block of an unknown kind is written back under its new id.
    QCOMPARE(QString::fromStdString(later->raw["id"].get<std::string>()), later->id);
    // Written and read again, nothing repeats any more and nothing changes.
    const QString written = BlockSerializer::serialize(document);
    QCOMPARE(BlockSerializer::serialize(read(written)), written);
  }

  void cloneEditorBody() {
    // A blank body gives an empty body, not a page with one empty block.
    QCOMPARE(*BlockSerializer::cloneEditorBody(u"   "_s), QString());
    QCOMPARE(*BlockSerializer::cloneEditorBody(QString()), QString());
    const QString page = readGolden(u"roundtrip/document_with_kept_canvas.json"_s);
    const QString copy = *BlockSerializer::cloneEditorBody(page);
    const EditorDocument original = read(page);
    const EditorDocument cloned = read(copy);
    QCOMPARE(cloned.blocks().size(), original.blocks().size());
    for (int i = 0; i < cloned.blocks().size(); ++i) {
      // The check covers the blocks at the top level, compared pairwise, since cloning keeps their
      // order.
      QVERIFY(cloned.blocks()[i]->id != original.blocks()[i]->id);
    }
    QCOMPARE(blockAs<TextBlock>(cloned.blocks()[0])->text, u"card"_s);
    // The clone keeps the version of its source; it is not set back to 1.
    QCOMPARE(cloned.version(), 2);
    // The canvas is kept as it was, with the ids of its nodes and of the blocks they hold.
    QVERIFY(copy.endsWith(page.mid(page.indexOf(u"\"canvas\":"_s))));
    // A body of the wrong shape is passed on as an error, not copied as it is.
    QVERIFY(!BlockSerializer::cloneEditorBody(u"{\"blocks\":7}"_s).has_value());
  }
};

// Starts the tests with a QCoreApplication, so no display is needed. The include below brings in
// the code moc generates for the class; it has to be here because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(TestDocumentJson)
#include "tst_document_json.moc"
