#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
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
  std::unique_ptr<ThemeController> theme_;
  std::unique_ptr<QQuickView> view_;
};

void TestWidgetGallery::initTestCase() {
  const QString failure = test::showThemed(QStringLiteral(GALLERY_QML), theme_, view_);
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
  theme_->setDarkVariant(ThemeController::Variant::Black);
  theme_->setTheme(mode);
  QTest::qWait(700);  // the plates slide in over 400 ms

  const QImage image = view_->grabWindow();
  QVERIFY(!image.isNull());
  const QString dir = QStringLiteral(SCREENSHOT_DIR);
  QDir().mkpath(dir);
  QVERIFY(image.save(dir + u"/widgets-"_s + name + u".png"_s));
  QCOMPARE(image.pixelColor(image.width() - 2, 2), background);

  // The check glyph leaves pixels of the success colour inside its box.
  auto* icon = view_->rootObject()->findChild<QQuickItem*>(u"checkIcon"_s);
  QVERIFY(icon);
  const QRectF box = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height()));
  const QColor success = theme_->colors().success;
  int inked = 0;
  for (int y = int(box.top()); y < int(box.bottom()); ++y)
    for (int x = int(box.left()); x < int(box.right()); ++x)
      if (image.pixelColor(x, y) == success)
        ++inked;
  QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
}

void TestWidgetGallery::controlsTakeTheTheme_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<ThemeController::Mode>("mode");
  QTest::newRow("light") << u"light"_s << ThemeController::Mode::Light;
  QTest::newRow("dark") << u"dark"_s << ThemeController::Mode::Dark;
}

// The styled controls draw with the theme's component styles, never the toolkit's stock grey.
void TestWidgetGallery::controlsTakeTheTheme() {
  QFETCH(QString, name);
  QFETCH(ThemeController::Mode, mode);
  theme_->setDarkVariant(ThemeController::Variant::Gray);
  theme_->setTheme(mode);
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
  QVERIFY(image.save(QStringLiteral(SCREENSHOT_DIR) + u"/controls-"_s + name + u".png"_s));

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
  const AppTheme& theme = theme_->theme();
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
  view_.reset();
  ThemeController::setInstance(nullptr);
  theme_.reset();
}

QTEST_MAIN(TestWidgetGallery)
#include "tst_widget_gallery.moc"
