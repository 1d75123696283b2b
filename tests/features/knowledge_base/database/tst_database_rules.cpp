/*
 * Checks the rules behind the database cells and menus without opening a window: number text, date
 * picks, option editing, template and column menus, and the text of editable fields. Most checks
 * are table-driven: a slot ending in _data fills rows, Qt Test runs the slot of the same name once
 * per row, and QFETCH reads the columns by name and type. The editor and menu tests are sequences
 * instead, so their later checks rest on the state that earlier steps left. The application object
 * comes first in main because font metrics need one.
 */
#include "features/knowledge_base/database/db_date_pick.h"
#include "features/knowledge_base/database/db_editable_text_rules.h"
#include "features/knowledge_base/database/db_menu_rules.h"
#include "features/knowledge_base/database/db_number_text.h"
#include "features/knowledge_base/database/db_options_editor.h"
#include "features/knowledge_base/database/db_templates_menu.h"
#include "features/knowledge_base/models/db_option_color.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

// Lets the two types travel through QVariant, which addColumn and QFETCH rely on. The macro has to
// stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(quelta::DbValue)
Q_DECLARE_METATYPE(quelta::DbNumberText::Parsed::Kind)

namespace {

// The ids are the lowercase colour names and the colour indexes are 0 and 1. The option tests
// count on both: a third option is expected to get index 2, and the recolour test starts from
// green's 1.
DbColumn redGreen() {
  return DbColumn(u"Colour"_s, DbPropertyType::select, 180,
                  {DbOption(u"Red"_s, 0, u"red"_s), DbOption(u"Green"_s, 1, u"green"_s)}, false, false,
                  u"c"_s);
}

// Keeps the order, so comparing the result checks sorting as well as membership.
QStringList labels(const QList<DbOption>& options) {
  QStringList out;
  for (const DbOption& o : options)
    out << o.label;
  return out;
}

// Derives each field from one id: "a" gives the name "A", the page "page-a", an empty object of
// values and the id "a". The checks on "A (copy)" and "page-c" depend on this.
DatabaseTemplatePtr tpl(const QString& id) {
  return std::make_shared<const DatabaseTemplate>(id.toUpper(), u"page-"_s + id, Json::object(), id);
}

// The list holds shared pointers, and comparing those would compare addresses; ids make the order
// comparable and readable in a failure.
QStringList ids(const QList<DatabaseTemplatePtr>& list) {
  QStringList out;
  for (const auto& t : list)
    out << t->id;
  return out;
}

}  // namespace

// Qt Test finds the cases through the meta-object, so a test has to stay a private slot. The class
// has no fields: each case builds its own editor or menu and leaves nothing behind for the next.
class TestDatabaseRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The rows mark where plain digits give way to an exponent: 1e-6 is written out and 1e-7 is not,
  // 1e20 is written out and 1e21 is not. A whole double keeps ".0", which sets it apart from an
  // integer. The "retyped" rows hold values that are not numbers, and these are still shown as
  // text.
  void numberText_data() {
    QTest::addColumn<DbValue>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("three") << DbValue(3.0) << u"3.0"_s;
    QTest::newRow("half") << DbValue(0.5) << u"0.5"_s;
    QTest::newRow("zero") << DbValue(0.0) << u"0.0"_s;
    // -0.0 and 0.0 compare equal as doubles, so only the text can show that the sign was kept.
    QTest::newRow("negative zero") << DbValue(-0.0) << u"-0.0"_s;
    QTest::newRow("one ten-millionth") << DbValue(1e-7) << u"1e-7"_s;
    QTest::newRow("one millionth stays plain") << DbValue(1e-6) << u"0.000001"_s;
    QTest::newRow("1e21") << DbValue(1e21) << u"1e+21"_s;
    QTest::newRow("just below 1e21") << DbValue(1e20) << u"100000000000000000000.0"_s;
    QTest::newRow("fraction") << DbValue(123456789.125) << u"123456789.125"_s;
    // The sum is not the double nearest to 0.3, so fewer digits than these would read back as a
    // different number.
    QTest::newRow("shortest round trip") << DbValue(0.1 + 0.2) << u"0.30000000000000004"_s;
    QTest::newRow("large with digits") << DbValue(-1.5e300) << u"-1.5e+300"_s;
    // 2^53 + 1 is the first positive integer a double cannot hold. If the value passed through a
    // double on its way to text, it would come out as 9007199254740992.
    QTest::newRow("2^53+1 as integer") << DbValue(qint64(9007199254740993)) << u"9007199254740993"_s;
    QTest::newRow("negative integer") << DbValue(qint64(-42)) << u"-42"_s;
    QTest::newRow("retyped: text") << DbValue("abc") << u"abc"_s;
    QTest::newRow("retyped: true") << DbValue(true) << u"true"_s;
    QTest::newRow("retyped: list") << DbValue(Json::array({"a"})) << u"[\"a\"]"_s;
  }
  void numberText() {
    QFETCH(DbValue, value);
    QFETCH(QString, text);
    QCOMPARE(DbNumberText::format(&value), text);
    // Integers stay out of the read-back, since get<double> would lose 2^53 + 1; numberParse
    // checks that one as an integer. The text, boolean and list rows have no number to read back.
    if (value.is_number_float()) {
      // The text reads back to the very same number.
      const auto parsed = DbNumberText::parse(text);
      QCOMPARE(parsed.value.get<double>(), value.get<double>());
    }
  }

  // There are three outcomes: number carries a value, nothing means the text was refused, and
  // clear stands for blank text. A decimal point or an exponent gives a double, so "1." is 1.0 and
  // "1e3" is 1000.0, while bare digits and hex give an integer.
  void numberParse_data() {
    using Kind = DbNumberText::Parsed::Kind;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<DbValue>("value");
    QTest::newRow("decimal with zero") << u"1.50"_s << Kind::number << DbValue(1.5);
    QTest::newRow("hex") << u"0x1F"_s << Kind::number << DbValue(qint64(31));
    QTest::newRow("negative hex") << u"-0x10"_s << Kind::number << DbValue(qint64(-16));
    QTest::newRow("trailing letters") << u"12abc"_s << Kind::nothing << DbValue();
    QTest::newRow("trimmed") << u" 7 "_s << Kind::number << DbValue(qint64(7));
    QTest::newRow("leading zeros") << u"007"_s << Kind::number << DbValue(qint64(7));
    QTest::newRow("point at the end") << u"1."_s << Kind::number << DbValue(1.0);
    QTest::newRow("plus sign") << u"+2.5"_s << Kind::number << DbValue(2.5);
    QTest::newRow("exponent") << u"1e3"_s << Kind::number << DbValue(1000.0);
    QTest::newRow("2^53+1 exact") << u"9007199254740993"_s << Kind::number
                                  << DbValue(qint64(9007199254740993));
    QTest::newRow("NaN refused") << u"NaN"_s << Kind::nothing << DbValue();
    QTest::newRow("Infinity refused") << u"Infinity"_s << Kind::nothing << DbValue();
    // 1e400 is beyond the largest double, about 1.8e308, so it is refused and does not become
    // infinity.
    QTest::newRow("overflow refused") << u"1e400"_s << Kind::nothing << DbValue();
    // Three blanks trim to an empty text, which is a request to clear, unlike the lone sign in the
    // next row, which is refused.
    QTest::newRow("empty clears") << u"   "_s << Kind::clear << DbValue();
    QTest::newRow("lone sign") << u"-"_s << Kind::nothing << DbValue();
  }
  void numberParse() {
    QFETCH(QString, text);
    QFETCH(DbNumberText::Parsed::Kind, kind);
    QFETCH(DbValue, value);
    const auto parsed = DbNumberText::parse(text);
    QCOMPARE(parsed.kind, kind);
    // Compared as JSON text because JSON equality treats the integer 7 and the double 7.0 as
    // equal, while their dumps differ. For refused and blank text both sides are the default
    // DbValue, so parse must not leave a half-read number in value.
    QCOMPARE(QString::fromStdString(parsed.value.dump()), QString::fromStdString(value.dump()));
    // The number type matters beyond equality: format writes an integer without a point and a
    // whole double with ".0".
    QCOMPARE(parsed.value.is_number_integer(), value.is_number_integer());
  }

  // Days around the clock changes of the test zones (Berlin: 30 March and 26 October 2025; Sao Paulo
  // had none since 2019, Kolkata none): the rules work in wall-clock fields, the duration in real time.
  void datePicks_data() {
    // value is the stored text of the cell, either one moment or start and end split by a slash.
    // picked is the moment chosen, and pickEnd selects which of the two rules runs; includeTime
    // reaches the end rule alone.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<bool>("pickEnd");
    QTest::addColumn<bool>("includeTime");
    QTest::addColumn<QString>("written");
    // The length of 2 h 30 min is carried over, so 10:00 to 12:30 on the 28th becomes 09:00 to
    // 11:30 on the 31st. In Berlin the clocks change between these days, and the end must not slip
    // by an hour for it.
    QTest::newRow("range moves as a whole")
        << u"2025-03-28T10:00:00.000/2025-03-28T12:30:00.000"_s << u"2025-03-31T09:00:00.000"_s << false
        << true << u"2025-03-31T09:00:00.000/2025-03-31T11:30:00.000"_s;
    QTest::newRow("start alone stays alone") << u"2025-10-25T08:00:00.000"_s << u"2025-10-26T08:00:00.000"_s
                                             << false << true << u"2025-10-26T08:00:00.000"_s;
    // A plain midnight would end the range just as its last day begins, so 23:59 is written and
    // the 30th counts as part of the range.
    QTest::newRow("end without time is the end of its day")
        << u"2025-03-29T00:00:00.000"_s << u"2025-03-30T00:00:00.000"_s << true << false
        << u"2025-03-29T00:00:00.000/2025-03-30T23:59:00.000"_s;
    // A range must have some length: an end of 01:30 on a start of 01:30 becomes 01:45.
    QTest::newRow("end equal to start gives a quarter hour")
        << u"2025-10-26T01:30:00.000"_s << u"2025-10-26T01:30:00.000"_s << true << true
        << u"2025-10-26T01:30:00.000/2025-10-26T01:45:00.000"_s;
    // The picked 09:00 is dropped and the end is built from the start, 18:00 plus 15 minutes, so
    // the range does not run backwards.
    QTest::newRow("end before start gives a quarter hour")
        << u"2025-06-10T18:00:00.000"_s << u"2025-06-10T09:00:00.000"_s << true << true
        << u"2025-06-10T18:00:00.000/2025-06-10T18:15:00.000"_s;
  }
  void datePicks() {
    QFETCH(QString, value);
    QFETCH(QString, picked);
    QFETCH(bool, pickEnd);
    QFETCH(bool, includeTime);
    QFETCH(QString, written);
    const DbDateValue current = DbDateValue::parse(DbValue(value.toStdString()));
    // Both optionals are dereferenced without a check, so each row needs a picked text that parses
    // and a value that has a start.
    const DateTime at = *DateTime::tryParse(picked);
    // The end rule needs just the start, as it writes a new end. The start rule gets the whole
    // current value, because it must carry over the length of a range.
    const QString out = pickEnd ? DbDatePick::afterEndPicked(*current.start, at, includeTime)
                                : DbDatePick::afterStartPicked(current, at);
    QCOMPARE(out, written);
  }

  void pickerBoundsAndTime() {
    // A fixed now keeps the results the same whenever the test runs.
    const DateTime now = DateTime::local(2025, 6, 15, 14, 45);
    const auto open = DbDatePick::bounds();
    QCOMPARE(open.first, DateTime::local(1900, 1, 1));
    QCOMPARE(open.last, DateTime::local(2200, 1, 1));
    // Bounds are compared by day: noon on 1 January 2200 passes although it is later than the
    // midnight stored as last, while 2 January and the late evening of 31 December 1899 fall
    // outside.
    QVERIFY(!DbDatePick::selectable(DateTime::local(1899, 12, 31, 23, 0), open));
    QVERIFY(DbDatePick::selectable(DateTime::local(2200, 1, 1, 12, 0), open));
    QVERIFY(!DbDatePick::selectable(DateTime::local(2200, 1, 2), open));
    // The end picker offers nothing before the start's day, and opens there when its moment is earlier.
    const DateTime start = DateTime::local(2025, 3, 30, 15, 0);
    const auto endBounds = DbDatePick::bounds(start);
    // The start's 15:00 is cut to midnight, which keeps the start's own day open for the end.
    QCOMPARE(endBounds.first, DateTime::local(2025, 3, 30));
    QVERIFY(!DbDatePick::selectable(DateTime::local(2025, 3, 29, 23, 59), endBounds));
    // 1 March lies before the bounds, so the picker opens on 30 March, neither on the given day
    // nor on now.
    QCOMPARE(DbDatePick::initialDay(DateTime::local(2025, 3, 1), now, endBounds), endBounds.first);
    // With no end set yet, the proposal is one hour after the start, here 16:00.
    QCOMPARE(DbDatePick::endInitial(start, std::nullopt), start.add(std::chrono::hours(1)));
    // A dismissed time picker keeps the initial time of day, 00:00 for a new value.
    const DateTime day = DateTime::local(2025, 10, 26);
    // The third argument is the time that was picked and the fourth the initial moment. Nothing
    // was picked here, so 07:20 comes from the initial moment while its date, 1 January 2024, is
    // ignored.
    QCOMPARE(DbDatePick::compose(day, true, std::nullopt, DateTime::local(2024, 1, 1, 7, 20)),
             DateTime::local(2025, 10, 26, 7, 20));
    QCOMPARE(DbDatePick::compose(day, true, std::nullopt, std::nullopt), DateTime::local(2025, 10, 26));
    QCOMPARE(DbDatePick::compose(day, true, DbDatePick::TimeOfDay{9, 5}, std::nullopt),
             DateTime::local(2025, 10, 26, 9, 5));
    // Without a time the day's own 09:05 is cut off, so a date-only value does not carry a
    // leftover hour.
    QCOMPARE(DbDatePick::compose(DateTime::local(2025, 10, 26, 9, 5), false, std::nullopt, std::nullopt),
             day);
    // With no earlier value the time picker starts from now, 14:45.
    const auto t = DbDatePick::initialTime(std::nullopt, now);
    QCOMPARE(t.hour, 14);
    QCOMPARE(t.minute, 45);
    // The locale is passed in, so the month name does not hang on the settings of the machine.
    QCOMPARE(DbDatePick::label(DateTime::local(2025, 3, 5, 9, 7), true, TimeFormat::h24, u"en_US"_s),
             u"05 Mar 2025 09:07"_s);
    QCOMPARE(DbDatePick::label(DateTime::local(2025, 3, 5, 9, 7), false, TimeFormat::h24, u"en_US"_s),
             u"05 Mar 2025"_s);
  }

  void optionsEditorFilterAndCreate() {
    DbOptionsEditor editor(redGreen(), {}, true);
    editor.setQuery(u"re"_s);
    // "re" starts "Red" and sits inside "Green": the filter matches anywhere in a label and
    // ignores case.
    QCOMPARE(labels(editor.shown()), (QStringList{u"Red"_s, u"Green"_s}));
    // The create row appears next to matches as long as no label equals the query. "RED" equals
    // "Red" when case is ignored, so the row is gone further down.
    QVERIFY(editor.showsCreateRow());
    QCOMPARE(editor.createLabel(false), u"Create \"re\""_s);
    QCOMPARE(editor.createLabel(true), u"Создать «re»"_s);
    editor.setQuery(u"RED"_s);
    QCOMPARE(labels(editor.shown()), QStringList{u"Red"_s});
    QVERIFY(!editor.showsCreateRow());
    // Submitting a label that exists reports the default Outcome and neither adds an option nor
    // selects Red: the count stays 2, and the selection checked below holds the new option alone.
    QCOMPARE(editor.submit(u"RED"_s), DbOptionsEditor::Outcome{});
    QCOMPARE(editor.options().size(), 2);
    editor.setQuery(u"  Blue  "_s);
    // The change is to be emitted, but the editor stays open because this one allows several
    // choices. The spaces around the label are trimmed before it is stored.
    QCOMPARE(editor.submit(u"  Blue  "_s), (DbOptionsEditor::Outcome{true, false}));
    QCOMPARE(editor.options().size(), 3);
    QCOMPARE(editor.options()[2].label, u"Blue"_s);
    QCOMPARE(editor.options()[2].colorIndex, 2);
    // The id is made at run time, so the test can check just its form; fromString gives a null
    // QUuid for text that is not one.
    QVERIFY(!QUuid::fromString(editor.options()[2].id).isNull());
    // Creating also empties the query and selects the new option by its id, not by its label.
    QCOMPARE(editor.query(), QString());
    QCOMPARE(editor.selected(), QStringList{editor.options()[2].id});
    // The property keeps everything but its options.
    QCOMPARE(editor.column().id, u"c"_s);
    QCOMPARE(editor.column().name, u"Colour"_s);
  }

  // Without options and without a query there is nothing to list or create. A typed "x" matches
  // nothing either, but it can be created.
  void optionsEditorEmptyProperty() {
    DbOptionsEditor editor(DbColumn(u"Tags"_s, DbPropertyType::multiSelect), {}, true);
    QVERIFY(editor.shown().isEmpty());
    QVERIFY(!editor.showsCreateRow());
    editor.setQuery(u"x"_s);
    QVERIFY(editor.shown().isEmpty());
    QVERIFY(editor.showsCreateRow());
  }

  // op picks the method to call. id is an option's id for toggle and delete but the new label for
  // create, and "*" under selected stands for the id of the option just created.
  void optionsEditorChoices_data() {
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("close");
    // Tapping the selected option does not clear a single choice: it stays, the editor closes, and
    // the outcome still asks for a commit.
    QTest::newRow("single: tap the selected keeps it and closes")
        << false << QStringList{u"red"_s} << u"toggle"_s << u"red"_s << QStringList{u"red"_s} << true;
    QTest::newRow("single: tap another replaces")
        << false << QStringList{u"red"_s} << u"toggle"_s << u"green"_s << QStringList{u"green"_s} << true;
    QTest::newRow("multiple: untick") << true << QStringList{u"red"_s, u"green"_s} << u"toggle"_s << u"red"_s
                                      << QStringList{u"green"_s} << false;
    // "gone" names no option of this column and is kept all the same, so ticking one option does
    // not quietly drop an unknown id. The new id goes to the end.
    QTest::newRow("multiple: tick appends") << true << QStringList{u"gone"_s} << u"toggle"_s << u"red"_s
                                            << QStringList{u"gone"_s, u"red"_s} << false;
    // Removing an option also takes its id out of the selection, so the value does not go on
    // naming an option that no longer exists.
    QTest::newRow("delete the only selected")
        << false << QStringList{u"green"_s} << u"delete"_s << u"green"_s << QStringList{} << false;
    QTest::newRow("single: create replaces and closes")
        << false << QStringList{u"red"_s} << u"create"_s << u"Blue"_s << QStringList{u"*"_s} << true;
  }
  void optionsEditorChoices() {
    QFETCH(bool, multiple);
    QFETCH(QStringList, given);
    QFETCH(QString, op);
    QFETCH(QString, id);
    QFETCH(QStringList, selected);
    QFETCH(bool, close);
    DbOptionsEditor editor(redGreen(), given, multiple);
    // An op other than toggle or delete is taken as create.
    const auto outcome = op == u"toggle"_s   ? editor.toggle(id)
                         : op == u"delete"_s ? editor.remove(id)
                                             : editor.create(id);
    QVERIFY(outcome.emit);
    QCOMPARE(outcome.close, close);
    // The placeholder can be resolved only after the call, when the new id exists. New options are
    // appended, so last() is the one just made.
    if (selected == QStringList{u"*"_s})
      selected = {editor.options().last().id};
    QCOMPARE(editor.selected(), selected);
  }

  void optionsEditorRecolourTenTimes() {
    DbOptionsEditor editor(redGreen(), {}, false);
    const quint32 start = dbOptionColor(editor.options()[1].colorIndex);
    for (int i = 0; i < 10; ++i) {
      const auto outcome = editor.recolor(u"green"_s);
      QCOMPARE(outcome, (DbOptionsEditor::Outcome{true, false}));
    }
    // Each recolour adds one to the index, so ten steps lead from 1 to 11. The stored index is not
    // wrapped; dbOptionColor gives 11 the same colour as 1.
    QCOMPARE(editor.options()[1].colorIndex, 11);
    QCOMPARE(dbOptionColor(editor.options()[1].colorIndex), start);
    // Selections refer to options by id, so a recolour must leave the id alone.
    QCOMPARE(editor.options()[1].id, u"green"_s);
    QCOMPARE(editor.options()[1].label, u"Green"_s);
  }

  // items lists the expected entries in menu order. Setting and clearing the default exclude each
  // other, and a move past an end of the list is left out, so a single template has neither move.
  void templateItems_data() {
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("last");
    QTest::addColumn<QString>("items");
    QTest::newRow("single") << false << true << true << u"edit setDefault rename duplicate remove"_s;
    QTest::newRow("first default") << true << true << false
                                   << u"edit clearDefault rename duplicate moveDown remove"_s;
    QTest::newRow("middle") << false << false << false
                            << u"edit setDefault rename duplicate moveUp moveDown remove"_s;
    QTest::newRow("last") << false << false << true << u"edit setDefault rename duplicate moveUp remove"_s;
  }
  void templateItems() {
    QFETCH(bool, isDefault);
    QFETCH(bool, first);
    QFETCH(bool, last);
    QFETCH(QString, items);
    // Indexed by the integer value of the action, so the names must stand in the order in which
    // DbTemplateAction declares its values.
    static const QStringList names{u"edit"_s,      u"setDefault"_s, u"clearDefault"_s, u"rename"_s,
                                   u"duplicate"_s, u"moveUp"_s,     u"moveDown"_s,     u"remove"_s};
    QStringList got;
    for (auto a : dbTemplateMenuItems(isDefault, first, last))
      got << names[int(a)];
    QCOMPARE(got.join(u' '), items);
  }

  void templatesMenu() {
    // Records what listChanged received, ids and default, and not the menu's own state. The
    // callbacks refer to commits and deleted, so both have to be declared before the menu and
    // outlive it.
    QList<std::pair<QStringList, std::optional<QString>>> commits;
    QStringList deleted;
    DbTemplatesMenu::Callbacks callbacks;
    callbacks.listChanged = [&](const QList<DatabaseTemplatePtr>& list, const std::optional<QString>& d) {
      commits.append({ids(list), d});
    };
    // One commit, from setDefault, exists when the removal starts; if the shortened list were
    // handed over first, the count here would be 2. A failed QCOMPARE leaves just this lambda, and
    // the later check of deleted then fails as well.
    callbacks.deletePage = [&](const DatabaseTemplatePtr& t) {
      // The page goes before the list is handed back.
      QCOMPARE(commits.size(), 1);
      deleted << t->id;
    };
    // The copy is built by the callback, here with its own id, the same values and no page. The
    // menu's part is to place it in the list.
    callbacks.duplicatePage = [](const DatabaseTemplatePtr& t) {
      return std::make_shared<const DatabaseTemplate>(t->name + u" (copy)"_s, std::nullopt, t->values,
                                                      t->id + u"-copy"_s);
    };
    DbTemplatesMenu menu({tpl(u"a"_s), tpl(u"b"_s), tpl(u"c"_s)}, u"a"_s, callbacks);
    // The default is tracked by id: index 1 is "b", and the order of the list does not change.
    menu.handle(DbTemplateAction::setDefault, 1);
    QCOMPARE(commits.last(),
             std::make_pair(QStringList{u"a"_s, u"b"_s, u"c"_s}, std::optional<QString>(u"b"_s)));
    QVERIFY(menu.isDefault(1) && !menu.isDefault(0));
    // Deleting the default leaves no default.
    menu.handle(DbTemplateAction::remove, 1);
    QCOMPARE(deleted, QStringList{u"b"_s});
    QCOMPARE(commits.last(), std::make_pair(QStringList{u"a"_s, u"c"_s}, std::optional<QString>()));
    // The copy goes right after its template and is not the default.
    menu.handle(DbTemplateAction::setDefault, 0);
    menu.handle(DbTemplateAction::duplicate, 0);
    QCOMPARE(commits.last(),
             std::make_pair(QStringList{u"a"_s, u"a-copy"_s, u"c"_s}, std::optional<QString>(u"a"_s)));
    QCOMPARE(menu.templates()[1]->name, u"A (copy)"_s);
    // The last one moved up twice is first; the default follows its template.
    menu.handle(DbTemplateAction::moveUp, 2);
    // The first move turned a, a-copy, c into a, c, a-copy. c is now at index 1, so this step
    // gives c, a, a-copy.
    menu.handle(DbTemplateAction::moveUp, 1);
    QCOMPARE(ids(menu.templates()), (QStringList{u"c"_s, u"a"_s, u"a-copy"_s}));
    QCOMPARE(menu.defaultId(), std::optional<QString>(u"a"_s));
    // None of the next four calls may commit: two moves lead past an end of the list, edit leaves
    // the list alone, and index 7 is outside it.
    const auto before = commits.size();
    menu.handle(DbTemplateAction::moveUp, 0);
    menu.handle(DbTemplateAction::moveDown, 2);
    menu.handle(DbTemplateAction::edit, 0);
    menu.handle(DbTemplateAction::remove, 7);
    QCOMPARE(commits.size(), before);
    // Rename: blank changes nothing; spaces around are trimmed; id, page and values stay.
    menu.rename(0, u"   "_s);
    menu.rename(0, std::nullopt);
    QCOMPARE(commits.size(), before);
    menu.rename(0, u"  B  "_s);
    QCOMPARE(menu.templates()[0]->name, u"B"_s);
    QCOMPARE(menu.templates()[0]->id, u"c"_s);
    QCOMPARE(menu.templates()[0]->pageId, std::optional<QString>(u"page-c"_s));
    QCOMPARE(menu.defaultId(), std::optional<QString>(u"a"_s));
    // Index 1 is "a", the current default, so the owner is told that there is no default any more.
    menu.handle(DbTemplateAction::clearDefault, 1);
    QCOMPARE(commits.last().second, std::optional<QString>());
  }

  void labelsAndRows() {
    // The last argument of the label functions chooses Russian over English.
    QCOMPARE(dbTypeLabel(DbPropertyType::multiSelect, false), u"Multi-select"_s);
    QCOMPARE(dbTypeLabel(DbPropertyType::checkbox, true), u"Флажок"_s);
    QCOMPARE(dbTypeIcon(DbPropertyType::number), u"tag"_s);
    QCOMPARE(dbViewDisplayName(DbView(DbViewType::board), false), u"Board"_s);
    QCOMPARE(dbViewDisplayName(DbView(DbViewType::board), true), u"Доска"_s);
    // A view with a name of its own shows it in place of the label of its type.
    QCOMPARE(dbViewDisplayName(DbView(DbViewType::board, u"Sprint"_s), false), u"Sprint"_s);
    DbColumn c = redGreen();
    QVERIFY(DbColumnMenuRules::showsOptions(c, false));
    QVERIFY(!DbColumnMenuRules::showsOptions(c, true));
    // A round trip through text keeps the options.
    const DbColumn back = DbColumnMenuRules::withType(DbColumnMenuRules::withType(c, DbPropertyType::text),
                                                      DbPropertyType::select);
    // Options dropped on the way to text would be lost for good, since the second change has only
    // the text column to take them from.
    QCOMPARE(labels(back.options), (QStringList{u"Red"_s, u"Green"_s}));
    QVERIFY(DbColumnMenuRules::showsDateToggles(DbColumnMenuRules::withType(c, DbPropertyType::date), false));
    DbViewMenuState state;
    QVERIFY(!state.showsCardContent());
    state.type = DbViewType::gallery;
    QVERIFY(state.showsCardContent());
  }

  // owner is the value from outside, field the text on screen, and published the last text the
  // field sent out. While focused, the field ignores an owner value equal to published, because
  // that is its own change coming back; a different one is a real change and takes over.
  void ownerText_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("takeOver");
    QTest::newRow("equal") << u"ab"_s << u"ab"_s << false << QString() << false;
    // The field has moved on to 1.25 when its earlier 1.2 comes back; taking that over would eat
    // the last digit typed.
    QTest::newRow("echo while focused") << u"1.2"_s << u"1.25"_s << true << u"1.2"_s << false;
    // The owner stored 7 for the published 007, so this is no echo and the field follows even with
    // focus.
    QTest::newRow("converted while focused") << u"7"_s << u"007"_s << true << u"007"_s << true;
    QTest::newRow("unfocused follows") << u"new"_s << u"old"_s << false << u"new"_s << true;
    QTest::newRow("nothing published yet") << u"x"_s << u"y"_s << true << QString() << true;
  }
  void ownerText() {
    QFETCH(QString, owner);
    QFETCH(QString, field);
    QFETCH(bool, focused);
    QFETCH(QString, published);
    QFETCH(bool, takeOver);
    // A null QString in a row means that nothing was published; an empty text that is not null
    // would count as published.
    const auto action = DbEditableTextRules::ownerText(
        owner, field, focused, published.isNull() ? std::nullopt : std::optional<QString>(published));
    QCOMPARE(action == DbEditableTextRules::OwnerText::takeOver, takeOver);
  }

  void limitLength() {
    // The arguments are the value before the edit, the value after it and an optional limit,
    // counted in QString's UTF-16 units.
    const TextEditingValue empty = TextEditingValue::collapsedAt({}, 0);
    const QString pasted(2500, u'x');
    const auto cut =
        DbEditableTextRules::limitLength(empty, TextEditingValue::collapsedAt(pasted, 2500), 2000);
    QCOMPARE(cut.text.size(), 2000);
    // The caret stood at 2500, beyond the cut, and is pulled back to the new end.
    QCOMPARE(cut.selectionExtent, 2000);
    // At the limit the whole edit is refused and the old value returns with its caret at 5.
    // Cutting the tail instead would lose a character the user had not touched.
    const TextEditingValue full = TextEditingValue::collapsedAt(QString(2000, u'y'), 5);
    QCOMPARE(
        DbEditableTextRules::limitLength(full, TextEditingValue::collapsedAt(QString(2001, u'y'), 6), 2000),
        full);
    const TextEditingValue fine = TextEditingValue::collapsedAt(u"abc"_s, 3);
    QCOMPARE(DbEditableTextRules::limitLength(empty, fine, std::nullopt), fine);
    // A cut never leaves half of a surrogate pair.
    const QString emoji = u"ab\U0001F600"_s;
    // The emoji takes units 2 and 3, so a limit of 3 would split it; the cut falls back to 2.
    QCOMPARE(DbEditableTextRules::limitLength(empty, TextEditingValue::collapsedAt(emoji, 4), 3).text,
             u"ab"_s);
  }

  void textOffsetAt() {
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(14);
    // Widths are measured with the font under test and not written as pixel counts, so the checks
    // still hold if the system substitutes another font.
    const QFontMetricsF m(font);
    const double h = m.height();
    using DbEditableTextRules::textOffsetAt;
    QCOMPARE(textOffsetAt({}, font, Qt::AlignLeft, 200, h, 0, {50, 5}), 0);
    // With no width there is no layout to search, and the answer is the end of the text.
    QCOMPARE(textOffsetAt(u"hello"_s, font, Qt::AlignLeft, 0, h, 0, {50, 5}), 5);
    const QString text = u"hello"_s;
    const double afterH = m.horizontalAdvance(u"h"_s);
    // One pixel past "h" is closer to the boundary before "e" than to the one after it, hence 1.
    QCOMPARE(textOffsetAt(text, font, Qt::AlignLeft, 200, h, 0, {afterH + 1, h / 2}), 1);
    QCOMPARE(textOffsetAt(text, font, Qt::AlignLeft, 200, h, 0, {190, h / 2}), 5);
    // Right-aligned: the text sits at the right edge.
    QCOMPARE(textOffsetAt(text, font, Qt::AlignRight, 200, h, 1, {5, h / 2}), 0);
    QCOMPARE(textOffsetAt(text, font, Qt::AlignRight, 200, h, 1, {199, h / 2}), 5);
    // Past the end of a wrapped first line: the end of that line, before the space it broke at.
    const QString two = u"alpha beta gamma"_s;
    // Leaves room for "alpha beta" and two more pixels, so "gamma" wraps to the second line.
    const double width = m.horizontalAdvance(u"alpha beta"_s) + 2;
    // The first line ends at offset 10, where the space is; 11 would already be the start of the
    // second line. At one and a half line heights the point is on that second line, which ends at
    // 16.
    QCOMPARE(textOffsetAt(two, font, Qt::AlignLeft, width, h, 0, {width - 1, h / 2}), 10);
    QCOMPARE(textOffsetAt(two, font, Qt::AlignLeft, width, h, 0, {width - 1, h * 1.5}), 16);
  }
};

// The application has to outlive qExec, whose result becomes the exit code and is zero when no
// test failed.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  TestDatabaseRules test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_database_rules.moc"
