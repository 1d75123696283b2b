/*
 * Checks the logic behind the pickers, cards and day statistics without building any interface.
 * PickerRules covers the icon search, text filtering, selection sets, sheet forms and tag rows;
 * DayStatsRules covers the sentences and shortened lists; ContentLayout covers the card grid and
 * text fitting. The functions take the window width or language as arguments, so the rows can
 * probe both sides of a breakpoint directly. The text fitting test is the exception to plain
 * values, as it measures a real font.
 */
#include "shared/pickers/content_layout.h"
#include "shared/pickers/day_stats_summary.h"
#include "shared/pickers/picker_rules.h"

#include <QFont>
#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

// The filters, forms, records, sentences and sizes of the pickers, cards and statistics panel.
class TestPickerRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sheetListsAreTheOfferedOnes() {
    QCOMPARE(PickerRules::iconSheetIconNames().size(), 70);
    QCOMPARE(PickerRules::iconSheetIconNames().first(), u"favorite"_s);
    QCOMPARE(PickerRules::iconSheetIconNames().last(), u"developer_mode"_s);
    // These names are left out of the sheet but may still be in use: tagRows shows that a tag with
    // check_circle keeps its icon.
    for (const QString& hidden : {u"check_circle"_s, u"person"_s, u"groups"_s, u"brush"_s})
      QVERIFY(!PickerRules::iconSheetIconNames().contains(hidden));
    QCOMPARE(PickerRules::iconSheetPalette().size(), 10);
    // The colour is 0xAARRGGBB, so the leading FF makes it opaque. Both the position and the value
    // are fixed here.
    QCOMPARE(PickerRules::iconSheetPalette().at(3), 0xFF00C853u);
  }

  // A query is trimmed and compared without regard to case. It can match an icon's name, with
  // underscores read as blanks, or the title of a category, which brings in that category's icons.
  // Category titles follow the current language, while icon names stay English in both.
  void iconSearch_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QStringList>("expected");  // empty with `all` set means every icon
    QTest::addColumn<bool>("all");
    // The results are compared as ordered lists, so this must be the order in which the sheet
    // offers the icons.
    const QStringList health{u"fitness_center"_s, u"spa"_s,     u"psychology"_s,
                             u"local_hospital"_s, u"healing"_s, u"medical_services"_s};
    QTest::newRow("empty") << u""_s << false << QStringList() << true;
    QTest::newRow("blanks") << u"   "_s << false << QStringList() << true;
    QTest::newRow("blank for underscore")
        << u"sports soccer"_s << false << QStringList{u"sports_soccer"_s} << false;
    // Names are searched in their form with blanks, so typing the stored name with its underscore
    // finds nothing.
    QTest::newRow("underscore itself") << u"sports_soccer"_s << false << QStringList() << false;
    QTest::newRow("category title, any case") << u"HEALTH"_s << false << health << false;
    QTest::newRow("russian category title") << u"здоровье"_s << true << health << false;
    // No icon name contains "health" and the category is titled in Russian here, so the result is
    // empty.
    QTest::newRow("english title under russian") << u"health"_s << true << QStringList() << false;
    QTest::newRow("english name under russian")
        << u"  Sports Soccer "_s << true << QStringList{u"sports_soccer"_s} << false;
    QTest::newRow("uncategorised by name") << u"pets"_s << false << QStringList{u"pets"_s} << false;
    QTest::newRow("nothing") << u"zzz"_s << false << QStringList() << false;
  }

  void iconSearch() {
    QFETCH(QString, query);
    QFETCH(bool, russian);
    QFETCH(QStringList, expected);
    QFETCH(bool, all);
    const QStringList found = PickerRules::visibleSheetIcons(query, russian);
    QCOMPARE(found, all ? PickerRules::iconSheetIconNames() : expected);
  }

  // The result holds positions in the input list, not the texts, so a caller can map matches back
  // to its own items. A match may lie anywhere in the text: " PLAN " is trimmed and finds "Work
  // Plan" at 0 and "plan B" at 2.
  void filterTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("expected");
    const QStringList titles{u"Work Plan"_s, u"Home"_s, u"plan B"_s, u"Планы"_s};
    QTest::newRow("empty keeps all") << titles << u""_s << QList<int>{0, 1, 2, 3};
    QTest::newRow("blanks keep all") << titles << u"  "_s << QList<int>{0, 1, 2, 3};
    QTest::newRow("any case, in order") << titles << u" PLAN "_s << QList<int>{0, 2};
    // Case must be folded for Cyrillic letters too, not just for ASCII.
    QTest::newRow("cyrillic case") << titles << u"ПЛАН"_s << QList<int>{3};
    QTest::newRow("no match") << titles << u"x"_s << QList<int>{};
    QTest::newRow("no items") << QStringList() << u"plan"_s << QList<int>{};
  }

  void filterTexts() {
    QFETCH(QStringList, texts);
    QFETCH(QString, query);
    QFETCH(QList<int>, expected);
    QCOMPARE(PickerRules::filterTexts(texts, query), expected);
  }

  // Each call returns a new set with the id added if it was absent and removed if it was present.
  // Starting from a and ghost, b is added, a goes and comes back, then b goes, which leaves the
  // starting set.
  void toggling() {
    const QSet<QString> callers{u"a"_s, u"ghost"_s};
    QSet<QString> working = callers;
    working = PickerRules::toggled(working, u"b"_s);
    // The extra parentheses keep the preprocessor from splitting the braced list into separate
    // macro arguments at its commas.
    QCOMPARE(working, (QSet<QString>{u"a"_s, u"b"_s, u"ghost"_s}));
    working = PickerRules::toggled(working, u"a"_s);
    working = PickerRules::toggled(working, u"a"_s);
    working = PickerRules::toggled(working, u"b"_s);
    // Twice is nothing; an id with no row stays; the caller's set is untouched.
    QCOMPARE(working, callers);
    QCOMPARE(callers, (QSet<QString>{u"a"_s, u"ghost"_s}));
  }

  // The icon sheet changes form at 600 and again at 1024, where it becomes an anchored panel if
  // there is an anchor. The link picker looks at the width alone and stays a bottom sheet up to
  // 1024.
  void forms_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("anchor");
    QTest::addColumn<PickerRules::SheetForm>("iconSheet");
    QTest::addColumn<PickerRules::SheetForm>("linkPicker");
    using F = PickerRules::SheetForm;
    QTest::newRow("compact with anchor") << 599.0 << true << F::bottomSheet << F::bottomSheet;
    QTest::newRow("medium with anchor") << 600.0 << true << F::dialog << F::bottomSheet;
    QTest::newRow("expanded with anchor") << 1023.0 << true << F::dialog << F::bottomSheet;
    // An anchored panel has nothing to attach to without an anchor, so a wide window falls back to
    // the dialog.
    QTest::newRow("wide without anchor") << 1024.0 << false << F::dialog << F::dialog;
    QTest::newRow("wide with anchor") << 1024.0 << true << F::anchoredPanel << F::dialog;
  }

  void forms() {
    QFETCH(double, width);
    QFETCH(bool, anchor);
    QFETCH(PickerRules::SheetForm, iconSheet);
    QFETCH(PickerRules::SheetForm, linkPicker);
    QCOMPARE(PickerRules::iconSheetForm(width, anchor), iconSheet);
    QCOMPARE(PickerRules::linkPickerForm(width), linkPicker);
  }

  void tagRows() {
    const QColor fallback(0x11, 0x22, 0x33);
    // Colours are passed as 64-bit ARGB numbers, because a value such as 0xFFE53935 is above the
    // largest signed 32-bit integer.
    const auto tag = [](QString id, QString name, std::optional<qint64> color, std::optional<QString> icon) {
      Tag t;
      t.id = id;
      t.name = name;
      t.color = color;
      t.iconName = icon;
      return t;
    };
    const QList<Tag> tags{tag(u"t1"_s, u"Work"_s, 0xFFE53935, u"work"_s),
                          tag(u"t2"_s, u"Plain"_s, std::nullopt, std::nullopt),
                          tag(u"t3"_s, u"Odd"_s, 0x80123456, u"no_such_icon"_s),
                          tag(u"t4"_s, u"Hidden icon"_s, std::nullopt, u"check_circle"_s)};
    const QList<PickerRules::PickerItem> rows = PickerRules::tagPickerItems(tags, fallback);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], (PickerRules::PickerItem{u"t1"_s, u"Work"_s, u"work"_s, QColor(0xE5, 0x39, 0x35), {}}));
    QCOMPARE(rows[1].iconName, u"sell"_s);
    QCOMPARE(rows[1].iconColor, fallback);
    // Icon and colour fall back separately: an unknown icon name becomes "sell", while the tag's
    // own colour is kept, including its alpha of 0x80.
    QCOMPARE(rows[2].iconName, u"sell"_s);
    QCOMPARE(rows[2].iconColor, QColor::fromRgba(0x80123456));
    // Catalogue icons the sheet does not offer still resolve.
    QCOMPARE(rows[3].iconName, u"check_circle"_s);
    QVERIFY(PickerRules::tagPickerItems({}, fallback).isEmpty());
  }

  void countsSentence_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    // The sentence has one form for all these counts, so 1 and 21, which often need their own
    // plural form in Russian, are among them.
    for (int n : {0, 1, 2, 5, 21}) {
      QTest::addRow("%d", n) << n << u"%1 of 21 done"_s.arg(n) << u"%1 из 21 выполнено"_s.arg(n);
    }
  }

  void countsSentence() {
    QFETCH(int, count);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QCOMPARE(DayStatsRules::countsSentence(count, 21, false), english);
    QCOMPARE(DayStatsRules::countsSentence(count, 21, true), russian);
    // Covers a finished day, and with a count of 0 also the empty one, "0 of 0 done".
    QCOMPARE(DayStatsRules::countsSentence(count, count, false), u"%1 of %1 done"_s.arg(count));
  }

  // The limit is treated as at least zero, and the suffix counts what was cut off: 6 titles with a
  // limit of 4 leave "+2". When nothing is cut, the suffix is empty rather than "+0".
  void listed_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxItems");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("more");
    QTest::newRow("fewer") << 3 << 4 << 3 << u""_s;
    QTest::newRow("exactly") << 4 << 4 << 4 << u""_s;
    QTest::newRow("more") << 6 << 4 << 4 << u"+2"_s;
    QTest::newRow("none allowed") << 2 << 0 << 0 << u"+2"_s;
    QTest::newRow("negative limit") << 2 << -1 << 0 << u"+2"_s;
  }

  void listed() {
    QFETCH(int, count);
    QFETCH(int, maxItems);
    QFETCH(int, shown);
    QFETCH(QString, more);
    QStringList titles;
    for (int i = 0; i < count; ++i)
      titles.append(QString::number(i));
    const auto result = DayStatsRules::listed(titles, maxItems);
    QCOMPARE(result.titles, titles.mid(0, shown));
    QCOMPARE(result.more, more);
  }

  // Tiles are 12 apart. Below a window width of 600 there are two columns, so 567 gives (567 - 12)
  // / 2 = 277.5. From 600 on, the grid takes the fewest columns that keep a tile within 200. The
  // height equals the width unless a fixed extent is given.
  void grid_data() {
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("extent");  // 0: none
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("tileWidth");
    QTest::addColumn<double>("tileHeight");
    QTest::newRow("compact, two columns") << 599.0 << 567.0 << 0.0 << 2 << 277.5 << 277.5;
    QTest::newRow("medium, at most 200") << 600.0 << 600.0 << 0.0 << 3 << 192.0 << 192.0;
    // Four tiles of 200 and three gaps of 12 make exactly 836.
    QTest::newRow("exactly fits") << 1024.0 << 836.0 << 0.0 << 4 << 200.0 << 200.0;
    // One unit more would stretch four tiles past 200, so a fifth column appears: (837 - 4 * 12) /
    // 5 = 157.8.
    QTest::newRow("one more than fits") << 1024.0 << 837.0 << 0.0 << 5 << 157.8 << 157.8;
    QTest::newRow("fixed height") << 1024.0 << 1000.0 << 150.0 << 5 << 190.4 << 150.0;
    // With no space there is still one column of zero width, so callers do not get a column count
    // of zero.
    QTest::newRow("no room") << 1024.0 << 0.0 << 0.0 << 1 << 0.0 << 0.0;
  }

  void grid() {
    QFETCH(double, window);
    QFETCH(double, available);
    QFETCH(double, extent);
    QFETCH(int, columns);
    QFETCH(double, tileWidth);
    QFETCH(double, tileHeight);
    const auto grid = ContentLayout::contentGrid(window, available,
                                                 extent > 0 ? std::optional<double>(extent) : std::nullopt);
    QCOMPARE(grid.columns, columns);
    QCOMPARE(grid.tileWidth, tileWidth);
    QCOMPARE(grid.tileHeight, tileHeight);
    QCOMPARE(grid.spacing, 12.0);
    // The limit of 200 holds from 600 upwards only; the two compact columns may be wider.
    QVERIFY(grid.tileWidth <= 200 || window < 600);
  }

  // Radius and padding change at a window width of 600, which already belongs to the wider group.
  // For the border, the first flag alone is enough for 1.0, and the second matters only when the
  // first is off.
  void cards() {
    QCOMPARE(ContentLayout::cardRadius(599), 20.0);
    QCOMPARE(ContentLayout::cardRadius(600), 16.0);
    QCOMPARE(ContentLayout::cardPadding(599), QMarginsF(16, 8, 16, 8));
    QCOMPARE(ContentLayout::cardPadding(600), QMarginsF(12, 6, 12, 6));
    QCOMPARE(ContentLayout::cardBorderWidth(true, false), 1.0);
    QCOMPARE(ContentLayout::cardBorderWidth(true, true), 1.0);
    QCOMPARE(ContentLayout::cardBorderWidth(false, true), 0.8);
    // Another fill, not outlined: no border, so the content is not inset.
    QCOMPARE(ContentLayout::cardBorderWidth(false, false), 0.0);
  }

  // The line limit is the area's height in lines rounded down, but at least 1: 3.5 gives 3 and 0.4
  // gives 1. Overflow means that the wrapped text needs more lines than that, with explicit line
  // breaks counted as well.
  void previewFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("lines");  // the area's height in lines
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<bool>("overflows");
    const QString longText = u"The quick brown fox jumps over the lazy dog "_s.repeated(8);
    QTest::newRow("short text fits") << u"Hello"_s << 200.0 << 3.5 << 3 << false;
    QTest::newRow("long text overflows") << longText << 200.0 << 3.5 << 3 << true;
    QTest::newRow("lower than a line keeps one") << longText << 200.0 << 0.4 << 1 << true;
    QTest::newRow("line breaks count") << u"a\nb\nc"_s << 200.0 << 2.2 << 2 << true;
    QTest::newRow("line breaks that fit") << u"a\nb"_s << 200.0 << 2.2 << 2 << false;
    // If a long word could not be broken, it would count as a single line and the overflow would
    // be missed.
    QTest::newRow("one unbroken word wraps anywhere") << u"x"_s.repeated(300) << 100.0 << 2.0 << 2 << true;
    QTest::newRow("empty") << u""_s << 200.0 << 1.0 << 1 << false;
  }

  void previewFit() {
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(double, lines);
    QFETCH(int, maxLines);
    QFETCH(bool, overflows);
    QFont font;
    font.setPixelSize(14);
    const double lineHeight = ContentLayout::lineHeightOf(font, 1.5);
    QVERIFY(lineHeight > 14);
    // A factor of 0 yields the font's natural line height, and other factors multiply that height,
    // not the pixel size.
    QCOMPARE(ContentLayout::lineHeightOf(font, 1.5), 1.5 * ContentLayout::lineHeightOf(font, 0));
    // The height is given as a multiple of the measured line height, so the expected limits do not
    // depend on which font is installed.
    const auto fit = ContentLayout::fitPreviewBody(text, font, 1.5, width, lines * lineHeight);
    QCOMPARE(fit.maxLines, maxLines);
    QCOMPARE(fit.overflows, overflows);
  }
};

// QFont and text measuring need a GUI application object, so the main without an application used
// for pure logic would not work here.
QTEST_MAIN(TestPickerRules)

#include "tst_picker_rules.moc"
