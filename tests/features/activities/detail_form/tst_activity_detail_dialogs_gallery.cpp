#include "features/activities/detail_form/activity_detail_dialogs.h"
#include "shared/theme/theme_controller.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (item->objectName() == name)
    return item;
  const QList<QQuickItem*> children = item->childItems();
  for (QQuickItem* child : children) {
    if (QQuickItem* found = findItem(child, name))
      return found;
  }
  return nullptr;
}

}  // namespace

// Draws each dialog of the activity detail form in the light and dark themes into the build folder for a
// person to look at, and answers it through the awaitable calls the form's state holder is given.
class TestActivityDetailDialogsGallery : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    const QString failure = window_.show(QStringLiteral(DIALOGS_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  void dialogs_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ThemeController::Mode>("mode");
    QTest::addColumn<QString>("language");
    for (const auto& [theme, mode] : {std::pair(u"light"_s, ThemeController::Mode::Light),
                                      std::pair(u"dark"_s, ThemeController::Mode::Dark)}) {
      for (const QString& language : {u"en"_s, u"ru"_s}) {
        const QString name = theme + u'-' + language;
        QTest::newRow(qPrintable(name)) << name << mode << language;
      }
    }
  }

  void dialogs() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    QFETCH(QString, language);
    window_.setTheme(mode, ThemeController::Variant::Gray);
    window_.view().engine()->setUiLanguage(language == u"ru" ? u"ru_RU"_s : u"en_US"_s);
    QQuickItem* root = window_.view().rootObject();
    ActivityDetailDialogs dialogs(root);
    QObject* shown = nullptr;
    connect(&dialogs, &ActivityDetailDialogs::dialogOpened, this, [&](QObject* dialog) { shown = dialog; });

    // Each dialog: drawn, then answered by a click on one of its buttons.
    auto click = [&](const QString& button) {
      QTRY_VERIFY(shown && shown->property("opened").toBool());
      QTest::qWait(300);
      const QImage image = window_.view().grabWindow();
      QVERIFY(!image.isNull());
      QQuickItem* face = shown->property("bodyItem").value<QQuickItem*>();
      QVERIFY(face);
      QQuickItem* target = findItem(face, button);
      QVERIFY2(target, qPrintable(button));
      // The dialog sits inside the window, wholly, over the dimmed page.
      const QRectF area = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
      QVERIFY(QRectF(0, 0, 720, 480).contains(area));
      const QColor dimmed = image.pixelColor(5, 5);
      QVERIFY(dimmed.lightnessF() < 0.5);
      QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR),
                                   u"activity-dialog-"_s + currentShot_ + u'-' + name));
      const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
      QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, centre.toPoint());
    };

    currentShot_ = u"series-edit"_s;
    auto edit = dialogs.showSeriesEditDialog();
    click(u"thisAndFutureButton"_s);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(QCoro::waitFor(std::move(edit)), ActivitySeriesEditChoice::thisAndFuture);

    shown = nullptr;
    currentShot_ = u"delete-recurring"_s;
    auto recurring = dialogs.showDeleteRecurringActivityDialog();
    click(u"thisOnlyButton"_s);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(QCoro::waitFor(std::move(recurring)), ActivityRecurringDeleteChoice::thisOnly);

    shown = nullptr;
    currentShot_ = u"delete-simple"_s;
    auto simple = dialogs.showDeleteSimpleActivityDialog();
    click(u"deleteButton"_s);
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(QCoro::waitFor(std::move(simple)), std::optional(true));

    // Escape answers none.
    shown = nullptr;
    currentShot_ = u"delete-simple-escape"_s;
    auto dismissed = dialogs.showDeleteSimpleActivityDialog();
    QTRY_VERIFY(shown && shown->property("opened").toBool());
    QTest::keyClick(&window_.view(), Qt::Key_Escape);
    QCOMPARE(QCoro::waitFor(std::move(dismissed)), std::nullopt);
    QTest::qWait(300);
  }

  // Without a window to show on, the calls answer none instead of waiting forever.
  void noContextAnswersNone() {
    ActivityDetailDialogs dialogs(nullptr);
    QCOMPARE(QCoro::waitFor(dialogs.showSeriesEditDialog()), std::nullopt);
    QCOMPARE(QCoro::waitFor(dialogs.showDeleteSimpleActivityDialog()), std::nullopt);
  }

  void cleanupTestCase() { window_.close(); }

 private:
  test::ThemedWindow window_;
  QString currentShot_;
};

QTEST_MAIN(TestActivityDetailDialogsGallery)
#include "tst_activity_detail_dialogs_gallery.moc"
