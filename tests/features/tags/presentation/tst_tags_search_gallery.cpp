/*
 * Puts one QML window through 18 scenes in two themes, saves a screenshot of each and checks that
 * the page colour suits the theme. The window and the harness are created once and shared by all
 * rows, so renders() sets the harness data, theme, size and scene afresh before it draws. It then
 * waits for the background counts, for a still picture and, in the calendar scene, for the dots of
 * the year; a grab taken earlier could catch a half-drawn page. The colour check reads a single
 * pixel.
 */
#include "shared/theme/theme_controller.h"
#include "support/still_window.h"
#include "support/themed_view.h"
#include "tags_harness.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// Statically linked QML plugins have to be named in code, or the linker may drop them and their
// imports fail at run time.
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeEditorPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_KnowledgeBasePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TagsPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_SearchPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Renders the tag grid, the editor as panel and sheet, the tag detail page and the search overlay with
// results and empty, in the light and dark themes, into the build folder for a person to look at.
class TestTagsSearchGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    harness_ = new test::TagsHarness(this);
    // Registered before the window loads its QML, because an import of QueltaTest 1.0 cannot
    // resolve earlier.
    qmlRegisterSingletonInstance("QueltaTest", 1, 0, "Harness", harness_);
    const QString failure = window_.show(QStringLiteral(GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Makes the root item follow the view, so the resize in renders() sets the layout width.
    window_.view().setResizeMode(QQuickView::SizeRootObjectToView);
  }

  void renders_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<ThemeController::Mode>("mode");
    const QList<std::tuple<QString, QSize, bool>> scenes{{u"grid"_s, {1000, 700}, false},
                                                         {u"gridCompact"_s, {400, 760}, false},
                                                         {u"gridEmpty"_s, {400, 760}, true},
                                                         {u"editorPanel"_s, {1000, 700}, false},
                                                         {u"editorSheet"_s, {400, 760}, false},
                                                         {u"detail"_s, {1000, 900}, false},
                                                         {u"detailPages"_s, {1000, 900}, false},
                                                         {u"detailPagesCompact"_s, {400, 760}, false},
                                                         {u"detailGraph"_s, {1000, 900}, false},
                                                         {u"detailFavorites"_s, {1000, 700}, false},
                                                         {u"detailFavoritesCompact"_s, {400, 760}, false},
                                                         {u"search"_s, {1000, 700}, false},
                                                         {u"searchTyped"_s, {400, 760}, false},
                                                         {u"searchNone"_s, {1000, 700}, false},
                                                         {u"detailList"_s, {1300, 1000}, false},
                                                         {u"detailTimeline"_s, {1300, 1000}, false},
                                                         {u"detailDays"_s, {1300, 1000}, false},
                                                         {u"detailCalendar"_s, {1300, 1000}, false}};
    // Two rows per scene, 36 in all; "grid" becomes "grid-light" and "grid-dark", the same names
    // the screenshots carry after their "tags-" prefix.
    for (const auto& [scene, size, empty] : scenes) {
      QTest::newRow(qPrintable(scene + u"-light"_s))
          << scene << size << empty << ThemeController::Mode::Light;
      QTest::newRow(qPrintable(scene + u"-dark"_s)) << scene << size << empty << ThemeController::Mode::Dark;
    }
  }

  void renders() {
    QFETCH(QString, scene);
    QFETCH(QSize, size);
    QFETCH(bool, empty);
    QFETCH(ThemeController::Mode, mode);
    harness_->reset(empty);
    window_.setTheme(mode, ThemeController::Variant::Gray);
    window_.view().resize(size);
    QQuickItem* root = window_.view().rootObject();
    // The light and dark rows of a scene ask for the same name in turn. Passing an empty name
    // first means the argument changes between them.
    QMetaObject::invokeMethod(root, "show", Q_ARG(QVariant, QVariant(QString())));
    QTest::qWait(50);
    // Three scenes share the "grid" page: gridEmpty, for example, shows "grid" and differs by its
    // 400x760 size and the harness reset with empty set to true.
    const QString name = scene == u"gridCompact"_s || scene == u"gridEmpty"_s ? u"grid"_s : scene;
    QMetaObject::invokeMethod(root, "show", Q_ARG(QVariant, QVariant(name == u"grid"_s ? u"grid"_s : scene)));
    // The activity views count and lay out their days on workers first.
    QTRY_VERIFY_WITH_TIMEOUT(test::backgroundCountsLanded(*root), 20000);
    QVERIFY(test::waitUntilStill(window_.view(), scene.startsWith(u"detail"_s) ? 1500 : 600));
    if (scene == u"detailCalendar"_s) {
      // The year's dots come from a background count; a loaded machine can be slower than the wait above.
      QQuickItem* calendar = nullptr;
      // The assignment sits inside the retried condition, so the lookup repeats until the item
      // exists.
      QTRY_VERIFY((calendar = root->findChild<QQuickItem*>(u"desktopCalendarMode"_s)) != nullptr);
      const auto* counts = calendar->property("counts").value<QObject*>();
      QVERIFY(counts);
      // Both numbers are read again on every try, so a count that starts during the wait is waited
      // for too.
      QTRY_VERIFY_WITH_TIMEOUT(
          counts->property("appliedGeneration").toInt() == counts->property("generation").toInt(), 10000);
      QTest::qWait(50);
    }
    const QImage image = window_.view().grabWindow();
    QVERIFY(!image.isNull());
    const QString file = scene + (mode == ThemeController::Mode::Light ? u"-light"_s : u"-dark"_s);
    // Saved before the colour check, so a row that fails there still leaves its picture.
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), u"tags-"_s + file));
    // Samples two pixels in from the left edge at half height. Lightness runs from 0 to 1, and a
    // value from 0.3 to 0.4 fails in either theme.
    const double corner = image.pixelColor(QPoint(2, image.height() / 2)).lightnessF();
    // The page follows the theme (under a barrier the light page is still lighter than the dark one).
    QVERIFY2(mode == ThemeController::Mode::Light ? corner > 0.4 : corner < 0.3,
             qPrintable(QString::number(corner)));
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
  // Owned through its QObject parent, so it is deleted after the window_ member, whose QML may
  // still refer to it.
  test::TagsHarness* harness_ = nullptr;
};

QTEST_MAIN(TestTagsSearchGallery)
#include "moc_tags_harness.cpp"
#include "tst_tags_search_gallery.moc"
