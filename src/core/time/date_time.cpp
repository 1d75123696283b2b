/*
 * Converts between calendar fields, ISO 8601 text and a count of microseconds since 1970-01-01
 * UTC, which each value holds with a flag for UTC or local. UTC fields are worked out here by day
 * arithmetic; local ones go through the C library, with the UTC arithmetic as the fallback when it
 * cannot convert. Parsing checks the ranges itself, because the conversions from fields roll over
 * instead of failing.
 */
#include "core/time/date_time.h"

#include <QHashFunctions>

#include <cerrno>
#include <ctime>
#include <limits>

namespace quelta {
namespace {

constexpr qint64 kMicrosPerMilli = 1000;
constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Rounds toward negative infinity where C++ division rounds toward zero, so times before 1970 fall
// in the right unit: floorDiv(-1, 1000) is -1 and floorMod(-1, 1000) is 999, where the plain
// operators give 0 and -1.
constexpr qint64 floorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}
constexpr qint64 floorMod(qint64 a, qint64 b) {
  return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12, any day).
constexpr qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
  // Years are counted from March here, so a leap day is the last day of its year, and January and
  // February belong to the year before.
  y -= m <= 2;
  const qint64 era = floorDiv(y, 400);
  const qint64 yoe = y - era * 400;
  // March 1 is day 0 and January 1 is day 306. For 1970-01-01 this gives year 1969, era 4, yoe 369
  // and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
  const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  qint64 year;
  int month;
  int day;
};

constexpr Civil civilFromDays(qint64 z) {
  z += 719468;
  const qint64 era = floorDiv(z, 146097);
  const qint64 doe = z - era * 146097;
  // Taking out the leap days first keeps the last day of a cycle in its own year: day 146096 of an
  // era becomes 145999, and dividing by 365 gives year 399, where the raw count would give 400.
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const qint64 mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

DateFields utcFields(qint64 micros) {
  // Rounding down keeps the rest of the day from going negative: -1 microsecond is day -1 with
  // 23:59:59.999999 left, on 1969-12-31.
  const qint64 days = floorDiv(micros, kMicrosPerDay);
  qint64 rest = micros - days * kMicrosPerDay;
  const Civil c = civilFromDays(days);
  DateFields f;
  f.year = int(c.year);
  f.month = c.month;
  f.day = c.day;
  f.hour = int(rest / (3600 * kMicrosPerSecond));
  rest %= 3600 * kMicrosPerSecond;
  f.minute = int(rest / (60 * kMicrosPerSecond));
  rest %= 60 * kMicrosPerSecond;
  f.second = int(rest / kMicrosPerSecond);
  rest %= kMicrosPerSecond;
  f.millisecond = int(rest / kMicrosPerMilli);
  f.microsecond = int(rest % kMicrosPerMilli);
  // 1970-01-01 was a Thursday.
  f.weekday = int(floorMod(days + 3, 7)) + 1;
  return f;
}

qint64 utcMicrosFromFields(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second,
                           qint64 millisecond, qint64 microsecond) {
  // Months outside 1 to 12 carry into the year: month 14 of 2024 becomes February 2025. The day is
  // then counted from the first of the month, so day 0 is the last day of the month before.
  year += floorDiv(month - 1, 12);
  month = floorMod(month - 1, 12) + 1;
  const qint64 days = daysFromCivil(year, month, 1) + day - 1;
  return days * kMicrosPerDay + hour * 3600 * kMicrosPerSecond + minute * 60 * kMicrosPerSecond +
         second * kMicrosPerSecond + millisecond * kMicrosPerMilli + microsecond;
}

// Whether every instant of the day fits in microseconds since the epoch, with a day to spare on each
// side for any zone offset: six-digit years reach far beyond the about 292,277 years that fit.
bool fitsMicrosSinceEpoch(qint64 year, qint64 month, qint64 day) {
  constexpr qint64 kLastDay = std::numeric_limits<qint64>::max() / kMicrosPerDay - 1;
  const qint64 days = daysFromCivil(year, month, day);
  return days >= -kLastDay && days < kLastDay;
}

// Local time goes through the C library so that it follows the process's TZ exactly as the rest of the
// system does; both calls are thread-safe in glibc.
bool localTm(qint64 seconds, std::tm& out) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &out) != nullptr;
}

}  // namespace

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    // Century years are leap only when 400 divides them: February has 28 days in 1900 and 29 in
    // 2000.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[(month - 1) % 12];
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond) {
  // mktime knows only whole seconds, so the part below a second is split off and its carry added
  // to the seconds: -1 millisecond becomes one second less and 999,000 microseconds.
  const qint64 sub = qint64(millisecond) * kMicrosPerMilli + microsecond;
  const qint64 carrySeconds = floorDiv(sub, kMicrosPerSecond);
  const qint64 fraction = floorMod(sub, kMicrosPerSecond);

  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = int(second + carrySeconds);
  tm.tm_isdst = -1;
  // -1 is also a real result, the second before 1970 in UTC, so only errno tells a failure apart,
  // and it must be cleared before the call.
  errno = 0;
  const std::time_t t = std::mktime(&tm);
  if (t == std::time_t(-1) && errno != 0) {
    // Outside what the C library can convert: the zone's offset is unknown, so read the fields as UTC.
    return DateTime(utcMicrosFromFields(year, month, day, hour, minute, second, millisecond, microsecond),
                    false);
  }
  return DateTime(qint64(t) * kMicrosPerSecond + fraction, false);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       int microsecond) {
  return DateTime(utcMicrosFromFields(year, month, day, hour, minute, second, millisecond, microsecond),
                  true);
}

qint64 DateTime::millisecondsSinceEpoch() const {
  return floorDiv(micros_, kMicrosPerMilli);
}

DateFields DateTime::fields() const {
  if (utc_)
    return utcFields(micros_);
  const qint64 seconds = floorDiv(micros_, kMicrosPerSecond);
  const qint64 fraction = micros_ - seconds * kMicrosPerSecond;
  std::tm tm{};
  // The same fallback as in DateTime::local; timeZoneOffset reports zero when this conversion
  // fails, so fields and offset still agree.
  if (!localTm(seconds, tm))
    return utcFields(micros_);
  DateFields f;
  f.year = tm.tm_year + 1900;
  f.month = tm.tm_mon + 1;
  f.day = tm.tm_mday;
  f.hour = tm.tm_hour;
  f.minute = tm.tm_min;
  f.second = tm.tm_sec;
  f.millisecond = int(fraction / kMicrosPerMilli);
  f.microsecond = int(fraction % kMicrosPerMilli);
  f.weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  return f;
}

Microseconds DateTime::timeZoneOffset() const {
  if (utc_)
    return Microseconds(0);
  std::tm tm{};
  if (!localTm(floorDiv(micros_, kMicrosPerSecond), tm))
    return Microseconds(0);
  return Microseconds(qint64(tm.tm_gmtoff) * kMicrosPerSecond);
}

namespace {

// Digits come out lowest first, so they are buffered and written back to front. The width is a
// minimum that pads with zeros and cuts nothing: 7 at width 3 gives 007. The value must not be
// negative.
void putDigits(char16_t*& out, qint64 value, int width) {
  char16_t buffer[24];
  int n = 0;
  do {
    buffer[n++] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i)
    *out++ = u'0';
  while (n > 0)
    *out++ = buffer[--n];
}

}  // namespace

QString DateTime::toIso8601String() const {
  const DateFields f = fields();
  char16_t buffer[48];
  char16_t* out = buffer;
  const qint64 absYear = f.year < 0 ? -qint64(f.year) : f.year;
  // Years beyond four digits get a sign and at least six digits: 12345 is written +012345, while
  // -44 is written -0044.
  if (f.year >= -9999 && f.year <= 9999) {
    if (f.year < 0)
      *out++ = u'-';
    putDigits(out, absYear, 4);
  } else {
    *out++ = f.year < 0 ? u'-' : u'+';
    putDigits(out, absYear, 6);
  }
  *out++ = u'-';
  putDigits(out, f.month, 2);
  *out++ = u'-';
  putDigits(out, f.day, 2);
  *out++ = u'T';
  putDigits(out, f.hour, 2);
  *out++ = u':';
  putDigits(out, f.minute, 2);
  *out++ = u':';
  putDigits(out, f.second, 2);
  *out++ = u'.';
  putDigits(out, f.millisecond, 3);
  if (f.microsecond != 0)
    putDigits(out, f.microsecond, 3);
  if (utc_)
    *out++ = u'Z';
  return QString(reinterpret_cast<const QChar*>(buffer), out - buffer);
}

namespace {

// A small cursor over the text; every reader returns false when the text does not match.
struct Cursor {
  QStringView text;
  qsizetype pos = 0;

  bool atEnd() const { return pos >= text.size(); }
  char16_t peek() const { return atEnd() ? u'\0' : text[pos].unicode(); }
  bool isDigitAt(qsizetype i) const { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; }
  bool accept(char16_t c) {
    if (peek() != c)
      return false;
    ++pos;
    return true;
  }
  // Exactly `count` digits.
  bool digits(int count, qint64& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (!isDigitAt(pos))
        return false;
      value = value * 10 + (text[pos++].unicode() - u'0');
    }
    return true;
  }
  int runOfDigits() const {
    int n = 0;
    while (isDigitAt(pos + n))
      ++n;
    return n;
  }
};

}  // namespace

std::optional<DateTime> DateTime::tryParse(QStringView text) {
  Cursor c{text};
  bool negativeYear = false;
  if (c.accept(u'-')) {
    negativeYear = true;
  } else {
    c.accept(u'+');
  }

  // The year takes 4 to 6 digits; in the compact form (no "-") the last four digits of a longer run are
  // the month and day.
  const int run = c.runOfDigits();
  // In 20240305 the run is 8 digits with no dash after it, which leaves 4 for the year; in
  // 2024-03-05 the run of 4 is the year itself.
  const bool compact = c.pos + run >= text.size() || text[c.pos + run] != u'-';
  const int yearDigits = compact ? run - 4 : run;
  if (yearDigits < 4 || yearDigits > 6)
    return std::nullopt;
  qint64 year = 0, month = 0, day = 0;
  if (!c.digits(yearDigits, year))
    return std::nullopt;
  if (negativeYear)
    year = -year;
  const bool dashed = c.accept(u'-');
  if (!c.digits(2, month))
    return std::nullopt;
  if (dashed && !c.accept(u'-'))
    return std::nullopt;
  if (!c.digits(2, day))
    return std::nullopt;

  qint64 hour = 0, minute = 0, second = 0, micro = 0;
  bool zoned = false;
  qint64 offsetMinutes = 0;
  if (!c.atEnd()) {
    if (!c.accept(u'T') && !c.accept(u' '))
      return std::nullopt;
    if (!c.digits(2, hour))
      return std::nullopt;
    const qsizetype beforeMinute = c.pos;
    c.accept(u':');
    if (c.isDigitAt(c.pos)) {
      if (!c.digits(2, minute))
        return std::nullopt;
      c.accept(u':');
      if (c.isDigitAt(c.pos)) {
        if (!c.digits(2, second))
          return std::nullopt;
        if (c.accept(u'.') || c.accept(u',')) {
          const int fractionDigits = c.runOfDigits();
          if (fractionDigits == 0)
            return std::nullopt;
          // Makes exactly six digits: .5 becomes 500000, and in .1234567 the seventh digit is
          // dropped, not rounded.
          for (int i = 0; i < 6; ++i) {
            micro *= 10;
            if (i < fractionDigits)
              micro += text[c.pos + i].unicode() - u'0';
          }
          c.pos += fractionDigits;
        }
      }
    } else {
      // Puts back a colon that no digits followed, so 2024-03-05T10: is refused by the zone check
      // below.
      c.pos = beforeMinute;
    }

    if (!c.atEnd()) {
      c.accept(u' ');
      if (c.accept(u'Z') || c.accept(u'z')) {
        zoned = true;
      } else if (c.peek() == u'+' || c.peek() == u'-') {
        const bool negative = c.peek() == u'-';
        ++c.pos;
        qint64 oh = 0, om = 0;
        if (!c.digits(2, oh))
          return std::nullopt;
        c.accept(u':');
        if (c.isDigitAt(c.pos) && !c.digits(2, om))
          return std::nullopt;
        if (oh > 23 || om > 59)
          return std::nullopt;
        offsetMinutes = (oh * 60 + om) * (negative ? -1 : 1);
        zoned = true;
      } else {
        return std::nullopt;
      }
    }
  }
  if (!c.atEnd())
    return std::nullopt;

  // The month is tested before daysInMonth uses it as an index. Without these checks a date such
  // as 2023-02-30 would roll over to March 2.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(int(year), int(month)))
    return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  if (!fitsMicrosSinceEpoch(year, month, day))
    return std::nullopt;

  const int ms = int(micro / 1000);
  const int us = int(micro % 1000);
  if (!zoned) {
    return DateTime::local(int(year), int(month), int(day), int(hour), int(minute), int(second), ms, us);
  }
  // The offset is subtracted to reach UTC: 01:00+02:00 on March 5 is 23:00 on March 4. The result
  // keeps the instant, marked as UTC, but not the offset.
  const qint64 utcMicros = utcMicrosFromFields(year, month, day, hour, minute, second, ms, us) -
                           offsetMinutes * 60 * kMicrosPerSecond;
  return DateTime::fromMicrosecondsSinceEpoch(utcMicros, true);
}

// The flag is mixed in with the instant, so a UTC and a local value of one instant are hashed as
// different values.
size_t qHash(const DateTime& value, size_t seed) noexcept {
  return ::qHashMulti(seed, value.microsecondsSinceEpoch(), value.isUtc());
}

}  // namespace quelta
