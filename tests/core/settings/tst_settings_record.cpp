/*
 * Pins down how settings are turned into stored texts and back, and how dates, times and hour
 * labels are written for a locale. The conversions never fail on an unknown text: each falls back
 * to one fixed value, and letter case counts. Most tests are table-driven, where a _data slot
 * fills the rows and the slot of the same name runs once for each row. Fixed dates and explicit
 * locale names keep the results independent of the machine's clock and language.
 */
#include "core/settings/settings.h"
#include "core/settings/time_formatting.h"

#include <QTest>

using namespace quelta;

class TestSettingsRecord : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void storedTextsReadBack_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readAs");
    // Each reader maps unknown texts to one fixed value; the read value is shown by its stored text.
    QTest::newRow("dark variant dark")
        << QStringLiteral("darkVariant") << QStringLiteral("dark") << QStringLiteral("dark");
    QTest::newRow("dark variant black")
        << QStringLiteral("darkVariant") << QStringLiteral("black") << QStringLiteral("black");
    // Although gray is a variant of its own, "gray" is not a text stored for it, so it falls back
    // to black like any unknown word.
    QTest::newRow("dark variant gray text")
        << QStringLiteral("darkVariant") << QStringLiteral("gray") << QStringLiteral("black");
    QTest::newRow("time format h12") << QStringLiteral("timeFormat") << QStringLiteral("h12")
                                     << QStringLiteral("h12");
    QTest::newRow("time format system")
        << QStringLiteral("timeFormat") << QStringLiteral("system") << QStringLiteral("system");
    // The capital H makes this an unknown text, and the fallback is the 24-hour clock even though
    // "h12" exists.
    QTest::newRow("time format H12") << QStringLiteral("timeFormat") << QStringLiteral("H12")
                                     << QStringLiteral("h24");
    // An empty text is treated as unknown and gives h24, not the system choice.
    QTest::newRow("time format empty")
        << QStringLiteral("timeFormat") << QStringLiteral("") << QStringLiteral("h24");
    QTest::newRow("sync mode hybrid")
        << QStringLiteral("syncMode") << QStringLiteral("hybrid") << QStringLiteral("hybrid");
    QTest::newRow("sync mode other") << QStringLiteral("syncMode") << QStringLiteral("p2p")
                                     << QStringLiteral("cloud");
    QTest::newRow("default view graph")
        << QStringLiteral("knowledgeDefaultView") << QStringLiteral("graph") << QStringLiteral("graph");
    QTest::newRow("default view other")
        << QStringLiteral("knowledgeDefaultView") << QStringLiteral("grid") << QStringLiteral("list");
    QTest::newRow("background match") << QStringLiteral("knowledgeEditorBackground")
                                      << QStringLiteral("matchTheme") << QStringLiteral("matchTheme");
    // Differs from the row before only in the small t, which is enough to lose the match and fall
    // back to gray.
    QTest::newRow("background other") << QStringLiteral("knowledgeEditorBackground")
                                      << QStringLiteral("matchtheme") << QStringLiteral("gray");
  }
  void storedTextsReadBack() {
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, readAs);
    // Starting from the defaults gives the other fields valid values, so only the field named by
    // the row can change the outcome.
    SettingsModel model = SettingsModel::fromEntity(Settings::defaults(DateTime::local(2024, 1, 1)));
    if (field == QLatin1String("darkVariant"))
      model.darkVariant = stored;
    if (field == QLatin1String("timeFormat"))
      model.timeFormat = stored;
    if (field == QLatin1String("syncMode"))
      model.syncMode = stored;
    if (field == QLatin1String("knowledgeDefaultView"))
      model.knowledgeDefaultView = stored;
    if (field == QLatin1String("knowledgeEditorBackground"))
      model.knowledgeEditorBackground = stored;
    // The text goes to an enum value and back to text. For example "p2p" becomes the cloud mode in
    // toEntity() and comes out of fromEntity() as "cloud".
    const SettingsModel back = SettingsModel::fromEntity(model.toEntity());
    QString actual;
    if (field == QLatin1String("darkVariant"))
      actual = back.darkVariant;
    if (field == QLatin1String("timeFormat"))
      actual = back.timeFormat;
    if (field == QLatin1String("syncMode"))
      actual = back.syncMode;
    if (field == QLatin1String("knowledgeDefaultView"))
      actual = back.knowledgeDefaultView;
    if (field == QLatin1String("knowledgeEditorBackground"))
      actual = back.knowledgeEditorBackground;
    QCOMPARE(actual, readAs);
  }

  void grayIsStoredAsDark() {
    Settings s = Settings::defaults(DateTime::local(2024, 1, 1));
    s.darkVariant = DarkVariant::gray;
    QCOMPARE(SettingsModel::fromEntity(s).darkVariant, QStringLiteral("dark"));
    // The text alone would read back as the dark variant. The full record still returns gray, so
    // the model carries the difference outside darkVariant, and both parts must be stored
    // together.
    QCOMPARE(SettingsModel::fromEntity(s).toEntity(), s);
  }

  void desktopNavigationTexts() {
    QCOMPARE(desktopNavPlacementFromText(QStringLiteral("left")), DesktopNavPlacement::left);
    // A wrong letter case and an empty text both end at the bottom placement, the fallback for
    // this setting.
    QCOMPARE(desktopNavPlacementFromText(QStringLiteral("Left")), DesktopNavPlacement::bottom);
    QCOMPARE(desktopNavPlacementFromText(QString()), DesktopNavPlacement::bottom);
    // Two compact texts share one width: both read as narrow. An unknown text, such as the
    // capitalised one below, gives wide instead.
    QCOMPARE(desktopLeftNavWidthFromText(QStringLiteral("floatingCompact")), DesktopLeftNavWidth::narrow);
    QCOMPARE(desktopLeftNavWidthFromText(QStringLiteral("fullHeightCompact")), DesktopLeftNavWidth::narrow);
    QCOMPARE(desktopLeftNavWidthFromText(QStringLiteral("Narrow")), DesktopLeftNavWidth::wide);
    // The flag selects the Russian name when true and the English one when false.
    QCOMPARE(DesktopNavPlacementX::localizedName(DesktopNavPlacement::left, true), QStringLiteral("Слева"));
    QCOMPARE(DesktopNavPlacementX::localizedName(DesktopNavPlacement::bottom, false),
             QStringLiteral("Bottom"));
  }

  void copyWithKeepsWhatItMustKeep() {
    Settings s = Settings::defaults(DateTime::local(2024, 1, 1));
    s.deviceName = QStringLiteral("Desk");
    s.syncMode = SyncMode::lan;
    // An empty set of changes gives an equal record, updatedAt included, so copyWith() does not
    // stamp the time by itself. A caller that wants a new time passes it, as below.
    QCOMPARE(s.copyWith({}), s);
    Settings::Changes changes;
    changes.language = QStringLiteral("ru");
    changes.updatedAt = DateTime::local(2024, 2, 2);
    const Settings changed = s.copyWith(changes);
    QCOMPARE(changed.language, QStringLiteral("ru"));
    QCOMPARE(changed.updatedAt, std::optional(DateTime::local(2024, 2, 2)));
    // The fields not named in the changes must come through untouched; a field forgotten in
    // copyWith() would silently fall back to some other value here.
    QCOMPARE(changed.id, s.id);
    QCOMPARE(changed.syncMode, SyncMode::lan);
    QCOMPARE(changed.deviceName, s.deviceName);
    QCOMPARE(changed.createdAt, s.createdAt);
  }

  void sanitizeActivityModeOrder_data() {
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("expected");
    // The first "list" stays, its repeat and the unknown "agenda" go, and "calendar" follows. The
    // missing modes are then added at the end in default order: "timeline" before "days".
    QTest::newRow("duplicates and unknown")
        << QStringList{QStringLiteral("list"), QStringLiteral("list"), QStringLiteral("agenda"),
                       QStringLiteral("calendar")}
        << QStringList{QStringLiteral("list"), QStringLiteral("calendar"), QStringLiteral("timeline"),
                       QStringLiteral("days")};
    // With nothing to keep, the result is the default order itself, which also decides how missing
    // modes are added in the other rows.
    QTest::newRow("empty") << QStringList{}
                           << QStringList{QStringLiteral("timeline"), QStringLiteral("list"),
                                          QStringLiteral("days"), QStringLiteral("calendar")};
    // "Days" is dropped as unknown rather than corrected, so the "days" after it is no duplicate
    // and takes the first place.
    QTest::newRow("other letter case") << QStringList{QStringLiteral("Days"), QStringLiteral("days")}
                                       << QStringList{QStringLiteral("days"), QStringLiteral("timeline"),
                                                      QStringLiteral("list"), QStringLiteral("calendar")};
    // A complete list keeps the user's order; no default order is forced on it.
    QTest::newRow("complete") << QStringList{QStringLiteral("calendar"), QStringLiteral("days"),
                                             QStringLiteral("list"), QStringLiteral("timeline")}
                              << QStringList{QStringLiteral("calendar"), QStringLiteral("days"),
                                             QStringLiteral("list"), QStringLiteral("timeline")};
  }
  void sanitizeActivityModeOrder() {
    QFETCH(QStringList, order);
    QFETCH(QStringList, expected);
    // The namespace is needed because this slot has the same name and would otherwise hide the
    // free function.
    QCOMPARE(quelta::sanitizeActivityModeOrder(order), expected);
  }

  void dateFormatting_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // 5 March 2024 was a Tuesday; Russian uses the genitive month after a day.
    QTest::newRow("ru d MMMM") << QStringLiteral("d MMMM") << QStringLiteral("ru")
                               << QStringLiteral("5 марта");
    QTest::newRow("ru EEEE, d MMMM") << QStringLiteral("EEEE, d MMMM") << QStringLiteral("ru")
                                     << QStringLiteral("вторник, 5 марта");
    // The pattern alone sets the order of the parts: English gets the day before the month here,
    // not its customary "March 5".
    QTest::newRow("en EEEE, d MMMM") << QStringLiteral("EEEE, d MMMM") << QStringLiteral("en_US")
                                     << QStringLiteral("Tuesday, 5 March");
    QTest::newRow("en d MMMM yyyy") << QStringLiteral("d MMMM yyyy") << QStringLiteral("en_US")
                                    << QStringLiteral("5 March 2024");
    QTest::newRow("en d MMM") << QStringLiteral("d MMM") << QStringLiteral("en_US")
                              << QStringLiteral("5 Mar");
    QTest::newRow("en EE") << QStringLiteral("EE") << QStringLiteral("en_US") << QStringLiteral("Tue");
    // A month on its own (a month header) takes the stand-alone form; "LLLL" always does.
    QTest::newRow("ru MMMM yyyy") << QStringLiteral("MMMM yyyy") << QStringLiteral("ru")
                                  << QStringLiteral("март 2024");
    QTest::newRow("ru LLLL") << QStringLiteral("LLLL") << QStringLiteral("ru") << QStringLiteral("март");
    QTest::newRow("ru d MMM") << QStringLiteral("d MMM") << QStringLiteral("ru") << QStringLiteral("5 мар.");
    // The quoted d is plain text and not a day, so the month keeps its stand-alone form. Looking
    // for the letter d without regard to quotes would wrongly give "марта d".
    QTest::newRow("ru quoted d") << QStringLiteral("MMMM 'd'") << QStringLiteral("ru")
                                 << QStringLiteral("март d");
    QTest::newRow("en MMMM yyyy") << QStringLiteral("MMMM yyyy") << QStringLiteral("en_US")
                                  << QStringLiteral("March 2024");
    // The quotes mark literal text and are left out of the result.
    QTest::newRow("quoted literal") << QStringLiteral("d 'of' MMMM") << QStringLiteral("en_US")
                                    << QStringLiteral("5 of March");
  }
  void dateFormatting() {
    QFETCH(QString, pattern);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(DateFormatHelper::format(DateTime::local(2024, 3, 5, 14, 7), pattern, locale), expected);
  }

  void timesOfDay_data() {
    QTest::addColumn<std::optional<TimeFormat>>("format");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // An empty optional gives the 24-hour clock even for en_US, whose own habit is 12-hour, as the
    // system row shows.
    QTest::newRow("not loaded") << std::optional<TimeFormat>() << QStringLiteral("en_US")
                                << QStringLiteral("14:07");
    QTest::newRow("h24") << std::optional(TimeFormat::h24) << QStringLiteral("en_US")
                         << QStringLiteral("14:07");
    // An explicit choice outranks the locale: Russian would use 14:07, but h12 gives 14 - 12 = 2,
    // without a leading zero and with the English PM.
    QTest::newRow("h12") << std::optional(TimeFormat::h12) << QStringLiteral("ru")
                         << QStringLiteral("2:07 PM");
    // Only the system choice looks at the locale, so the same moment reads differently in this row
    // and the next.
    QTest::newRow("system en_US") << std::optional(TimeFormat::system) << QStringLiteral("en_US")
                                  << QStringLiteral("2:07 PM");
    QTest::newRow("system ru") << std::optional(TimeFormat::system) << QStringLiteral("ru")
                               << QStringLiteral("14:07");
  }
  void timesOfDay() {
    QFETCH(std::optional<TimeFormat>, format);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(DateFormattingX::formatTime(DateTime::local(2024, 3, 5, 14, 7), format, locale), expected);
  }

  void hourAxisLabels() {
    // On the 24-hour axis the hour is padded to two digits and followed by ":00", so 7 becomes
    // "07:00".
    QCOMPARE(TimeFormatX::hourAxisLabel(TimeFormat::h24, 0, QStringLiteral("en_US")),
             QStringLiteral("00:00"));
    QCOMPARE(TimeFormatX::hourAxisLabel(TimeFormat::h24, 7, QStringLiteral("en_US")),
             QStringLiteral("07:00"));
    QCOMPARE(TimeFormatX::hourAxisLabel(TimeFormat::system, 0, QStringLiteral("ru")),
             QStringLiteral("00:00"));
    // The 12-hour axis leaves the minutes out. Hour 13 becomes 1 PM, and hour 0, whose remainder
    // by 12 is 0, has to be written as 12 AM.
    QCOMPARE(TimeFormatX::hourAxisLabel(TimeFormat::h12, 13, QStringLiteral("en_US")),
             QStringLiteral("1 PM"));
    QCOMPARE(TimeFormatX::hourAxisLabel(TimeFormat::system, 0, QStringLiteral("en_US")),
             QStringLiteral("12 AM"));
  }
};

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settings_record.moc"
