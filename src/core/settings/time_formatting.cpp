#include "core/settings/time_formatting.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <utility>

namespace quelta {
namespace {

// The value's fields as a QDateTime that no formatting will shift: formatting shows fields, not zones.
QDateTime asFieldDateTime(const DateTime& value) {
  const DateFields f = value.fields();
  return QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second, f.millisecond), Qt::UTC);
}

QString formatFields(const DateTime& value, const QString& qtPattern, const QString& locale) {
  return QLocale(locale).toString(asFieldDateTime(value), qtPattern);
}

}  // namespace

namespace {

// Whether the pattern names the day of the month outside quoted text: Russian and other languages put a
// month name after a day in another case ("5 марта") than a month on its own ("март 2024").
bool hasDayField(const QString& pattern) {
  bool quoted = false;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('\''))
      quoted = !quoted;
    else if (!quoted && c == QLatin1Char('d'))
      return true;
  }
  return false;
}

QString quotedLiteral(const QString& text) {
  QString escaped = text;
  escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The Qt pattern; with `standalone` set (month, locale), month names that stand without a day are
// written in their stand-alone form as literals, since Qt's "MMMM" always gives the form used after a day.
QString convertPattern(const QString& pattern, std::optional<std::pair<int, QLocale>> standalone) {
  const bool monthAlone = !hasDayField(pattern);
  QString out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('\'')) {
      // A quoted literal, with '' standing for one quote: Qt reads the same convention.
      const qsizetype start = i++;
      while (i < pattern.size()) {
        if (pattern[i] == QLatin1Char('\'')) {
          if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out += pattern.mid(start, i - start);
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c)
      ++run;
    i += run;
    switch (c.unicode()) {
      case 'E':
        out += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
        break;
      case 'd':
        out += run >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
        break;
      case 'M':
      case 'L':
        if (standalone && run >= 3 && (c == QLatin1Char('L') || monthAlone)) {
          const auto& [month, locale] = *standalone;
          out += quotedLiteral(
              locale.standaloneMonthName(month, run >= 4 ? QLocale::LongFormat : QLocale::ShortFormat));
        } else {
          out += QString(qMin<qsizetype>(run, 4), QLatin1Char('M'));
        }
        break;
      case 'y':
        out += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        break;
      case 'H':
      case 'h':
      case 'm':
      case 's':
        out += QString(qMin<qsizetype>(run, 2), c);
        break;
      case 'a':
        out += QStringLiteral("AP");
        break;
      default:
        if (c.isLetter()) {
          // A field Qt has no counterpart for: written literally rather than misread.
          out += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
        } else {
          out += QString(run, c);
        }
        break;
    }
  }
  return out;
}

}  // namespace

QString DateFormatHelper::toQtPattern(const QString& pattern) {
  return convertPattern(pattern, std::nullopt);
}

QString DateFormatHelper::format(const DateTime& value, const QString& pattern, const QString& locale) {
  return formatFields(value, convertPattern(pattern, std::pair(value.month(), QLocale(locale))), locale);
}

bool TimeFormatX::localeUses12Hour(const QString& locale) {
  return QLocale(locale).timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

QString TimeFormatX::timeFormatFor(TimeFormat format, const QString& locale) {
  switch (format) {
    case TimeFormat::h12:
      return QStringLiteral("h:mm AP");
    case TimeFormat::system:
      return QLocale(locale).timeFormat(QLocale::ShortFormat);
    case TimeFormat::h24:
      break;
  }
  return QStringLiteral("HH:mm");
}

QString TimeFormatX::hourAxisLabel(TimeFormat format, int hour, const QString& locale) {
  const bool twelveHour =
      format == TimeFormat::h12 || (format == TimeFormat::system && localeUses12Hour(locale));
  if (twelveHour)
    return formatFields(DateTime::local(2000, 1, 1, hour), QStringLiteral("h AP"), locale);
  return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

QString DateFormattingX::formatTime(const DateTime& value, std::optional<TimeFormat> loadedFormat,
                                    const QString& locale) {
  return formatFields(value, TimeFormatX::timeFormatFor(loadedFormat.value_or(TimeFormat::h24), locale),
                      locale);
}

QString DateFormattingX::formatDate(const DateTime& value, const QString& pattern, const QString& locale) {
  return DateFormatHelper::format(value, pattern, locale);
}

}  // namespace quelta
