/*
 * Checks the date and time types: building from fields that overflow, writing and reading ISO
 * text, stepping by calendar days, moving between UTC and wall clock fields, and ordering the
 * stamps of edits and merges. Many cases are tables, where a _data method fills rows that the
 * method of the same name fetches one by one. Local values depend on the zone of the machine, so
 * the two tests that need a certain kind of clock change first search for a fitting day and skip
 * when there is none.
 */
#include "core/time/calendar_date.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/time/wall_clock.h"

#include <QTest>

#include <cstdlib>

using namespace quelta;

Q_DECLARE_METATYPE(quelta::DateTime)

namespace {

// Finds, by scanning the year, the first local midnight that does not exist in this zone (a day that
// starts with a clock change). Zones without such a day give nothing, and that test skips.
std::optional<std::tuple<int, int, int>> dayWithoutMidnight(int fromYear, int toYear) {
  for (int year = fromYear; year <= toYear; ++year) {
    for (int dayOfYear = 1; dayOfYear <= 366; ++dayOfYear) {
      // The month stays 1 and the day runs on, relying on rollover: day 32 is 1 February, and day
      // 366 of a common year is 1 January of the next.
      const DateFields f = DateTime::local(year, 1, dayOfYear).fields();
      // A missing midnight is built as a later time that exists, so an hour other than 0 gives
      // such a day away.
      if (f.hour != 0)
        return std::tuple{f.year, f.month, f.day};
    }
  }
  return std::nullopt;
}

// A day whose length is not 24 hours (spring forward), if the zone has one in the given year.
std::optional<CalendarDate> shortDay(int year) {
  CalendarDate day(year, 1, 1);
  // Stepping from 31 December into the next year ends the search.
  while (day.year() == year) {
    const CalendarDate next = day.addDays(1);
    // Compares real elapsed time between the starts of two days, which is 23 hours where the clock
    // jumps ahead by one.
    if (next.value().difference(day.value()) < std::chrono::hours(24))
      return day;
    day = next;
  }
  return std::nullopt;
}

}  // namespace

class TestDateTime : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void localConstructionRollsOver_data() {
    QTest::addColumn<QList<int>>("input");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("month 13") << QList<int>{2024, 13, 5, 10} << QList<int>{2025, 1, 5, 10};
    // Day 0 is the day before the first, here 29 February because 2024 is a leap year.
    QTest::newRow("day 0") << QList<int>{2024, 3, 0, 10} << QList<int>{2024, 2, 29, 10};
    QTest::newRow("day 32 of January") << QList<int>{2023, 1, 32, 10} << QList<int>{2023, 2, 1, 10};
    // Hour 25 is one day and one hour, which carries through day, month and year at once.
    QTest::newRow("hour 25") << QList<int>{2024, 12, 31, 25} << QList<int>{2025, 1, 1, 1};
    QTest::newRow("month 0") << QList<int>{2024, 0, 15, 10} << QList<int>{2023, 12, 15, 10};
    // Day 0 would be 29 February, so day -1 is the 28th.
    QTest::newRow("negative day") << QList<int>{2024, 3, -1, 10} << QList<int>{2024, 2, 28, 10};
  }
  void localConstructionRollsOver() {
    QFETCH(QList<int>, input);
    QFETCH(QList<int>, expected);
    const DateFields f = DateTime::local(input[0], input[1], input[2], input[3]).fields();
    QCOMPARE((QList<int>{f.year, f.month, f.day, f.hour}), expected);
  }

  void subSecondFieldsRollOver() {
    // 999 ms and 1500 µs make 1.0005 s; added to 59 s this is 60.0005 s, which carries into the
    // minute.
    const DateTime t = DateTime::utc(2024, 1, 1, 0, 0, 59, 999, 1500);
    QCOMPARE(t.toIso8601String(), QStringLiteral("2024-01-01T00:01:00.000500Z"));
    // One microsecond below midnight borrows through every field up to the year.
    const DateTime before = DateTime::utc(2024, 1, 1, 0, 0, 0, 0, -1);
    QCOMPARE(before.toIso8601String(), QStringLiteral("2023-12-31T23:59:59.999999Z"));
  }

  void equalityIncludesTheUtcFlag() {
    const DateTime utc = DateTime::utc(2024, 3, 5, 9, 30);
    // Unequal even in a zone that equals UTC, because the flag differs. So compareTo giving 0 does
    // not imply ==, and the two can't stand in for each other.
    QVERIFY(utc != utc.toLocal());
    QVERIFY(utc.isAtSameMomentAs(utc.toLocal()));
    QCOMPARE(utc.compareTo(utc.toLocal()), 0);
    QVERIFY(utc < utc.add(Microseconds(1)));
  }

  void isoWriting_data() {
    QTest::addColumn<DateTime>("value");
    QTest::addColumn<QString>("text");
    // A local value is written without a zone mark. The fraction has three digits, and six only
    // when there are microseconds to show.
    QTest::newRow("day") << CalendarDate(2024, 3, 5).value() << QStringLiteral("2024-03-05T00:00:00.000");
    QTest::newRow("utc micro") << DateTime::utc(2024, 3, 5, 9, 30, 15, 0, 250)
                               << QStringLiteral("2024-03-05T09:30:15.000250Z");
    QTest::newRow("utc milli") << DateTime::utc(2024, 3, 5, 9, 30, 15, 7)
                               << QStringLiteral("2024-03-05T09:30:15.007Z");
    // Years are padded to four digits; beyond four digits they take a sign and six digits, as the
    // rows below show.
    QTest::newRow("small year") << DateTime::utc(987, 1, 7) << QStringLiteral("0987-01-07T00:00:00.000Z");
    QTest::newRow("negative year") << DateTime::utc(-44, 3, 15)
                                   << QStringLiteral("-0044-03-15T00:00:00.000Z");
    QTest::newRow("six-digit year") << DateTime::utc(10000, 1, 1)
                                    << QStringLiteral("+010000-01-01T00:00:00.000Z");
    QTest::newRow("negative six-digit")
        << DateTime::utc(-10000, 1, 1) << QStringLiteral("-010000-01-01T00:00:00.000Z");
    // Signed 64-bit microseconds reach about 292,000 years to either side of 1970, so the years
    // 294000 and -290000 still fit while 300000 does not.
    QTest::newRow("near the last day that fits") << DateTime::utc(294000, 12, 31, 23, 59, 59, 999, 999)
                                                 << QStringLiteral("+294000-12-31T23:59:59.999999Z");
    QTest::newRow("near the first day that fits")
        << DateTime::utc(-290000, 1, 1) << QStringLiteral("-290000-01-01T00:00:00.000Z");
  }
  void isoWriting() {
    QFETCH(DateTime, value);
    QFETCH(QString, text);
    QCOMPARE(value.toIso8601String(), text);
    const auto parsed = DateTime::tryParse(text);
    QVERIFY(parsed);
    // Equality includes the UTC flag, so the round trip must also bring back whether the text
    // ended in Z.
    QCOMPARE(*parsed, value);
  }

  void isoReading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateTime>("expected");
    // Text without a zone is read as local time; a Z or an offset gives a UTC value.
    QTest::newRow("date alone") << QStringLiteral("2024-03-05") << DateTime::local(2024, 3, 5);
    QTest::newRow("compact date") << QStringLiteral("20240305") << DateTime::local(2024, 3, 5);
    QTest::newRow("space separator") << QStringLiteral("2024-03-05 09:30:00")
                                     << DateTime::local(2024, 3, 5, 9, 30);
    QTest::newRow("hour and minute") << QStringLiteral("2024-03-05T09:30")
                                     << DateTime::local(2024, 3, 5, 9, 30);
    QTest::newRow("one fraction digit")
        << QStringLiteral("2024-03-05T09:30:00.5") << DateTime::local(2024, 3, 5, 9, 30, 0, 500);
    // The seventh digit is dropped, not rounded: .1234567 gives 123 ms and 456 µs, not 457.
    QTest::newRow("seven fraction digits")
        << QStringLiteral("2024-03-05T09:30:00.1234567") << DateTime::local(2024, 3, 5, 9, 30, 0, 123, 456);
    QTest::newRow("zulu") << QStringLiteral("2024-03-05T09:30:00Z") << DateTime::utc(2024, 3, 5, 9, 30);
    // The offset is taken away to reach UTC: 09:30 at +03:00 is 06:30.
    QTest::newRow("positive offset") << QStringLiteral("2024-03-05T09:30:00+03:00")
                                     << DateTime::utc(2024, 3, 5, 6, 30);
    // Taking away a negative offset adds it: 23:30 plus 1:30 is 01:00 on the next day.
    QTest::newRow("negative offset") << QStringLiteral("2024-03-05T23:30:00-0130")
                                     << DateTime::utc(2024, 3, 6, 1, 0);
    QTest::newRow("offset hours only")
        << QStringLiteral("2024-03-05T09:30+05") << DateTime::utc(2024, 3, 5, 4, 30);
  }
  void isoReading() {
    QFETCH(QString, text);
    QFETCH(DateTime, expected);
    const auto parsed = DateTime::tryParse(text);
    QVERIFY2(parsed, qPrintable(text));
    // Compared as text first, so that a mismatch shows both times in readable form; the second
    // comparison adds the UTC flag and the exact value.
    QCOMPARE(parsed->toIso8601String(), expected.toIso8601String());
    QCOMPARE(*parsed, expected);
  }

  void isoReadingRejects_data() {
    QTest::addColumn<QString>("text");
    // Reading is stricter than building from fields: 30 February, month 13 and hour 25 roll over
    // in the constructor but are refused as text.
    for (const char* bad : {"", "hello", "2024-3-5", "2024-02-30", "2024-13-01", "2024-03-05T25:00",
                            "2024-03-05T", "2024-03-05X10:00", "2024-03-05T10:00:00.",
                            "2024-03-05T10:00:00+3", "24-03-05", "2024-03-05T10:00:00 UTC", " 2024-03-05",
                            // Days whose microseconds since the epoch do not fit in 64 bits.
                            "300000-01-01", "+300000-01-01T00:00:00Z", "-300000-01-01T00:00:00+05:00",
                            "+999999-12-31T23:59:59.999999Z"}) {
      QTest::newRow(bad) << QString::fromLatin1(bad);
    }
  }
  void isoReadingRejects() {
    QFETCH(QString, text);
    QVERIFY(!DateTime::tryParse(text));
  }

  void calendarDateTakesTheValuesOwnFields() {
    // 23:30 UTC on 5 March is 5 March whatever the zone; 00:30 local on 6 March is 6 March.
    const CalendarDate fromUtc(DateTime::utc(2024, 3, 5, 23, 30));
    QCOMPARE(fromUtc, CalendarDate(2024, 3, 5));
    // Only year, month and day are taken over; the result is the start of that day in local time,
    // though the source was UTC.
    QCOMPARE(fromUtc.value(), DateTime::local(2024, 3, 5));
    QCOMPARE(CalendarDate(DateTime::local(2024, 3, 6, 0, 30)), CalendarDate(2024, 3, 6));
    QVERIFY(!CalendarDate::tryFrom(std::nullopt));
    QCOMPARE(*CalendarDate::tryFrom(DateTime::local(2024, 3, 6, 12)), CalendarDate(2024, 3, 6));
  }

  void addDaysStepsByCalendarDays_data() {
    QTest::addColumn<QList<int>>("from");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("to");
    QTest::newRow("month end") << QList<int>{2024, 3, 31} << 1 << QList<int>{2024, 4, 1};
    QTest::newRow("back into February") << QList<int>{2024, 3, 1} << -1 << QList<int>{2024, 2, 29};
    QTest::newRow("year back") << QList<int>{2025, 1, 1} << -1 << QList<int>{2024, 12, 31};
    QTest::newRow("zero") << QList<int>{2025, 6, 15} << 0 << QList<int>{2025, 6, 15};
    // 2024 has 366 days, so the step lands on the same date a year later.
    QTest::newRow("a year of days") << QList<int>{2024, 1, 1} << 366 << QList<int>{2025, 1, 1};
  }
  void addDaysStepsByCalendarDays() {
    QFETCH(QList<int>, from);
    QFETCH(int, n);
    QFETCH(QList<int>, to);
    const CalendarDate result = CalendarDate(from[0], from[1], from[2]).addDays(n);
    QCOMPARE(result, CalendarDate(to[0], to[1], to[2]));
    // daysBetween must undo addDays, sign included: from 1 March back to 29 February is -1.
    QCOMPARE(daysBetween(CalendarDate(from[0], from[1], from[2]), result), n);
  }

  void everyDayOfClockChangeYearsIsOneMidnight() {
    // Walking day by day across the clock changes of several years neither skips nor repeats a day.
    CalendarDate day(2018, 1, 1);
    // 1098 steps cover 2018, 2019 and the leap year 2020 (1096 days) and go two days into 2021.
    for (int i = 0; i < 3 * 366; ++i) {
      const CalendarDate next = day.addDays(1);
      QCOMPARE(daysBetween(day, next), 1);
      QVERIFY(next.isAfter(day));
      QCOMPARE(next.addDays(-1), day);
      const auto gap = next.value().difference(day.value());
      // Leaves room for clock changes of up to two hours in either direction; an ordinary day
      // gives 24.
      QVERIFY(gap >= std::chrono::hours(22) && gap <= std::chrono::hours(26));
      day = next;
    }
  }

  void addDaysAcrossSpringForwardGivesMidnight() {
    const auto day = shortDay(2024);
    if (!day)
      QSKIP("This zone has no clock change in 2024");
    const CalendarDate next = day->addDays(1);
    const DateFields f = next.value().fields();
    // Adding 24 hours to the start of a 23-hour day would give 01:00; hour 0 shows that the step
    // goes by calendar.
    QCOMPARE(f.hour, 0);
    QCOMPARE(daysBetween(*day, next), 1);
  }

  void dayWithoutLocalMidnightStartsAtItsFirstTime() {
    const auto gapDay = dayWithoutMidnight(2000, 2019);
    if (!gapDay)
      QSKIP("No day in this zone starts with a clock change");
    const auto [y, m, d] = *gapDay;
    const CalendarDate day(y, m, d);
    QCOMPARE(day.day(), d);
    // Assumes a jump of one hour, from 00:00 to 01:00, in whichever zone offers such a day.
    QCOMPARE(day.value().fields().hour, 1);
    QVERIFY(day.toIso8601String().endsWith(QStringLiteral("T01:00:00.000")));
    // A day that starts at 01:00 must still be found again from its neighbour, and be equal to
    // itself.
    QCOMPARE(day.addDays(1).addDays(-1), day);
  }

  void wallClock() {
    const DateTime utc = DateTime::utc(2024, 3, 5, 9, 30, 12, 5, 7);
    // The fields stay and the UTC flag goes: 09:30 UTC becomes 09:30 local, which is another
    // moment wherever the zone is not at UTC.
    const DateTime wall = asWallClock(utc);
    QVERIFY(!wall.isUtc());
    QCOMPARE(wall, DateTime::local(2024, 3, 5, 9, 30, 12, 5, 7));
    const DateTime local = DateTime::local(2024, 3, 5, 9, 30);
    QCOMPARE(asWallClock(local), local);
    QVERIFY(!asWallClockOrNull(std::nullopt));
    // The day comes from the first value, hour and minute from the second; 14:45:59.999 is cut to
    // 14:45.
    QCOMPARE(clockOnDay(DateTime::local(2024, 3, 5, 22, 10), DateTime::local(2020, 1, 1, 14, 45, 59, 999)),
             DateTime::local(2024, 3, 5, 14, 45));
    // Both UTC values are read by their own fields, so the day stays 5 March in every zone, and
    // the answer is local.
    QCOMPARE(clockOnDay(DateTime::utc(2024, 3, 5, 23, 30), DateTime::utc(2020, 1, 1, 8, 15)),
             DateTime::local(2024, 3, 5, 8, 15));
    QCOMPARE(TimeAnchor::anchorToDate(DateTime::local(2024, 3, 5, 6), TimeOfDay{7, 45}),
             DateTime::local(2024, 3, 5, 7, 45));
  }

  // A person's edit of a row comes out after a merge of that row made meanwhile elsewhere, whatever the
  // editing device's clock reads against the row's time, and a merge is stamped alike on every device.
  void anEditOutranksAMergeOfTheRowItWasMadeOn_data() {
    QTest::addColumn<qint64>("storedMicros");  // past the base instant, so both parities are met
    QTest::addColumn<qint64>("clockMicros");   // the editing device's clock against the stored row
    for (const qint64 stored : {qint64(0), qint64(1)}) {
      // An hour behind the row, level with it, and one to three microseconds ahead, where an edit
      // and a merge could come closest.
      for (const qint64 clock : {qint64(-3'600'000'000), qint64(0), qint64(1), qint64(2), qint64(3)}) {
        QTest::addRow("stored %s, clock %+lld µs", stored == 0 ? "even" : "odd",
                      static_cast<long long>(clock))
            << stored << clock;
      }
    }
  }
  void anEditOutranksAMergeOfTheRowItWasMadeOn() {
    QFETCH(qint64, storedMicros);
    QFETCH(qint64, clockMicros);
    const DateTime base = DateTime::utc(2026, 3, 1, 13);
    const DateTime stored = base.add(Microseconds(storedMicros));
    const DateTime now = stored.add(Microseconds(clockMicros));
    // An hour before the base, so the stored row is the later of the two sides merged below.
    const DateTime older = base.add(std::chrono::hours(-1));
    const DateTime elsewhere = DateTime::utc(2030, 1, 1);  // the merging device's clock

    const DateTime edit = editTime(now, stored);
    const DateTime merge = mergeTime(elsewhere, stored, older);
    QVERIFY(edit.isAfter(stored));
    // An edit may be pushed ahead of the device's clock but never behind it.
    QVERIFY(!edit.isBefore(now));
    QVERIFY(merge.isAfter(stored));
    QVERIFY2(edit.isAfter(merge), "a merge of the row outlasts the edit made on it");
    // Another clock and swapped sides give the same stamp: it rests on the two row times alone, so
    // devices that merge the same pair agree.
    QCOMPARE(mergeTime(base, older, stored), merge);

    // Devices whose clocks are behind, from one row: a merge of it, an edit of it, then an edit of the merge
    // made before that edit arrived. The edit of the merge is the later edit, and outranks the merge of the
    // two as well.
    const DateTime behind = older.add(std::chrono::hours(-1));
    const DateTime editOfRow = editTime(behind, stored);
    const DateTime editOfMerge = editTime(behind, merge);
    QVERIFY(editOfMerge.isAfter(editOfRow));
    // The merge joins the earlier merge with the edit of the row; the edit made on that earlier
    // merge must still win over it.
    QVERIFY(editOfMerge.isAfter(mergeTime(elsewhere, merge, editOfRow)));
  }

  void isSameDayReadsEachValuesOwnFields() {
    const DateTime utc = DateTime::utc(2024, 3, 5, 23, 0);
    const DateTime local = DateTime::local(2024, 3, 5, 23, 0);
    // The same date in the fields is enough, although the two moments differ in most zones.
    QVERIFY(DateOnlyExtensions::isSameDay(utc, local));
    QVERIFY(!DateOnlyExtensions::isSameDay(utc, DateTime::local(2024, 3, 6, 0, 0)));
  }

  void dayKey() {
    // Month and day are padded to two digits but the year is not: 987, where the ISO text has
    // 0987.
    QCOMPARE(DateTimeExtensions::dayKey(DateTime::local(987, 1, 7)), QStringLiteral("987-01-07"));
    QCOMPARE(DateTimeExtensions::dayKey(DateTime::utc(2024, 3, 5, 23, 59)), QStringLiteral("2024-03-05"));
  }

  void isoWeekNumber_data() {
    QTest::addColumn<DateTime>("value");
    QTest::addColumn<int>("week");
    // ISO weeks belong to the year of their Thursday. This Friday's Thursday is 31 December 2020,
    // so the day counts to week 53 of 2020.
    QTest::newRow("2021-01-01 Friday") << DateTime::local(2021, 1, 1) << 53;
    QTest::newRow("2023-01-01 Sunday") << DateTime::local(2023, 1, 1) << 52;
    // The Thursday of this week is 2 January 2025, so the last day of 2024 is already in week 1.
    QTest::newRow("2024-12-31 Tuesday") << DateTime::local(2024, 12, 31) << 1;
    QTest::newRow("2020-12-31 Thursday") << DateTime::local(2020, 12, 31) << 53;
    QTest::newRow("2026-06-15") << DateTime::local(2026, 6, 15) << 25;
    for (int year = 2015; year <= 2030; ++year) {
      // By the ISO rule 4 January is in week 1 whatever its weekday, so it serves as a check for
      // each year.
      QTest::addRow("%d-01-04", year) << DateTime::local(year, 1, 4) << 1;
    }
  }
  void isoWeekNumber() {
    QFETCH(DateTime, value);
    QFETCH(int, week);
    QCOMPARE(DateTimeExtensions::isoWeekNumber(value), week);
  }

  void weekdayAndFields() {
    const DateFields f = DateTime::utc(2024, 3, 5, 9, 30, 15, 123, 456).fields();
    QCOMPARE(f.weekday, 2);  // Tuesday
    QCOMPARE(f.millisecond, 123);
    QCOMPARE(f.microsecond, 456);
    // Weekdays run from Monday as 1 to Sunday as 7; there is no 0.
    QCOMPARE(CalendarDate(2024, 3, 10).weekday(), 7);
    // One millisecond before the epoch is -1, so times before 1970 count downwards from zero.
    QCOMPARE(DateTime::utc(1969, 12, 31, 23, 59, 59, 999).millisecondsSinceEpoch(), -1);
  }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_date_time.moc"
