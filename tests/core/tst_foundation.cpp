/*
 * Checks shared groundwork: how the logger splits its lines, how failures compare, the length
 * limits of titles and descriptions, JSON reading and writing, and how long a use case keeps its
 * repository alive. Log output is caught by a message handler put in place for the life of a
 * LogCapture. The JSON tests take the nlohmann parser and writer as the measure and run on both
 * its plain and its ordered type, while separate tables probe the limits on nesting, members and
 * built size. The last test steers a coroutine by hand through a gate.
 */
#include "core/error/failure.h"
#include "core/error/validators.h"
#include "core/logging/logger.h"
#include "core/text/json_input.h"
#include "core/text/json_output.h"
#include "core/usecases/use_case.h"
#include "support/wait.h"

#include <QTest>

#include <cmath>
#include <coroutine>
#include <memory>

using namespace quelta;

namespace {

// Shared by all captures, because a Qt message handler is a plain function without an object of
// its own. Two LogCapture objects alive at once would write into the same list.
QStringList captured;

void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
  captured.append(message);
}

// Collects every line the logger writes while it is alive.
class LogCapture {
 public:
  LogCapture() {
    // Drops what an earlier capture left behind, so each test counts its own lines only.
    captured.clear();
    previous_ = qInstallMessageHandler(capture);
  }
  // Puts the former handler back, so later messages, those of Qt Test included, go their usual
  // way.
  ~LogCapture() { qInstallMessageHandler(previous_); }
  QStringList lines() const { return captured; }

 private:
  QtMessageHandler previous_;
};

// A repository whose operation finishes only when the test opens its gate, and then reads a member of
// the repository: under ASan, a repository let go too early shows.
class GatedRepository {
 public:
  // The text is taken by value and so lives in the coroutine's frame, while suffix_ is read
  // through the repository after the gate opens. Only the repository's lifetime is therefore at
  // stake.
  QCoro::Task<Result<QString>> echo(QString text) {
    co_await Gate{this};
    co_return text + suffix_;
  }
  // The handle is taken out before resuming, so a coroutine that reached a gate again would not
  // have its new handle wiped. A coroutine must be waiting: resuming an empty handle is undefined
  // behaviour.
  void open() { std::exchange(waiting_, {}).resume(); }

 private:
  struct Gate {
    GatedRepository* repository;
    // Never ready, so each pass through the gate suspends and leaves its handle with the
    // repository.
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> handle) { repository->waiting_ = handle; }
    void await_resume() const {}
  };
  std::coroutine_handle<> waiting_;
  QString suffix_ = QStringLiteral("!");
};

// The same value in every detail the general parser decides: kinds of numbers (unsigned, signed, double and
// the sign of a zero), members and their order, texts byte for byte.
template <typename Json>
bool sameValue(const Json& a, const Json& b) {
  // Needed because == on JSON values compares numbers across kinds: 1 and 1.0 are equal to it but
  // differ in type.
  if (a.type() != b.type())
    return false;
  if (a.is_object() || a.is_array()) {
    // Equal sizes let the loop below move both iterators while testing only the first for its end.
    if (a.size() != b.size())
      return false;
    // Members are compared in the order of iteration, which for the ordered type is the order of
    // the text. Keys are asked for on objects only, since an array iterator has none.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if ((a.is_object() && i.key() != j.key()) || !sameValue(*i, *j))
        return false;
    return true;
  }
  // -0.0 == 0.0 is true, so the sign has to be compared separately.
  if (a.is_number_float() && std::signbit(a.template get<double>()) != std::signbit(b.template get<double>()))
    return false;
  return a == b;
}

}  // namespace

class TestFoundation : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void loggerLines_data() {
    QTest::addColumn<bool>("asError");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<std::optional<QString>>("trace");
    QTest::addColumn<QStringList>("expected");
    // The symbol tells the level, the brackets hold the logger's tag. An error and a trace, where
    // given, follow as lines of their own, in that order.
    const QString warn = QStringLiteral("\u26A0\uFE0F [LanSync] LAN broadcast failed");
    const QString err = QStringLiteral("\u274C [LanSync] LAN broadcast failed");
    QTest::newRow("warning alone") << false << std::optional<QString>() << std::optional<QString>()
                                   << QStringList{warn};
    QTest::newRow("warning with error")
        << false << std::optional<QString>(QStringLiteral("boom")) << std::optional<QString>()
        << QStringList{warn, QStringLiteral("Error: boom")};
    QTest::newRow("error with trace only")
        << true << std::optional<QString>() << std::optional<QString>(QStringLiteral("#0 main"))
        << QStringList{err, QStringLiteral("StackTrace: #0 main")};
    QTest::newRow("error with both") << true << std::optional<QString>(QStringLiteral("x"))
                                     << std::optional<QString>(QStringLiteral("t"))
                                     << QStringList{err, QStringLiteral("Error: x"),
                                                    QStringLiteral("StackTrace: t")};
  }
  void loggerLines() {
    QFETCH(bool, asError);
    QFETCH(std::optional<QString>, error);
    QFETCH(std::optional<QString>, trace);
    QFETCH(QStringList, expected);
    const Logger logger(QStringLiteral("LanSync"));
    // Starts before the logger writes and ends with the test, so the lines compared are exactly
    // those of one call.
    LogCapture log;
    if (asError) {
      logger.error(QStringLiteral("LAN broadcast failed"), error, trace);
    } else {
      logger.warning(QStringLiteral("LAN broadcast failed"), error, trace);
    }
    QCOMPARE(log.lines(), expected);
  }

  void multiLineMessagesBecomeSeveralLines() {
    LogCapture log;
    Logger(QStringLiteral("Sync")).warning(QStringLiteral("first\nsecond"), QStringLiteral("a\nb"));
    // The symbol and tag stand before the first line of the message only, and "Error: " before the
    // first line of the error; the rest follows bare.
    QCOMPARE(log.lines(), (QStringList{QStringLiteral("\u26A0\uFE0F [Sync] first"), QStringLiteral("second"),
                                       QStringLiteral("Error: a"), QStringLiteral("b")}));
  }

  void failuresCompareByKindAndMessage() {
    // The same text under another kind is another failure.
    QVERIFY(DatabaseFailure(QStringLiteral("x")) != NotFoundFailure(QStringLiteral("x")));
    QCOMPARE(ValidationFailure(QStringLiteral("x")), ValidationFailure(QStringLiteral("x")));
    QVERIFY(CacheFailure(QStringLiteral("x")) != CacheFailure(QStringLiteral("y")));
    // Equal failures must hash alike, or lookups in hashed containers would miss them.
    QCOMPARE(qHash(ValidationFailure(QStringLiteral("x"))), qHash(ValidationFailure(QStringLiteral("x"))));
    // A failure turns into a Result of any value type, here int, and keeps its kind on the way.
    const Result<int> result = fail(NotFoundFailure(QStringLiteral("Activity not found")));
    QVERIFY(!result);
    QCOMPARE(result.error().kind, FailureKind::NotFound);
  }

  void validateTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    const QString empty = QStringLiteral("Title cannot be empty");
    const QString tooLong = QStringLiteral("Title must contain at most 2000 characters");
    QTest::newRow("2000 units") << QString(2000, QLatin1Char('a')) << QString();
    QTest::newRow("2001 units") << QString(2001, QLatin1Char('a')) << tooLong;
    // Too long as well as blank: the check for emptiness comes first and decides the message.
    QTest::newRow("blanks only, long") << QString(3000, QLatin1Char(' ')) << empty;
    QTest::newRow("empty") << QString() << empty;
    // The byte order mark, the no-break space and the em space count as blanks, like the ordinary
    // space and the newline.
    QTest::newRow("byte-order mark only") << QStringLiteral("\uFEFF \u00A0\u2003\n") << empty;
    // The outer blanks count towards the limit: 2 + 1999 = 2001, though the trimmed title would
    // fit.
    QTest::newRow("1999 letters and two blanks")
        << (QStringLiteral("  ") + QString(1999, QLatin1Char('a'))) << tooLong;
    // A character outside the Basic Multilingual Plane counts two units.
    QString astral;
    for (int i = 0; i < 1000; ++i)
      astral += QStringLiteral("\U0001F600");
    // 1000 emoji of two units each make exactly 2000, which passes; the single letter in the next
    // row makes 2001.
    QTest::newRow("1000 emoji") << astral << QString();
    QTest::newRow("1000 emoji and a letter") << (astral + QLatin1Char('a')) << tooLong;
  }
  void validateTitle() {
    QFETCH(QString, title);
    QFETCH(QString, message);
    QCOMPARE(Validators::validateTitle(title).value_or(QString()), message);
  }

  void validateDescription_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("5000") << 5000 << true;
    QTest::newRow("5001") << 5001 << false;
  }
  void validateDescription() {
    QFETCH(int, length);
    QFETCH(bool, valid);
    const auto message = Validators::validateDescription(QString(length, QLatin1Char('d')));
    // No message means valid: 5000 characters pass and 5001 do not, so the limit itself is
    // allowed.
    QCOMPARE(!message.has_value(), valid);
    if (message)
      QCOMPARE(*message, QStringLiteral("Description must contain at most 5000 characters"));
  }

  // The use case that started the operation may go at once; the repository stays until the end.
  // -1: read; otherwise the JsonInputError::Kind it is refused with.
  void jsonFromOutside_data() {
    QTest::addColumn<QByteArray>("text");
    // -1 in this column sets no limit on the members.
    QTest::addColumn<int>("maxObjectMembers");
    QTest::addColumn<int>("refusal");
    // Wraps the inner value in the given number of arrays; an inner "{}" adds one level more.
    const auto nested = [](int depth, const QByteArray& inner = "0") {
      return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
    };
    const int notJson = int(JsonInputError::Kind::notJson);
    const int tooDeep = int(JsonInputError::Kind::tooDeep);
    QTest::newRow("white space around a value") << QByteArray(" \r\n{\"a\":[1]}\t\n") << -1 << -1;
    QTest::newRow("nested as deep as allowed") << nested(kMaxJsonNesting) << -1 << -1;
    QTest::newRow("one level deeper") << nested(kMaxJsonNesting + 1) << -1 << tooDeep;
    // One object, kMaxJsonNesting - 1 arrays and the empty object inside make kMaxJsonNesting + 1
    // levels: objects count like arrays, even when empty.
    QTest::newRow("objects one level deeper")
        << QByteArray("{\"a\":") + nested(kMaxJsonNesting - 1, "{}") + "}" << -1 << tooDeep;
    // Refused where the limit is passed, long before the end of 4 MiB: nothing deeper is built.
    QTest::newRow("4 MiB of open brackets") << QByteArray(4 * 1024 * 1024, '[') << -1 << tooDeep;
    // The literal macro takes the size from the array, so the bytes after the NUL stay in the
    // text; a QByteArray made from a plain char pointer would end there.
    QTest::newRow("text after a NUL byte")
        << QByteArrayLiteral("{\"type\":\"a\"}\0anything") << -1 << notJson;
    QTest::newRow("a NUL byte alone after the value") << QByteArrayLiteral("[1]\0") << -1 << notJson;
    QTest::newRow("text after the value") << QByteArray("{\"type\":\"a\"} x") << -1 << notJson;
    QTest::newRow("a second value") << QByteArray("{} {}") << -1 << notJson;
    QTest::newRow("empty") << QByteArray() << -1 << notJson;
    // Three members in all, but the outer object has only two: the member of the inner object is
    // not added to its count.
    QTest::newRow("members as many as allowed") << QByteArray("{\"a\":1,\"b\":{\"c\":2}}") << 2 << -1;
    QTest::newRow("one member more") << QByteArray("{\"a\":1,\"b\":2,\"c\":3}") << 2
                                     << int(JsonInputError::Kind::tooManyMembers);
    // Brackets, commas and quotes inside texts count for nothing; what the parser stops at comes first.
    QTest::newRow("brackets and commas in texts")
        << QByteArray("{\"a\":\"[[{,\\\",\\\"c\\\":[\",\"b\":[\"]]\"]}") << 2 << -1;
    // The stray x comes before the deep part, so the fault is reported and the nesting is never
    // reached.
    QTest::newRow("nested too deep after a fault")
        << QByteArray("[1 x") + nested(kMaxJsonNesting + 1) << -1 << notJson;
    QTest::newRow("a closing bracket too many") << QByteArray("[1]]") << -1 << notJson;
  }
  void jsonFromOutside() {
    QFETCH(QByteArray, text);
    QFETCH(int, maxObjectMembers);
    QFETCH(int, refusal);
    // Built from pointer and size, so a NUL byte does not shorten it. The view owns nothing: text
    // has to outlive both parses.
    const std::string_view view(text.constData(), size_t(text.size()));
    const auto plain = parseJsonInput<nlohmann::json>(view, {kMaxJsonNesting, maxObjectMembers});
    const auto ordered = parseJsonInput<nlohmann::ordered_json>(view, {kMaxJsonNesting, maxObjectMembers});
    // Both JSON types must agree, on whether the text is read and on the reason when it is not.
    QCOMPARE(plain.has_value(), refusal < 0);
    QCOMPARE(ordered.has_value(), refusal < 0);
    if (refusal >= 0) {
      QCOMPARE(int(plain.error().kind), refusal);
      QCOMPARE(int(ordered.error().kind), refusal);
      QVERIFY(!plain.error().message.empty());
    } else {
      // Being read is not enough: the value must also come out as the general parser has it.
      QCOMPARE(plain->dump(), nlohmann::json::parse(text.toStdString()).dump());
    }
  }

  // A text from outside may build some times its size: rows of real data are read, texts shaped to cost
  // the most per byte are refused before anything is built, whatever else they hold.
  void jsonFromOutsideWithinWhatItMayBuild_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("refusal");  // -1: read
    // Repeats the item with commas until the text has at least the wanted size, then closes the
    // list; it may overshoot by part of an item.
    const auto listOf = [](const QByteArray& item, qsizetype bytes) {
      QByteArray text = "[" + item;
      while (text.size() < bytes)
        text += "," + item;
      return text + "]";
    };
    const QByteArray page =
        "{\"id\":\"2b0c7e4a-5d1f-4c8e-9a3b-6f7d8e9a0b1c\",\"title\":\"Meeting notes\","
        "\"content\":\"# Notes\\n\\nWhat we agreed on\",\"content_type\":\"markdown\",\"icon_name\":null,"
        "\"color_value\":null,\"is_favorite\":false,\"tag_ids\":[\"7e1d2c3b-4a59-4867-b5a4-938271605f4e\"],"
        "\"order_index\":0,\"is_deleted\":false,\"parent_id\":null,\"hide_from_graph\":false,"
        "\"is_full_width\":false,\"created_at\":\"2024-06-01T12:00:00.000Z\","
        "\"updated_at\":\"2024-06-01T12:00:00.000Z\",\"version\":3}";
    const QByteArray tag =
        "{\"id\":\"7e1d2c3b-4a59-4867-b5a4-938271605f4e\",\"name\":\"Work\",\"color\":\"#FF3B30\","
        "\"icon\":null,\"order_index\":2,\"is_deleted\":false,\"updated_at\":"
        "\"2024-06-01T12:00:00.000Z\",\"version\":1}";
    const qsizetype mib = 1024 * 1024;
    const int tooLarge = int(JsonInputError::Kind::tooLarge);
    QTest::newRow("pages of real data")
        << QByteArray("{\"ws\":{\"w\":{\"knowledge\":" + listOf(page, mib) + "}}}") << -1;
    QTest::newRow("tags of real data") << listOf(tag, 2 * mib) << -1;
    // The shape refused at 2 MiB below is read here: a short text has room enough even for costly
    // values.
    QTest::newRow("a few empty objects") << listOf("{}", 64) << -1;
    // The costly part sits beside an ordinary looking message, so the budget has to cover the
    // whole text and not one known member.
    QTest::newRow("a page beside empty objects")
        << QByteArray("{\"t\":\"sync_full\",\"d\":{\"ws\":{}},\"x\":" + listOf("{}", 2 * mib) + "}")
        << tooLarge;
    QTest::newRow("empty texts") << listOf("\"\"", 2 * mib) << tooLarge;
    // With its comma a zero takes two bytes of text but becomes a whole JSON value in memory,
    // several times that size.
    QTest::newRow("zeros") << listOf("0", 2 * mib) << tooLarge;
    QTest::newRow("members holding empty objects")
        << QByteArray(listOf("{\"a\":{},\"b\":{},\"c\":{},\"d\":{}}", 2 * mib)) << tooLarge;
    // The fault stands at the very end, so the budget runs out first and the answer is tooLarge,
    // not notJson.
    QTest::newRow("empty objects and a fault") << listOf("{}", 2 * mib) + "x" << tooLarge;
    // Whichever limit the text passes first: the parser stops at the nesting before it has built much.
    const QByteArray deep(1024 * 1024, '[');
    // The brackets lead, so the depth limit is met while little has been built; the next row turns
    // the order round and with it the answer.
    QTest::newRow("nested too deep before too wide")
        << deep + listOf("{}", 2 * mib) << int(JsonInputError::Kind::tooDeep);
    QTest::newRow("too wide before nested too deep") << listOf("{}", 2 * mib) + deep << tooLarge;
  }
  void jsonFromOutsideWithinWhatItMayBuild() {
    QFETCH(QByteArray, text);
    QFETCH(int, refusal);
    const std::string_view view(text.constData(), size_t(text.size()));
    JsonInputLimits limits;
    // The budget is worked out from the size of the text, so a longer text may build more; the
    // other limits keep their defaults.
    limits.maxBuiltBytes = jsonBuildBudget(view.size());
    const auto parsed = parseJsonInput<nlohmann::json>(view, limits);
    QCOMPARE(parsed.has_value(), refusal < 0);
    if (refusal < 0)
      QCOMPARE(parsed->dump(), nlohmann::json::parse(view).dump());
    else
      QCOMPARE(int(parsed.error().kind), refusal);
  }

  // Whatever the text, what is read from outside is what the general parser makes of it, or refused where
  // it refuses.
  void jsonFromOutsideReadsAsTheGeneralParser_data() {
    QTest::addColumn<QByteArray>("text");
    const QByteArray longText(70, 'a');
    // 18446744073709551615 is the largest unsigned 64-bit number and -9223372036854775808 the
    // smallest signed one; the next number beyond each no longer fits an integer and becomes a
    // double.
    QTest::newRow("numbers of every kind") << QByteArray(
        "[0,-0,7,-7,18446744073709551615,18446744073709551616,-9223372036854775808,"
        "-9223372036854775809,1.5,-0.0,1e5,2E-3,1.0e+2,4.9e-324,1e-400,1.7976931348623157e308]");
    QTest::newRow("escapes and surrogate pairs")
        << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u00e9\\u20AC\\ud83d\\ude00\\u0000\"]");
    // Holds the edges of what is allowed: U+D7FF, the last code point before the surrogates,
    // U+10FFFF, the last of all, and the byte 7f, which needs no escape.
    QTest::newRow("UTF-8 of two, three and four bytes")
        << QByteArray("[\"h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf\x7f\"]");
    // The ordered type must give b before a, with [2] and null as values; the plain type sorts its
    // keys, so there only the values can tell.
    QTest::newRow("a repeated key keeps its place, takes the last value")
        << QByteArray("{\"b\":1,\"a\":{\"x\":1},\"b\":[2],\"a\":null}");
    QTest::newRow("white space everywhere")
        << QByteArray(" {\n\"a\" :\t[ 1 , true ,false, null ] ,\r\"b\":{ } } ");
    // Odd bytes before, on and after an eight-byte boundary of a long text.
    for (const int at : {0, 7, 8, 69})
      for (const QByteArray& odd : {QByteArray("\\\""), QByteArray("\xc3\xa9"), QByteArray("\\u00e9")}) {
        QByteArray text = longText;
        text.insert(at, odd);
        // The odd bytes are named in hexadecimal, which keeps the row names plain ASCII and
        // distinct.
        QTest::addRow("long text, %s at %d", odd.toHex().constData(), at) << "{\"t\":\"" + text + "\"}";
      }
    // The general parser skips a leading byte order mark, so this text is read as [1].
    QTest::newRow("a byte order mark") << QByteArray("\xef\xbb\xbf[1]");
    // Good grammar, but beyond the range of a double: the general parser throws, so the text must
    // be refused.
    QTest::newRow("too large a double") << QByteArray("[1e400]");
    QTest::newRow("a leading zero") << QByteArray("[01]");
    QTest::newRow("a fraction without digits") << QByteArray("[1.]");
    QTest::newRow("an exponent without digits") << QByteArray("[1e+]");
    QTest::newRow("a lone high surrogate") << QByteArray("[\"\\ud800\"]");
    QTest::newRow("a high surrogate before a plain escape") << QByteArray("[\"\\ud800\\u0041\"]");
    QTest::newRow("a lone low surrogate") << QByteArray("[\"\\udc00\"]");
    QTest::newRow("a bad escape") << QByteArray("[\"\\x\"]");
    QTest::newRow("a bad hexadecimal digit") << QByteArray("[\"\\u00g0\"]");
    // These three bytes would be U+D800, which UTF-8 does not allow; the rows below try a zero
    // spelled in three bytes and U+110000.
    QTest::newRow("an encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
    QTest::newRow("an overlong sequence") << QByteArray("[\"\xe0\x80\x80\"]");
    QTest::newRow("past the last code point") << QByteArray("[\"\xf4\x90\x80\x80\"]");
    QTest::newRow("a cut sequence") << QByteArray("[\"\xe2\x82\"]");
    QTest::newRow("a raw control character") << QByteArray("[\"a\tb\"]");
    QTest::newRow("an unclosed text") << QByteArray("[\"abc");
    QTest::newRow("a trailing comma") << QByteArray("{\"a\":1,}");
    QTest::newRow("a cut literal") << QByteArray("[tru]");
    QTest::newRow("a number run into a letter") << QByteArray("[1x]");
    QTest::newRow("a key that is no text") << QByteArray("{1:2}");
  }
  void jsonFromOutsideReadsAsTheGeneralParser() {
    QFETCH(QByteArray, text);
    const std::string_view view(text.constData(), size_t(text.size()));
    // The argument only picks the JSON type; its value is not used. A failed check returns from
    // the lambda alone, so the second type is still tried.
    const auto check = [&]<typename Json>(Json) {
      // Stays empty when the general parser throws, which makes "refused" an expected answer like
      // any other.
      std::optional<Json> expected;
      try {
        expected = Json::parse(view);
      } catch (const nlohmann::json::exception&) {
      }
      const auto read = parseJsonInput<Json>(view);
      QCOMPARE(read.has_value(), expected.has_value());
      if (expected)
        QVERIFY(sameValue(*read, *expected));
      else
        QCOMPARE(int(read.error().kind), int(JsonInputError::Kind::notJson));
    };
    check(nlohmann::json());
    check(nlohmann::ordered_json());
  }

  // Written as the general writer writes, or refused as it refuses.
  void jsonWrittenAsTheGeneralWriter_data() {
    QTest::addColumn<QByteArray>("text");   // read into the value that is written
    QTest::addColumn<bool>("cutLastText");  // the value's first text loses its last byte: no longer UTF-8
    QTest::newRow("every kind of value")
        << QByteArray(
               "{\"b\":[true,false,null,0,-7,18446744073709551615,1.5,-0.0,1e300,{},[]],\"a\":{\"x\":\"\"}}")
        << false;
    QTest::newRow("escapes and control characters")
        << QByteArray("[\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0000\\u0001\\u001f\\u007f\"]") << false;
    // Runs of 7, 9 and 16 plain letters place an escape, a two-byte and a four-byte character at
    // different offsets within a word.
    QTest::newRow("long texts with odd bytes around word boundaries")
        << QByteArray("[\"" + QByteArray(7, 'a') + "\\\"" + QByteArray(9, 'b') + "\xc3\xa9" +
                      QByteArray(16, 'c') + "\xf0\x9f\x98\x80\"]")
        << false;
    // The euro sign has three bytes; without the last one the text ends in the middle of a
    // character.
    QTest::newRow("a cut UTF-8 sequence") << QByteArray("[\"ab\xe2\x82\xac\"]") << true;
  }
  void jsonWrittenAsTheGeneralWriter() {
    QFETCH(QByteArray, text);
    QFETCH(bool, cutLastText);
    const auto check = [&]<typename Json>(Json value) {
      if (cutLastText) {
        // A reference into the value itself, so the cut below changes what is written. The row
        // must be a list that starts with a text.
        auto& first = value.front().template get_ref<std::string&>();
        first.pop_back();
        // The general writer throws this same type for text that is not UTF-8, and dumpJson must
        // not write a repaired text instead.
        QVERIFY_THROWS_EXCEPTION(nlohmann::json::type_error, dumpJson(value));
        return;
      }
      // Byte for byte the same, which covers the order of members, the escapes and the form of the
      // numbers.
      QCOMPARE(dumpJson(value), value.dump());
    };
    check(nlohmann::json::parse(text.toStdString()));
    check(nlohmann::ordered_json::parse(text.toStdString()));
  }

  void callHoldingKeepsTheRepositoryToTheEnd() {
    auto repository = std::make_shared<GatedRepository>();
    // Watches without owning, so it can tell when the last owner has let go.
    const std::weak_ptr<GatedRepository> watch = repository;
    // The operation is now held at the gate, and its result can't be there yet.
    QCoro::Task<Result<QString>> task =
        callHolding(repository, &GatedRepository::echo, QStringLiteral("done"));
    // Gives up the test's own share; from here on only the pending task can keep the repository
    // alive.
    repository.reset();
    QVERIFY(!watch.expired());
    // The temporary from lock() lasts to the end of the statement, so the repository exists while
    // open() resumes the coroutine inside it.
    watch.lock()->open();
    // The task is moved in and ends there. The "!" comes from the repository's member, read after
    // the test gave up its share.
    QCOMPARE(test::wait(std::move(task)).value(), QStringLiteral("done!"));
    // The holding must end with the task as well; a share kept any longer would be a leak.
    QVERIFY(watch.expired());
  }
};

QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
