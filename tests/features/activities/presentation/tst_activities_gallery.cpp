/*
 * Loads QML galleries into a window and saves a picture of each scene at its listed size in both
 * themes, with a rough brightness check on most of them. The data function builds one row per
 * scene, size and theme, and the test body runs once for each row. The window and the path of the
 * loaded gallery outlive a row, so neighbouring rows of one gallery share a single load. Theme,
 * size and scene are therefore set afresh on every row before the picture is taken.
 */
#include "activities_fixture.h"
#include "shared/theme/theme_controller.h"
#include "support/still_window.h"
#include "support/themed_view.h"
#include "templates_panel/templates_fixture.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// These macros must name the plugins of statically linked QML modules, so that the linker keeps
// them and the engine can resolve their imports.
Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Pictures of the statistics screen, the calendars, the lists and the compact day views in the light and
// dark themes, left in the build folder for a person to look at. Each gallery file is shown in turn.
class TestActivitiesGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // Qt Test calls initTestCase before any row runs, so both types are registered by the time a
    // gallery that imports this module is loaded.
    qmlRegisterType<test::FakeActivitiesFeed>("Quelta.ActivitiesTest", 1, 0, "FakeActivitiesFeed");
    qmlRegisterType<testing::TemplatesFixture>("Quelta.ActivitiesTest", 1, 0, "TemplatesFixture");
  }

  void renders_data() {
    // Names, types and order must agree with the QFETCH calls in renders() and with the values
    // streamed into each row below.
    QTest::addColumn<QString>("gallery");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<ThemeController::Mode>("mode");
    // A scene may be listed again only at another width: row names and picture names carry the
    // width but not the height, so a second "year" at 1186 would overwrite the first picture.
    const QList<std::tuple<QString, int, int>> scenes = {
        {u"statistics"_s, 400, 1400},  {u"statistics"_s, 1000, 1100}, {u"statisticsPlain"_s, 1000, 1200},
        {u"year"_s, 1186, 1000},       {u"year"_s, 700, 1000},        {u"month"_s, 1186, 900},
        {u"days1"_s, 1000, 800},       {u"days3"_s, 1186, 800},       {u"daysMoving"_s, 1186, 800},
        {u"mobileDays"_s, 400, 760},   {u"cards"_s, 900, 640},        {u"sheet"_s, 420, 720},
        {u"desktopList"_s, 1300, 560}, {u"mobileList"_s, 400, 640},   {u"mobileListOtherDay"_s, 400, 400},
        {u"pageList"_s, 1200, 700},    {u"pageList"_s, 400, 700}};
    const QList<std::tuple<QString, int, int>> compactScenes = {{u"column"_s, 400, 1100},
                                                                {u"columnExpanded"_s, 400, 1100},
                                                                {u"emptyNothingPlanned"_s, 400, 700},
                                                                {u"emptyNoActivities"_s, 400, 700},
                                                                {u"emptyCompleted"_s, 400, 700},
                                                                {u"untimed"_s, 400, 400},
                                                                {u"calendar"_s, 400, 760},
                                                                {u"calendarAgenda"_s, 400, 760}};
    const QList<std::tuple<QString, int, int>> controlsScenes = {{u"desktopBar"_s, 1200, 390},
                                                                 {u"pillCard"_s, 1200, 640},
                                                                 {u"modeMenu"_s, 400, 300},
                                                                 {u"mobileControls"_s, 400, 240}};
    // Names are put together from a prefix and a mode, such as "desktop-timeline" at 1200 by 800
    // and "mobile-timeline" at 500 by 860.
    QList<std::tuple<QString, int, int>> shellScenes;
    for (const QString& mode :
         {u"timeline"_s, u"days"_s, u"year"_s, u"month"_s, u"list"_s, u"pill"_s, u"templates"_s})
      shellScenes.append({u"desktop-"_s + mode, 1200, 800});
    for (const QString& mode : {u"timeline"_s, u"days"_s, u"calendar"_s, u"list"_s, u"floating"_s, u"pill"_s})
      shellScenes.append({u"mobile-"_s + mode, 500, 860});
    const QList<std::tuple<QString, int, int>> templatesScenes = {{u"templatesDropdown"_s, 1200, 800},
                                                                  {u"templatesSheet"_s, 420, 760},
                                                                  {u"templatesPopover"_s, 1000, 700}};
    // Rows stay grouped by gallery, which keeps a full run to one load for each of the five files;
    // mixing them would reload the window at every change.
    for (const auto& [gallery, list] : {std::pair(QStringLiteral(ACTIVITIES_GALLERY_QML), scenes),
                                        std::pair(QStringLiteral(COMPACT_GALLERY_QML), compactScenes),
                                        std::pair(QStringLiteral(CONTROLS_GALLERY_QML), controlsScenes),
                                        std::pair(QStringLiteral(TEMPLATES_GALLERY_QML), templatesScenes),
                                        std::pair(QStringLiteral(SHELLS_GALLERY_QML), shellScenes)}) {
      for (const auto& [scene, width, height] : list) {
        for (const auto& [name, mode] : {std::pair(u"light"_s, ThemeController::Mode::Light),
                                         std::pair(u"dark"_s, ThemeController::Mode::Dark)}) {
          // The dark row of "year" at width 700 is named "year-700-dark".
          QTest::addRow("%s-%d-%s", qPrintable(scene), width, qPrintable(name))
              << gallery << scene << width << height << mode;
        }
      }
    }
  }

  void renders() {
    QFETCH(QString, gallery);
    QFETCH(QString, scene);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(ThemeController::Mode, mode);
    // The path is remembered only after a successful load. When loading fails, QVERIFY2 leaves the
    // function first, and the next row of that gallery tries again.
    if (shown_ != gallery) {
      window_.close();
      const QString failure = window_.show(gallery);
      QVERIFY2(failure.isEmpty(), qPrintable(failure));
      shown_ = gallery;
    }
    QQuickView& view = window_.view();
    window_.setTheme(mode, ThemeController::Variant::Gray);
    view.resize(width, height);
    // The root item gets the size directly too, so the layout doesn't depend on when or whether
    // the view passes its own resize on.
    view.rootObject()->setSize(QSizeF(width, height));
    view.rootObject()->setProperty("scene", scene);
    // The background counts land and the bars grow.
    QTRY_VERIFY_WITH_TIMEOUT(test::backgroundCountsLanded(*view.rootObject()), 20000);
    // Stillness is checked only after the counts have landed, since a view still waiting for them
    // could look finished too early.
    QVERIFY(test::waitUntilStill(view, 1200));
    // Scenes that show a hover state name where the pointer rests.
    const QPointF hover = view.rootObject()->property("hoverPoint").toPointF();
    // A scene without this property yields a null point and skips the hover, so (0, 0) can't serve
    // as a hover position.
    if (!hover.isNull()) {
      QTest::mouseMove(&view, hover.toPoint());
      QVERIFY(test::waitUntilStill(view, 400));
    }
    const QImage image = view.grabWindow();
    QVERIFY(!image.isNull());
    // Saving comes before the brightness check, so a row that fails there still leaves its
    // picture, for example "statistics-400-light".
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR),
                                 scene + u'-' + QString::number(width) + u'-' +
                                     (mode == ThemeController::Mode::Light ? u"light"_s : u"dark"_s)));
    // A modal sheet dims the page behind it.
    if (view.rootObject()->property("dimmed").toBool())
      return;
    // One pixel near the top left corner stands for the page background. Lightness runs from 0 to
    // 1, and the gap between the limits makes a middling 0.5 fail in either theme.
    const double page = image.pixelColor(QPoint(3, 3)).lightnessF();
    QVERIFY2(mode == ThemeController::Mode::Light ? page > 0.8 : page < 0.3,
             qPrintable(QString::number(page)));
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
  // Empty at the start, so the first row always loads its gallery.
  QString shown_;
};

// This main creates a GUI application object, which QQuickView needs.
QTEST_MAIN(TestActivitiesGallery)
#include "tst_activities_gallery.moc"
