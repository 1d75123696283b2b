/*
 * Walks a themed window through the settings frames and saves a picture at each stop, measuring on
 * the way whether marked segments are readable. show() has the QML root build a frame over the
 * harness and waits until it stops moving; shoot() then grabs the window, and the checks read
 * properties from the live items. The test methods share one harness and one window, so a method
 * that changes the stored language has to put it back.
 */
#include "settings_harness.h"
#include "shared/theme/theme_controller.h"
#include "support/still_window.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QTest>

#include <cmath>

// A statically linked QML module has to be referenced somewhere, or the linker may leave its types
// out.
Q_IMPORT_QML_PLUGIN(Quelta_SettingsPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Relative luminance and contrast ratio of two opaque colours, as the accessibility guidelines define them.
double luminance(const QColor& c) {
  // Undoes the sRGB curve of a channel between 0 and 1: a straight line near black and a power
  // curve above it.
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the colours doesn't matter. Equal colours give 1, and black on white gives 1.05 /
// 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends a translucent colour onto an opaque one: white at alpha 0.25 over black gives 0.25 in
// each channel. The result is opaque, as contrast() needs.
QColor over(const QColor& top, const QColor& bottom) {
  const double a = top.alphaF();
  return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                          float(top.greenF() * a + bottom.greenF() * (1 - a)),
                          float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

void collectMarkedSegments(QQuickItem* item, QList<QQuickItem*>& found) {
  // isVisible() also takes hidden ancestors into account, and an item without a "marked" property
  // reads as false.
  if (item->isVisible() && item->objectName().startsWith(u"segment"_s) && item->property("marked").toBool())
    found.append(item);
  for (QQuickItem* child : item->childItems())
    collectMarkedSegments(child, found);
}

}  // namespace

// Pictures of every destination of the settings dialog and of the list frame, in the light, dark-gray and
// black themes, left in the build folder for a person to look at.
class TestSettingsGallery : public QObject {
  Q_OBJECT

  void show(const QString& frame, int destination) {
    QVariant item;
    // QML functions take and return QVariant when called by name, so the arguments are wrapped to
    // match that signature.
    QMetaObject::invokeMethod(window_.view().rootObject(), "show", Q_RETURN_ARG(QVariant, item),
                              Q_ARG(QVariant, frame), Q_ARG(QVariant, destination),
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(&harness_)));
    QVERIFY(test::waitUntilStill(window_.view(), 500));
  }

  // The label of every marked segment on screen reads clearly on the segment's tint; gives how many
  // were checked.
  int checkMarkedSegmentsReadable() {
    QList<QQuickItem*> marked;
    collectMarkedSegments(window_.view().contentItem(), marked);
    for (QQuickItem* segment : marked) {
      const QColor fill = segment->property("color").value<QColor>();
      // The tint may be translucent, so it is blended over the colour of the item two levels up.
      // This relies on the segment's nesting and on the label being its first child.
      const QColor under = segment->parentItem()->parentItem()->property("color").value<QColor>();
      QQuickItem* label = segment->childItems().value(0);
      // Returns -1 for a failed check, to keep it apart from 0, which means no marked segment was
      // found.
      if (!label)
        return -1;
      const QColor text = label->property("color").value<QColor>();
      const double ratio = contrast(text, over(fill, under));
      // 4.5 to 1 is the accessibility guidelines' minimum for normal-sized text.
      if (ratio < 4.5) {
        qWarning() << label->property("text").toString() << text << "on" << over(fill, under) << ratio;
        return -1;
      }
    }
    return int(marked.size());
  }

  void shoot(const QString& name) {
    const QImage image = window_.view().grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR), name));
  }

 private Q_SLOTS:
  void initTestCase() {
    harness_.store(u"en"_s, {});
    // An empty string means the window loaded; otherwise it holds the reason, which is printed on
    // failure.
    const QString failure = window_.show(QStringLiteral(SETTINGS_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  void renders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ThemeController::Mode>("mode");
    QTest::addColumn<ThemeController::Variant>("variant");
    QTest::newRow("light") << u"light"_s << ThemeController::Mode::Light << ThemeController::Variant::Black;
    QTest::newRow("dark-gray") << u"dark-gray"_s << ThemeController::Mode::Dark
                               << ThemeController::Variant::Gray;
    QTest::newRow("black") << u"black"_s << ThemeController::Mode::Dark << ThemeController::Variant::Black;
  }
  void renders() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    QFETCH(ThemeController::Variant, variant);
    window_.setTheme(mode, variant);
    window_.view().rootObject()->setWidth(1280);
    QTest::qWait(100);
    const QStringList destinations{u"account"_s, u"appearance"_s, u"language"_s, u"views"_s, u"data"_s};
    for (int destination = 0; destination < destinations.size(); ++destination) {
      // The index picks the file name and is also passed to the QML, so the list above has to keep
      // the dialog's order.
      show(u"dialog"_s, destination);
      shoot(u"dialog-"_s + destinations[destination] + u'-' + name);
      const int segments = checkMarkedSegmentsReadable();
      // These two pages have to show a marked segment; otherwise a changed object name would leave
      // the check passing with nothing measured.
      if (destinations[destination] == u"language"_s || destinations[destination] == u"views"_s)
        QVERIFY2(segments > 0, qPrintable(destinations[destination]));
      else
        QVERIFY(segments >= 0);
    }
    // The list frame is taken at a narrow width, and the wait lets the layout settle first.
    window_.view().rootObject()->setWidth(400);
    QTest::qWait(100);
    show(u"list"_s, -1);
    shoot(u"list-"_s + name);
    // The numbers index the same destinations list: 1 is appearance, 4 data and, below, 2
    // language.
    show(u"list"_s, 1);
    shoot(u"list-appearance-"_s + name);
    show(u"list"_s, 4);
    shoot(u"list-data-"_s + name);
    // The language choice with its flags, as a sheet.
    show(u"list"_s, 2);
    QVariant opened;
    QMetaObject::invokeMethod(window_.view().rootObject(), "openChoice", Q_RETURN_ARG(QVariant, opened),
                              Q_ARG(QVariant, u"languageRow"_s));
    QVERIFY(opened.toBool());
    QVERIFY(test::waitUntilStill(window_.view(), 400));
    shoot(u"list-language-sheet-"_s + name);
    // Closes the sheet so that the next theme does not start with it open.
    QTest::keyClick(&window_.view(), Qt::Key_Escape);
    QTest::qWait(200);
  }

  // Russian titles are longer than the label column: on the desktop dialog they take the room the pill
  // leaves, wrapping rather than being cut.
  void rendersRussian() {
    harness_.store(u"ru"_s, {});
    window_.setTheme(ThemeController::Mode::Light, ThemeController::Variant::Black);
    window_.view().rootObject()->setWidth(1280);
    QTest::qWait(100);
    show(u"dialog"_s, 4);
    shoot(u"dialog-data-ru"_s);
    for (const QString& row : {u"backupRow"_s, u"resetRow"_s}) {
      const auto* tile = window_.view().rootObject()->findChild<QQuickItem*>(row);
      QVERIFY2(tile, qPrintable(row));
      const QString title = tile->property("title").toString();
      bool seen = false;
      // The title's text item is found by its content, as a visible item showing the tile's title.
      // Without the seen flag, a title that isn't shown at all would pass the truncation check.
      for (const QQuickItem* text : tile->findChildren<QQuickItem*>()) {
        if (text->isVisible() && text->property("text").toString() == title) {
          seen = true;
          QVERIFY2(!text->property("truncated").toBool(), qPrintable(title));
        }
      }
      QVERIFY2(seen, qPrintable(row));
    }
    harness_.store(u"en"_s, {});
  }

  void cleanupTestCase() { window_.close(); }

 private:
  // Declared before the window and so destroyed after it, because the screens in the window use
  // the harness's bloc.
  test::SettingsHarness harness_;
  test::ThemedWindow window_;
};

QTEST_MAIN(TestSettingsGallery)
#include "moc_settings_harness.cpp"
#include "tst_settings_gallery.moc"
