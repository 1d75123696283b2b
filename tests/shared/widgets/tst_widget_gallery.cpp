#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRawFont>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

// Renders every kit component in the light and black themes into the build folder, so a person can
// look at them, and checks what a picture can show without one.
class TestWidgetGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void iconFontsDrawTheirNamedGlyphs();
  void rendersInTheme_data();
  void rendersInTheme();
  void controlsTakeTheTheme_data();
  void controlsTakeTheTheme();
  void cleanupTestCase();

 private:
  test::ThemedWindow window_;
};

void TestWidgetGallery::initTestCase() {
  const QString failure = window_.show(QStringLiteral(GALLERY_QML));
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestWidgetGallery::iconFontsDrawTheirNamedGlyphs() {
  for (const QString& family : {u"Material Icons"_s, u"Material Icons Round"_s, u"Material Icons Outlined"_s,
                                u"Material Symbols Outlined"_s}) {
    QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    QCOMPARE(raw.familyName(), family);
    // check_circle in the fonts' own numbering, not the catalogue's stored id
    QVERIFY(raw.supportsCharacter(QChar(0xE86C)));
  }
}

void TestWidgetGallery::rendersInTheme_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<ThemeController::Mode>("mode");
  QTest::addColumn<QColor>("background");
  QTest::newRow("light") << u"light"_s << ThemeController::Mode::Light << QColor(Qt::white);
  QTest::newRow("black") << u"black"_s << ThemeController::Mode::Dark << QColor(Qt::black);
}

void TestWidgetGallery::rendersInTheme() {
  QFETCH(QString, name);
  QFETCH(ThemeController::Mode, mode);
  QFETCH(QColor, background);
  window_.setTheme(mode, ThemeController::Variant::Black);
  QTest::qWait(700);  // the plates slide in over 400 ms

  const QImage image = window_.view().grabWindow();
  QVERIFY(!image.isNull());
  QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), u"widgets-"_s + name));
  QCOMPARE(image.pixelColor(image.width() - 2, 2), background);

  // The check glyph leaves pixels of the success colour inside its box.
  auto* icon = window_.view().rootObject()->findChild<QQuickItem*>(u"checkIcon"_s);
  QVERIFY(icon);
  const QRectF box = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
  const QColor success = window_.theme().colors().success;
  int inked = 0;
  for (int y = int(box.top()); y < int(box.bottom()); ++y)
    for (int x = int(box.left()); x < int(box.right()); ++x)
      if (image.pixelColor(x, y) == success)
        ++inked;
  QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
}

void TestWidgetGallery::controlsTakeTheTheme_data() {
  test::addLightAndDarkRows();
}

// The styled controls draw with the theme's component styles, never the toolkit's stock grey.
void TestWidgetGallery::controlsTakeTheTheme() {
  QFETCH(QString, name);
  QFETCH(ThemeController::Mode, mode);
  window_.setTheme(mode, ThemeController::Variant::Gray);
  QQuickView view;
  view.engine()->addImportPath(u"qrc:/qt/qml"_s);
  view.setSource(QUrl::fromLocalFile(QStringLiteral(CONTROLS_GALLERY_QML)));
  QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
  view.show();
  view.requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(&view));
  QTest::qWait(400);  // the dialog and the menu fade in

  const QImage image = view.grabWindow();
  QVERIFY(!image.isNull());
  QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), u"controls-"_s + name));

  // A pixel a few pixels in from the left edge of an item ("outer/inner" by object names), halfway down.
  const auto inside = [&](const QString& path, double dx) {
    QObject* item = view.rootObject();
    for (const QString& objectName : path.split(u'/')) {
      item = item ? item->findChild<QObject*>(objectName) : nullptr;
    }
    auto* quickItem = qobject_cast<QQuickItem*>(item);
    if (!quickItem) {
      return QColor();
    }
    const QPointF at = quickItem->mapToScene(QPointF(dx, quickItem->height() / 2));
    return image.pixelColor(int(at.x()), int(at.y()));
  };
  const AppTheme& theme = window_.theme().theme();
  QCOMPARE(inside(u"filledButton"_s, 6), theme.filledButton.background);
  QCOMPARE(inside(u"outlinedButton"_s, 6), theme.colors.background);
  QCOMPARE(inside(u"textButton"_s, 6), theme.colors.background);
  QCOMPARE(inside(u"switchOn/track"_s, 8), theme.switchControl.background);
  QCOMPARE(inside(u"inputFrame"_s, 6), theme.input.background);
  QCOMPARE(inside(u"dialogSurface"_s, 10), theme.dialog.background);
  QCOMPARE(inside(u"menuSurface"_s, 3), theme.popupMenu.background);
  QCOMPARE(inside(u"snackSurface"_s, 8), theme.snackBar.background);
}

void TestWidgetGallery::cleanupTestCase() {
  window_.close();
}

QTEST_MAIN(TestWidgetGallery)
#include "tst_widget_gallery.moc"
