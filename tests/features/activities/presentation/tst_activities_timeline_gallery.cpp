#include "shared/theme/theme_controller.h"
#include "shared/widgets/scene_items.h"
#include "support/themed_view.h"
#include "timeline/timeline_fixture.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Quelta_NavigationPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Pictures of the desktop timeline in the light and dark themes, left in the build folder to look at.

class TestActivitiesTimelineGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    qmlRegisterType<test::TimelineFixture>("Quelta.ActivitiesTest", 1, 0, "TimelineFixture");
  }

  void renders_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<ThemeController::Mode>("mode");
    // "hover-*": the pointer rests on a wide block (its inside grips) or a narrow one (its outer grips).
    for (const QString& scene : {u"week"_s, u"drag"_s, u"hover-inside"_s, u"hover-outside"_s}) {
      QTest::addRow("%s-light", qPrintable(scene)) << scene << ThemeController::Mode::Light;
      QTest::addRow("%s-dark", qPrintable(scene)) << scene << ThemeController::Mode::Dark;
    }
  }

  void renders() {
    QFETCH(QString, scene);
    QFETCH(ThemeController::Mode, mode);
    test::ThemedWindow window;
    const QString failure = window.show(QStringLiteral(TIMELINE_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    window.setTheme(mode, ThemeController::Variant::Gray);
    QQuickView& view = window.view();
    view.rootObject()->setProperty("scene", scene);
    view.resize(1400, 420);
    QTest::qWait(900);
    QPointF grip;
    if (scene.startsWith(u"hover"_s)) {
      const bool inside = scene == u"hover-inside"_s;
      const QString key = inside ? u"tl-block-plan_0"_s : u"tl-block-late_0"_s;
      const QQuickItem* block = sceneItemNamed(view.rootObject(), key);
      QVERIFY(block);
      // The middle of a grip: the wide block's first 10 px (its title runs under the right grip, which
      // then shows no look), or the 10 px after a narrow block.
      grip = block->mapToScene(QPointF(inside ? 5 : block->width() + 5, 19));
      // A move to where the pointer already is delivers nothing: start away from the block.
      QTest::mouseMove(&view, QPoint(2, 410));
      QTest::mouseMove(&view, block->mapToScene(QPointF(block->width() / 2, 19)).toPoint());
      QTest::qWait(300);
    }
    const QImage image = view.grabWindow();
    QVERIFY(!image.isNull());
    const bool light = mode == ThemeController::Mode::Light;
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR),
                                 u"timeline-"_s + scene + (light ? u"-light"_s : u"-dark"_s)));
    const double page = image.pixelColor(QPoint(3, 300)).lightnessF();
    QVERIFY2(light ? page > 0.8 : page < 0.3, qPrintable(QString::number(page)));
    if (!grip.isNull()) {
      // The grip is drawn: its bar, in the tertiary text colour, lies in its middle.
      const QColor bar = image.pixelColor((grip * image.devicePixelRatio()).toPoint());
      const QColor expected = window.theme().colors().textTertiary;
      const int off = std::abs(bar.red() - expected.red()) + std::abs(bar.green() - expected.green()) +
                      std::abs(bar.blue() - expected.blue());
      QVERIFY2(off < 60, qPrintable(bar.name() + u" against "_s + expected.name()));
    }
  }
};

QTEST_MAIN(TestActivitiesTimelineGallery)
#include "tst_activities_timeline_gallery.moc"
