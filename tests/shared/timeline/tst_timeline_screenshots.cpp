#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cstdlib>

Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Renders a week of the timeline's grid, axis, labels and now line in the light and dark themes into the
// build folder for a person to look at, and checks what a picture can show without one.
class TestTimelineScreenshots : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void week_data();
  void week();
  void scrollingMovesEveryLayerTogether_data();
  void scrollingMovesEveryLayerTogether();
  void cleanupTestCase();

 private:
  QImage grabAt(double h, double v);

  test::ThemedWindow window_;
  QObject* flick_ = nullptr;
};

void TestTimelineScreenshots::initTestCase() {
  const QString failure = window_.show(QStringLiteral(WEEK_QML));
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  auto* strip = window_.view().rootObject()->findChild<QQuickItem*>(u"strip"_s);
  QVERIFY(strip);
  flick_ = strip->property("flickable").value<QObject*>();
  QVERIFY(flick_);
}

QImage TestTimelineScreenshots::grabAt(double h, double v) {
  flick_->setProperty("contentX", flick_->property("originX").toDouble() + h);
  flick_->setProperty("contentY", v);
  QTest::qWait(50);
  return window_.view().grabWindow();
}

void TestTimelineScreenshots::week_data() {
  test::addLightAndDarkRows();
}

void TestTimelineScreenshots::week() {
  QFETCH(QString, name);
  QFETCH(ThemeController::Mode, mode);
  window_.setTheme(mode, ThemeController::Variant::Gray);
  const QString dir = QStringLiteral(SCREENSHOT_DIR);
  const int width = window_.view().width();
  const int height = window_.view().height();
  const double dayWidth = 1200;
  const double todayStart = 7 * dayWidth;  // the anchor day is today, seven days into the strip

  // Monday to Sunday, one viewport a day, stitched side by side.
  QImage week(7 * width, height, QImage::Format_ARGB32);
  {
    QPainter painter(&week);
    for (int i = 0; i < 7; ++i)
      painter.drawImage(i * width, 0, grabAt(todayStart + (i - 2) * dayWidth, 0));
  }
  QVERIFY(test::saveScreenshot(week, dir, u"timeline-week-"_s + name));

  // The anchor day up close, at rest and scrolled down under the pinned axis.
  const QImage today = grabAt(todayStart - 100, 0);
  QVERIFY(test::saveScreenshot(today, dir, u"timeline-today-"_s + name));
  const QImage pinned = grabAt(todayStart - 100, 90);
  QVERIFY(test::saveScreenshot(pinned, dir, u"timeline-pinned-"_s + name));

  const AppColors colors = window_.theme().colors();
  // The now line's dot at 10:20, its centre 6 px right of the line's left and 6 px below its top (y 64).
  const int nowX = int(100 + 10.0 * 50 + 20.0 / 60 * 50);
  QCOMPARE(today.pixelColor(nowX, 64 + 6).rgb(), colors.taskAccent.rgb());
  // The day boundary at x 100 is a solid line from the separator down; the band above it is background.
  const QColor line = today.pixelColor(100, 200);
  QVERIFY2(line != today.pixelColor(103, 200), "the day line stands out from the ground");
  QCOMPARE(today.pixelColor(25, 25).rgb(), colors.background.rgb());
  // Scrolled down, the pinned axis covers the top of the viewport with the background.
  QCOMPARE(pinned.pixelColor(25, 5).rgb(), colors.background.rgb());
}

void TestTimelineScreenshots::scrollingMovesEveryLayerTogether_data() {
  QTest::addColumn<double>("start");
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("steps");
  // Two days after the anchor day, where nothing but the axis, the labels and the lines shows.
  const double quiet = 9 * 1200.0;
  QTest::newRow("37 px steps across a day's end") << quiet + 900 << 37 << 12;
  QTest::newRow("1 px steps across a day's end") << quiet + 1195 << 1 << 10;
  QTest::newRow("jumps of nearly a day") << quiet - 1200 << 1157 << 3;
  QTest::newRow("back to the left across a day's start") << quiet + 1300 << -53 << 6;
}

// After a scroll by a whole number of pixels the picture is the one before it, shifted: the axis, its
// labels and the day and hour lines keep to the content whatever the scroll has been through.
void TestTimelineScreenshots::scrollingMovesEveryLayerTogether() {
  QFETCH(double, start);
  QFETCH(int, step);
  QFETCH(int, steps);
  window_.setTheme(ThemeController::Mode::Light, ThemeController::Variant::Gray);
  QImage before = grabAt(start, 0);
  const int width = before.width();
  const int shift = std::abs(step);
  QVERIFY(shift < width);
  for (int i = 1; i <= steps; ++i) {
    const QImage after = grabAt(start + i * step, 0);
    // Columns of `after` and where the same content stood in `before`.
    const int from = step > 0 ? 0 : shift;
    for (int x = from; x < from + width - shift; ++x) {
      for (int y = 0; y < after.height(); ++y) {
        if (after.pixel(x, y) != before.pixel(x + step, y))
          QFAIL(qPrintable(
              u"step %1: pixel %2,%3 differs from %4,%3 before the step"_s.arg(i).arg(x).arg(y).arg(x +
                                                                                                    step)));
      }
    }
    before = after;
  }
}

void TestTimelineScreenshots::cleanupTestCase() {
  window_.close();
}

QTEST_MAIN(TestTimelineScreenshots)
#include "tst_timeline_screenshots.moc"
