/*
 * Checks the rules behind the tag grid, the tag editor and the tag detail page on small records
 * built by hand, with no window or database. Many cases are tables: a method ending in _data
 * supplies rows, and the method of the same name runs once per row, fetching its columns by name.
 * Rules that need the current time receive it as an argument, so the results do not depend on when
 * the tests run. Only the calendar steps touch the clock changes of the local zone.
 */
#include "features/tags/presentation/tag_detail_rules.h"
#include "features/tags/presentation/tag_editor_rules.h"
#include "features/tags/presentation/tag_grid_rules.h"

#include <QTest>

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

Activity activity(const QString& id, const QStringList& tagIds, std::optional<QString> icon = std::nullopt) {
  Activity a;
  a.id = id;
  a.title = u"Activity "_s + id;
  a.tagIds = tagIds;
  a.iconName = std::move(icon);
  return a;
}

// The two lists go to different fields: `tagIds` is what the rules count, while `legacyTags` fills
// the older `tags` field, so a test can show that it is ignored.
KnowledgeItem page(const QString& id, const QStringList& tagIds, const QStringList& legacyTags = {}) {
  KnowledgeItem p;
  p.id = id;
  p.title = u"Page "_s + id;
  p.tagIds = tagIds;
  p.tags = legacyTags;
  return p;
}

QStringList titles(const TagLinkSummary& summary) {
  QStringList out;
  for (const TagLinkEntry& entry : summary.entries)
    out << entry.title;
  return out;
}

// Each call gives an equal, fresh record, so one can go in and another serve as the expected
// result. The sort order and version are set so that an update which loses them fails the
// comparison.
Tag storedTag() {
  Tag t;
  t.id = u"t1"_s;
  t.name = u"Work"_s;
  t.color = 0xFF22C55E;
  t.iconName = u"work"_s;
  t.sortOrder = 4;
  t.createdAt = DateTime::local(2024, 1, 1);
  t.version = 7;
  return t;
}

}  // namespace

class TestTagRules : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void linkSummaries_data() {
    QTest::addColumn<QList<Activity>>("activities");
    QTest::addColumn<QList<KnowledgeItem>>("pages");
    QTest::addColumn<int>("activityCount");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("preview");

    const QStringList x{u"x"_s};
    // The preview stops at three entries and takes activities first, so no page gets in. The
    // counts are not cut and stay at 5 and 2.
    QTest::newRow("5 activities, 2 pages: activities fill the preview")
        << QList<Activity>{activity(u"1"_s, x), activity(u"2"_s, x), activity(u"3"_s, x), activity(u"4"_s, x),
                           activity(u"5"_s, x)}
        << QList<KnowledgeItem>{page(u"a"_s, x), page(u"b"_s, x)} << 5 << 2
        << QStringList{u"Activity 1"_s, u"Activity 2"_s, u"Activity 3"_s};
    // One activity leaves 3 - 1 = 2 places, so pages c and d are counted but not previewed.
    QTest::newRow("1 activity, 4 pages: the activity, then the first 2 pages")
        << QList<Activity>{activity(u"1"_s, x)}
        << QList<KnowledgeItem>{page(u"a"_s, x), page(u"b"_s, x), page(u"c"_s, x), page(u"d"_s, x)} << 1 << 4
        << QStringList{u"Activity 1"_s, u"Page a"_s, u"Page b"_s};
    // The rule walks the id list as it stands: x, y, x adds the activity to x twice, in the count
    // and in the preview.
    QTest::newRow("an id listed twice counts and previews twice")
        << QList<Activity>{activity(u"1"_s, {u"x"_s, u"y"_s, u"x"_s})} << QList<KnowledgeItem>{} << 2 << 0
        << QStringList{u"Activity 1"_s, u"Activity 1"_s};
    // Page a has x only in the old list and is left out. Page b has it in both and counts once,
    // not twice.
    QTest::newRow("the legacy tags list does not count")
        << QList<Activity>{} << QList<KnowledgeItem>{page(u"a"_s, {}, x), page(u"b"_s, x, x)} << 0 << 1
        << QStringList{u"Page b"_s};
  }

  void linkSummaries() {
    QFETCH(QList<Activity>, activities);
    QFETCH(QList<KnowledgeItem>, pages);
    QFETCH(int, activityCount);
    QFETCH(int, pageCount);
    QFETCH(QStringList, preview);
    const auto summaries = buildTagLinkSummaries(activities, pages);
    // Tested first because value() returns an empty summary for a missing key, which would hide
    // the difference between "no entry" and "nothing linked".
    QVERIFY(summaries.contains(u"x"_s));
    const TagLinkSummary summary = summaries.value(u"x"_s);
    QCOMPARE(summary.activityCount, activityCount);
    QCOMPARE(summary.pageCount, pageCount);
    QCOMPARE(titles(summary), preview);
  }

  void linkSummariesIcons() {
    const auto summaries = buildTagLinkSummaries(
        {activity(u"1"_s, {u"x"_s}, u"no-such-icon"_s), activity(u"2"_s, {u"x"_s}, u"work"_s)},
        {page(u"a"_s, {u"x"_s})});
    const TagLinkSummary summary = summaries.value(u"x"_s);
    // An icon name outside the catalogue falls back to "alarm" for an activity; entry 2 below
    // shows that a page gets "description".
    QCOMPARE(summary.entries.value(0).iconName, u"alarm"_s);
    QCOMPARE(summary.entries.value(1).iconName, u"work"_s);
    QVERIFY(summary.entries.value(1).isActivity);
    QCOMPARE(summary.entries.value(2).iconName, u"description"_s);
    QVERIFY(!summary.entries.value(2).isActivity);
    // A tag that nothing carries has no entry at all, so a reader of the map has to allow for a
    // missing key.
    QVERIFY(!summaries.contains(u"untouched"_s));
  }

  void reorderTags_data() {
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");  // empty: nothing changes
    // The dragged tag takes the index the target had. Removing a leaves b, c, d, and inserting it
    // at index 2 gives b, c, a, d, so a tag moved down lands after its target.
    QTest::newRow("first onto third") << u"a"_s << u"c"_s << QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s};
    // Moving up lands before the target: c is inserted at index 0, which gives c, a, b, d.
    QTest::newRow("third onto first") << u"c"_s << u"a"_s << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s};
    QTest::newRow("onto itself") << u"b"_s << u"b"_s << QStringList{};
    // A tag may be deleted while it is being dragged; the rule then gives no new order instead of
    // a partial one.
    QTest::newRow("a tag that left the list") << u"gone"_s << u"a"_s << QStringList{};
  }

  void reorderTags() {
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    const auto result = TagGridRules::reorderTags({u"a"_s, u"b"_s, u"c"_s, u"d"_s}, dragged, target);
    // No result and an empty list become the same here, which lets the table write "nothing
    // changes" as an empty list.
    QCOMPARE(result.value_or(QStringList{}), expected);
  }

  void previewRows_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("icon");
    QTest::addColumn<double>("line");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("rows");
    // The rows fit a row height of the larger of icon and line, plus 6. Here that is 18 + 6 = 24,
    // so 23 holds no row and 24 holds exactly one.
    QTest::newRow("too short for one row") << 23.0 << 18.0 << 17.0 << 3 << 0;
    QTest::newRow("exactly one row, by the icon") << 24.0 << 18.0 << 17.0 << 3 << 1;
    // The line is taller than the icon: 24 + 6 = 30, and 60 / 30 gives two rows.
    QTest::newRow("the line height wins") << 60.0 << 16.0 << 24.0 << 3 << 2;
    // There is room for 500 / 23, about 21 rows, but only three entries to show.
    QTest::newRow("tall tile stops at the entries") << 500.0 << 16.0 << 17.0 << 3 << 3;
    QTest::newRow("fewer entries than rows") << 100.0 << 16.0 << 17.0 << 1 << 1;
  }

  void previewRows() {
    QFETCH(double, available);
    QFETCH(double, icon);
    QFETCH(double, line);
    QFETCH(int, entries);
    QFETCH(int, rows);
    QCOMPARE(TagGridRules::previewRowsThatFit(available, icon, line, entries), rows);
  }

  void gridGeometry_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("one tile") << 150.0 << 1;
    QTest::newRow("exactly 200") << 200.0 << 1;
    // One tile would be 201 wide, over the limit of 200, so a second column is added and each tile
    // shrinks to (201 - 12) / 2 = 94.5.
    QTest::newRow("just over 200") << 201.0 << 2;
    // Four columns would give (1000 - 36) / 4 = 241, which is too wide; five give (1000 - 48) / 5
    // = 190.4.
    QTest::newRow("wide") << 1000.0 << 5;
  }

  void gridGeometry() {
    QFETCH(double, width);
    QFETCH(int, columns);
    const auto geometry = TagGridRules::gridGeometry(width);
    QCOMPARE(geometry.columns, columns);
    QVERIFY(geometry.tile <= 200.0);
    // Tiles and the gaps of 12 between them must fill the width with nothing left over. QCOMPARE
    // allows for rounding in doubles.
    QCOMPARE(geometry.tile * columns + 12.0 * (columns - 1), width);
  }

  void saveCreates() {
    const DateTime now = DateTime::local(2025, 5, 6, 7, 8, 9);
    // No stored tag means a new one. The id comes from the function passed in, so the test knows
    // it beforehand; the spaces and the tab around the name must be trimmed.
    const auto event = TagEditorRules::save(std::nullopt, {u"  Home \t"_s, std::nullopt, std::nullopt}, now,
                                            [] { return u"new-id"_s; });
    QVERIFY(event.has_value());
    const auto* added = std::get_if<TagAdded>(&*event);
    QVERIFY(added);
    QCOMPARE(added->tag.id, u"new-id"_s);
    QCOMPARE(added->tag.name, u"Home"_s);
    QCOMPARE(added->tag.color, std::nullopt);
    QCOMPARE(added->tag.iconName, std::nullopt);
    QCOMPARE(added->tag.sortOrder, std::nullopt);
    // A new tag has a creation time only; the update time is first set by a later edit.
    QCOMPARE(added->tag.updatedAt, std::nullopt);
    QCOMPARE(added->tag.createdAt, now);
    // The real generator gives a version-4 UUID.
    const auto real = TagEditorRules::save(std::nullopt, {u"x"_s, {}, {}}, now);
    const QString id = std::get<TagAdded>(*real).tag.id;
    // 32 hex digits and 4 hyphens. The version digit opens the third group, at index 8 + 1 + 4 + 1
    // = 14.
    QCOMPARE(id.size(), 36);
    QCOMPARE(id.at(14), u'4');
  }

  void saveUpdates_data() {
    QTest::addColumn<std::optional<qint64>>("color");
    QTest::addColumn<std::optional<QString>>("icon");
    // Empty values clear what was stored; they do not mean "leave unchanged".
    QTest::newRow("colour and icon cleared") << std::optional<qint64>{} << std::optional<QString>{};
    QTest::newRow("new colour and icon")
        << std::optional<qint64>{0xFF3B82F6} << std::optional<QString>{u"home"_s};
  }

  void saveUpdates() {
    QFETCH(std::optional<qint64>, color);
    QFETCH(std::optional<QString>, icon);
    const DateTime now = DateTime::local(2025, 5, 6, 7, 8, 9);
    // No generator is passed, because an edit keeps the stored id.
    const auto event = TagEditorRules::save(storedTag(), {u"Office "_s, color, icon}, now);
    const auto* updated = std::get_if<TagUpdated>(&*event);
    QVERIFY(updated);
    Tag expected = storedTag();
    expected.name = u"Office"_s;
    expected.color = color;
    expected.iconName = icon;
    expected.updatedAt = now;
    // Compares the whole record, so id, sort order, creation time and version must come through
    // untouched; the version stays at 7.
    QCOMPARE(updated->tag, expected);
  }

  void blankNameSavesNothing() {
    // A name of spaces is blank once trimmed, and picking a colour does not make up for it. The
    // next line shows the same for editing a stored tag.
    QVERIFY(!TagEditorRules::save(std::nullopt, {u"   "_s, 0xFF22C55E, {}}, DateTime()).has_value());
    QVERIFY(!TagEditorRules::save(storedTag(), {QString(), {}, {}}, DateTime()).has_value());
  }

  void pickedIcon() {
    QCOMPARE(TagEditorRules::pickedIconName(u"work"_s), std::optional<QString>(u"work"_s));
    // An unknown name and an empty one both mean "no icon", so neither can end up in a saved tag.
    QCOMPARE(TagEditorRules::pickedIconName(u"not-in-catalogue"_s), std::nullopt);
    QCOMPARE(TagEditorRules::pickedIconName(QString()), std::nullopt);
  }

  void menuGroups_data() {
    QTest::addColumn<QString>("modeKey");
    QTest::addColumn<bool>("graph");
    QTest::addColumn<QList<TagDetailMenuItem>>("selected");
    QTest::newRow("fresh page: list") << u"list"_s << false << QList{TagDetailMenuItem::modeList};
    // The graph has a mark of its own beside the mode's, so two entries can be marked at once.
    QTest::newRow("calendar with the graph")
        << u"calendar"_s << true << QList{TagDetailMenuItem::modeCalendar, TagDetailMenuItem::kbGraph};
    QTest::newRow("days") << u"days"_s << false << QList{TagDetailMenuItem::modeDays};
  }

  void menuGroups() {
    QFETCH(QString, modeKey);
    QFETCH(bool, graph);
    QFETCH(QList<TagDetailMenuItem>, selected);
    const auto groups = TagDetailMenu::menuGroups(modeKey, graph, false);
    QCOMPARE(groups.size(), 4);
    QList<int> sizes;
    // The groups are flattened in menu order, so the checks below fix the place of each entry as
    // well as its presence.
    QList<TagDetailMenuItem> items;
    QList<TagDetailMenuItem> marked;
    for (const auto& group : groups) {
      sizes << group.size();
      for (const TagMenuEntry& entry : group) {
        items << entry.item;
        if (entry.selected)
          marked << entry.item;
      }
    }
    // Four display modes, then templates, then favourites with the graph, then editing.
    QCOMPARE(sizes, (QList<int>{4, 1, 2, 1}));
    QCOMPARE(items,
             (QList{TagDetailMenuItem::modeList, TagDetailMenuItem::modeTimeline, TagDetailMenuItem::modeDays,
                    TagDetailMenuItem::modeCalendar, TagDetailMenuItem::templates,
                    TagDetailMenuItem::favorites, TagDetailMenuItem::kbGraph, TagDetailMenuItem::editTag}));
    QCOMPARE(marked, selected);
    // The last argument switches the labels to Russian; group 3 holds the edit entry alone.
    QCOMPARE(TagDetailMenu::menuGroups(modeKey, graph, true).at(3).at(0).label, u"Редактировать тег"_s);
  }

  void dispatch_data() {
    QTest::addColumn<std::optional<TagDetailMenuItem>>("chosen");
    QTest::addColumn<QString>("ran");
    // Closing the menu without a choice arrives as an empty optional and must run nothing.
    QTest::newRow("dismissed") << std::optional<TagDetailMenuItem>{} << QString();
    QTest::newRow("days") << std::optional{TagDetailMenuItem::modeDays} << u"mode:days"_s;
    QTest::newRow("list") << std::optional{TagDetailMenuItem::modeList} << u"mode:list"_s;
    QTest::newRow("templates") << std::optional{TagDetailMenuItem::templates} << u"templates"_s;
    QTest::newRow("favorites") << std::optional{TagDetailMenuItem::favorites} << u"favorites"_s;
    QTest::newRow("graph") << std::optional{TagDetailMenuItem::kbGraph} << u"graph"_s;
    QTest::newRow("edit") << std::optional{TagDetailMenuItem::editTag} << u"edit"_s;
  }

  void dispatch() {
    QFETCH(std::optional<TagDetailMenuItem>, chosen);
    QFETCH(QString, ran);
    QStringList log;
    // The callbacks go by position: edit, favourites, mode, templates, graph, which is not the
    // order of the menu. Four of them have the same form, so a swapped pair would compile and only
    // the log would show it.
    TagDetailMenu::dispatch(chosen, {[&] { log << u"edit"_s; }, [&] { log << u"favorites"_s; },
                                     [&](const QString& key) { log << u"mode:"_s + key; },
                                     [&] { log << u"templates"_s; }, [&] { log << u"graph"_s; }});
    // The join would also reveal a second callback run by mistake, as in "edit,graph".
    QCOMPARE(log.join(u','), ran);
  }

  void sectionModes() {
    const DateTime now = DateTime::local(2025, 3, 10, 14, 30);
    TagActivitiesSection section = TagActivitiesSection::startingAt(now);
    QCOMPARE(section.modeKey(), u"list"_s);
    // The list is not tied to a day, so a new activity gets no date from it.
    QCOMPARE(section.initialDueDateForNewActivity(now), std::nullopt);
    section.applyModeKey(u"days"_s);
    QCOMPARE(section.daysCount, 1);
    section.setDaysCount(5);
    section.applyModeKey(u"timeline"_s);
    // The timeline shows one day, but the 5 chosen for the days mode is remembered and comes back
    // two lines below.
    QCOMPARE(section.daysCount, 1);
    section.applyModeKey(u"days"_s);
    QCOMPARE(section.daysCount, 5);
    QCOMPARE(section.modeKey(), u"days"_s);
    // The date comes from the section's first day and the time from the argument: 10 March 2025
    // with 09:15:05. The argument's own date in 2030 is ignored.
    QCOMPARE(section.initialDueDateForNewActivity(DateTime::local(2030, 1, 1, 9, 15, 5)),
             DateTime::local(2025, 3, 10, 9, 15, 5));
    section.applyModeKey(u"calendar"_s);
    QCOMPARE(section.modeKey(), u"calendar"_s);
    QCOMPARE(section.calendarYear, 2025);
    QCOMPARE(section.initialDueDateForNewActivity(now), std::nullopt);
    // Picking a day in the calendar leaves it for the timeline, with that single day shown.
    section.chooseDay(DateTime::local(2025, 7, 4));
    QCOMPARE(section.modeKey(), u"timeline"_s);
    QCOMPARE(section.daysCount, 1);
    QCOMPARE(section.startDay.day(), 4);
    QCOMPARE(section.startDay.month(), 7);
    // An unknown key is ignored and the current mode stays.
    section.applyModeKey(u"unknown"_s);
    QCOMPARE(section.modeKey(), u"timeline"_s);
  }

  void sectionPaging_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("daysMoved");
    QTest::addColumn<int>("yearsMoved");
    // One page is as long as the days on show, so with five days a step moves 1 x 5 days, or back
    // by 5 with a delta of -1.
    QTest::newRow("days of 5, right") << u"days"_s << 1 << 5 << 0;
    QTest::newRow("days of 5, left") << u"days"_s << -1 << -5 << 0;
    QTest::newRow("timeline") << u"timeline"_s << 1 << 1 << 0;
    QTest::newRow("list") << u"list"_s << -1 << -1 << 0;
    // The calendar pages by whole years and leaves the first day where it was.
    QTest::newRow("calendar") << u"calendar"_s << 1 << 0 << 1;
  }

  void sectionPaging() {
    QFETCH(QString, mode);
    QFETCH(int, delta);
    QFETCH(int, daysMoved);
    QFETCH(int, yearsMoved);
    TagActivitiesSection section = TagActivitiesSection::startingAt(DateTime::local(2025, 6, 15, 12));
    // Five days are chosen before the row's mode is applied, so the timeline and list rows prove
    // that the remembered 5 does not stretch their step of one day.
    section.applyModeKey(u"days"_s);
    section.setDaysCount(5);
    section.applyModeKey(mode);
    const DateTime before = section.startDay;
    const int year = section.calendarYear;
    section.shiftPage(delta);
    QCOMPARE(section.calendarYear, year + yearsMoved);
    QCOMPARE(section.startDay, shiftByCalendarDays(before, daysMoved));
  }

  // Around the clock changes of the zones the tests run in, a step is a calendar day and the time of day
  // stays, where 24 hours would land on the same date or skip one.
  void calendarDaySteps_data() {
    QTest::addColumn<DateTime>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    // Where clocks go forward on 31 March, that day has 23 hours: 24 hours after 23:30 on the 30th
    // is 00:30 on 1 April, and the 31st would be skipped.
    QTest::newRow("spring, late evening") << DateTime::local(2024, 3, 30, 23, 30) << 1 << 2024 << 3 << 31;
    QTest::newRow("spring, two days") << DateTime::local(2024, 3, 30, 23, 30) << 2 << 2024 << 4 << 1;
    // Where clocks go back on 27 October, that day has 25 hours: 24 hours after 00:30 is 23:30 on
    // the same date, so the page would not move.
    QTest::newRow("autumn, just after midnight")
        << DateTime::local(2024, 10, 27, 0, 30) << 1 << 2024 << 10 << 28;
    QTest::newRow("autumn, back") << DateTime::local(2024, 10, 28, 0, 30) << -1 << 2024 << 10 << 27;
    // In a zone whose clocks jump forward at midnight, 00:30 does not exist on 4 November and
    // becomes 01:30. The hour check below allows for this one shift.
    QTest::newRow("southern spring") << DateTime::local(2018, 11, 3, 0, 30) << 1 << 2018 << 11 << 4;
    QTest::newRow("southern autumn") << DateTime::local(2019, 2, 16, 23, 30) << 1 << 2019 << 2 << 17;
    // Seven days from 28 December have to carry over both the month and the year.
    QTest::newRow("year end, 7 days") << DateTime::local(2024, 12, 28, 8) << 7 << 2025 << 1 << 4;
  }

  void calendarDaySteps() {
    QFETCH(DateTime, from);
    QFETCH(int, days);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    const DateTime moved = shiftByCalendarDays(from, days);
    QCOMPARE(moved.year(), year);
    QCOMPARE(moved.month(), month);
    QCOMPARE(moved.day(), day);
    // The time of day stays unless the clocks skip it on the new day.
    if (moved.hour() != from.hour())
      QVERIFY(moved.hour() == from.hour() + 1);
    QCOMPARE(moved.minute(), from.minute());
  }

  void taggedRecords() {
    const QList<KnowledgeItem> pages{page(u"a"_s, {u"x"_s}), page(u"b"_s, {}, {u"x"_s}),
                                     page(u"c"_s, {u"y"_s, u"x"_s})};
    QList<QString> ids;
    for (const KnowledgeItem& p : TagDetailRules::taggedPages(pages, u"x"_s))
      ids << p.id;
    // Page b has the tag only in its old list and is left out; page c counts although x is its
    // second tag. The order of the input is kept.
    QCOMPARE(ids, (QList<QString>{u"a"_s, u"c"_s}));
    const auto activities =
        TagDetailRules::taggedActivities({activity(u"1"_s, {u"y"_s}), activity(u"2"_s, {u"x"_s})}, u"x"_s);
    QCOMPARE(activities.size(), 1);
    QCOMPARE(activities.first().id, u"2"_s);
  }

  void reorderPages() {
    const QList<KnowledgeItem> pages{page(u"a"_s, {}), page(u"b"_s, {u"x"_s}), page(u"c"_s, {}),
                                     page(u"d"_s, {u"x"_s})};
    // Works on the full list, not just the tagged pages: d takes b's index 1, and the untagged a
    // and c stay in the result in their old order.
    const auto moved = TagDetailRules::reorderPages(pages, u"d"_s, u"b"_s);
    QVERIFY(moved);
    QStringList ids;
    for (const KnowledgeItem& p : *moved)
      ids << p.id;
    QCOMPARE(ids, (QStringList{u"a"_s, u"d"_s, u"b"_s, u"c"_s}));
    // A page that is no longer in the list gives no result, so the caller has no order to send.
    QVERIFY(!TagDetailRules::reorderPages(pages, u"gone"_s, u"b"_s));
  }
};

// These rules need no window, so the tests also run where there is no display.
QTEST_GUILESS_MAIN(TestTagRules)
#include "tst_tag_rules.moc"
