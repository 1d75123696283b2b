/*
 * Drives the form's dialogs, fields and whole page in real windows, saves a picture of each and
 * checks the answers the awaitable calls give back. A QML page is loaded into a window once, and
 * each data row then changes its theme, language or width, sets properties on the root object and
 * finds controls by object name. The slots run in the order they are declared and share the
 * windows: the vanished-context case uses the one the fields case opened. Models and fixtures
 * belong to C++ and must outlive the QML that reads them.
 */
#include "features/activities/detail_form/activity_date_time_pickers.h"
#include "features/activities/detail_form/activity_detail_dialogs.h"
#include "form_fixture.h"
#include "host_fixture.h"
#include "shared/theme/theme_controller.h"
#include "support/still_window.h"
#include "support/themed_view.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// Statically linked QML modules register only when their plugin is imported here; without these
// lines the gallery pages could not resolve the types they import.
Q_IMPORT_QML_PLUGIN(Quelta_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TextInputPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivityDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quelta_TimelinePlugin)
Q_IMPORT_QML_PLUGIN(Quelta_ActivitiesPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

// Searches depth first along the visual children and starts with the item itself, so the first
// match in paint-tree order wins when several items share a name. Returns null when nothing
// matches, which callers check before they click.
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
  // show() hands back an error text, empty on success, so a page that fails to load stops the run
  // here with its reason instead of failing later on a missing item.
  void initTestCase() {
    const QString failure = window_.show(QStringLiteral(DIALOGS_GALLERY_QML));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  // Two themes by two languages give four rows. The row name, such as "dark-ru", also ends the
  // screenshot's file name, so it must stay unique.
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

  // Each round has the same order: name the shot, start the call, click, then wait for the result.
  // A QCoro task runs as soon as it is called, up to its first suspension, so the dialog is
  // already on its way when the click helper starts to look for it.
  void dialogs() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    QFETCH(QString, language);
    window_.setTheme(mode, ThemeController::Variant::Gray);
    // The window is kept between rows, so language and theme are set again for each row, before
    // its dialogs are created.
    window_.view().engine()->setUiLanguage(language == u"ru" ? u"ru_RU"_s : u"en_US"_s);
    QQuickItem* root = window_.view().rootObject();
    ActivityDetailDialogs dialogs(root);
    // Holds the dialog last announced by dialogOpened. It is set back to null before each further
    // dialog, otherwise the click helper could act on the one that has just been answered.
    QObject* shown = nullptr;
    connect(&dialogs, &ActivityDetailDialogs::dialogOpened, this, [&](QObject* dialog) { shown = dialog; });

    // Each dialog: drawn, then answered by a click on one of its buttons.
    auto click = [&](const QString& button) {
      // Keeps the event loop running until the dialog has been announced and reports itself
      // opened; a plain check would come too early.
      QTRY_VERIFY(shown && shown->property("opened").toBool());
      // The picture, the geometry check and the click all need the final layout, so nothing may
      // still be moving.
      QVERIFY(test::waitUntilStill(window_.view(), 300));
      const QImage image = window_.view().grabWindow();
      QVERIFY(!image.isNull());
      // The button is looked up below the dialog's own body, not from the page's root, so a
      // control of the same name on the page cannot be taken for it.
      QQuickItem* face = shown->property("bodyItem").value<QQuickItem*>();
      QVERIFY(face);
      QQuickItem* target = findItem(face, button);
      QVERIFY2(target, qPrintable(button));
      // The dialog sits inside the window, wholly, over the dimmed page.
      const QRectF area = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
      // Compares in scene coordinates against the 720 by 480 window: a body 320 wide at x 200 ends
      // at 520 and fits, one at x 450 would end at 770 and fail.
      QVERIFY(QRectF(0, 0, 720, 480).contains(area));
      // A pixel near the top left corner shows the page beside the dialog, which has to be dark
      // while the dialog is up.
      const QColor dimmed = image.pixelColor(5, 5);
      QVERIFY(dimmed.lightnessF() < 0.5);
      QVERIFY(test::saveScreenshot(image, QStringLiteral(SCREENSHOT_DIR),
                                   u"activity-dialog-"_s + currentShot_ + u'-' + name));
      // The centre is worked out in the button's own coordinates and mapped to the scene, because
      // the click is given in window coordinates.
      const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
      QTest::mouseClick(&window_.view(), Qt::LeftButton, {}, centre.toPoint());
    };

    // Set before the click, which builds the file name from it:
    // "activity-dialog-series-edit-light-en" for the first row.
    currentShot_ = u"series-edit"_s;
    auto edit = dialogs.showSeriesEditDialog();
    click(u"thisAndFutureButton"_s);
    // A failed check inside the lambda returns from the lambda only. Without this exit the wait
    // below would hang on a dialog that nobody has answered.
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
    // The result has three values: true for a confirmed deletion, false for a refusal, and none
    // for a dialog that was dismissed.
    QCOMPARE(QCoro::waitFor(std::move(simple)), std::optional(true));

    // Escape answers none.
    shown = nullptr;
    currentShot_ = u"delete-simple-escape"_s;
    auto dismissed = dialogs.showDeleteSimpleActivityDialog();
    // The key is sent only once the dialog is open, so that it reaches the dialog and not the
    // page.
    QTRY_VERIFY(shown && shown->property("opened").toBool());
    QTest::keyClick(&window_.view(), Qt::Key_Escape);
    QCOMPARE(QCoro::waitFor(std::move(dismissed)), std::nullopt);
    // Lets the dialog finish closing, so the next row starts from a page at rest.
    QVERIFY(test::waitUntilStill(window_.view(), 300));
  }

  // Without a window to show on, the calls answer none instead of waiting forever.
  void noContextAnswersNone() {
    ActivityDetailDialogs dialogs(nullptr);
    QCOMPARE(QCoro::waitFor(dialogs.showSeriesEditDialog()), std::nullopt);
    QCOMPARE(QCoro::waitFor(dialogs.showDeleteSimpleActivityDialog()), std::nullopt);
  }

  // Each field and each of its sheets or menus, narrow and wide, light and dark, with English texts.
  void fields_data() {
    // The widths lie on either side of the 1000 limit the tests use to tell wide from narrow: 500
    // gives "light-narrow", 1200 gives "light-wide". The whole-form case uses the same rows.
    QTest::addColumn<QString>("name");
    QTest::addColumn<ThemeController::Mode>("mode");
    QTest::addColumn<int>("width");
    for (const auto& [theme, mode] : {std::pair(u"light"_s, ThemeController::Mode::Light),
                                      std::pair(u"dark"_s, ThemeController::Mode::Dark)}) {
      for (const int width : {500, 1200}) {
        const QString name = theme + (width > 1000 ? u"-wide"_s : u"-narrow"_s);
        QTest::newRow(qPrintable(name)) << name << mode << width;
      }
    }
  }

  void fields() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    QFETCH(int, width);
    window_.close();
    // Only the first row loads the page; later rows and the vanished-context case reuse the
    // window.
    if (!fieldsWindow_) {
      fieldsWindow_ = std::make_unique<test::ThemedWindow>();
      const QString failure = fieldsWindow_->show(QStringLiteral(FIELDS_GALLERY_QML));
      QVERIFY2(failure.isEmpty(), qPrintable(failure));
      // Makes the root follow the view's size; otherwise the resize below would leave the page at
      // its old width.
      fieldsWindow_->view().setResizeMode(QQuickView::SizeRootObjectToView);
    }
    QQuickView& view = fieldsWindow_->view();
    view.engine()->setUiLanguage(u"en_US"_s);
    fieldsWindow_->setTheme(mode, ThemeController::Variant::Gray);
    view.resize(width, width > 1000 ? 860 : 980);
    // A resize may take effect only after the window system has answered, so the new width is
    // awaited.
    QTRY_COMPARE(view.width(), width);
    QQuickItem* root = view.rootObject();
    // Every row gets an untouched form. The fixture keeps the earlier ones, so the page never
    // holds a model that has been destroyed when its property is replaced.
    ActivityDetailFormModel* form = fixture_.newForm();
    root->setProperty("form", QVariant::fromValue<QObject*>(form));
    form->selectStatus(int(ActivityStatus::inProgress));
    form->selectPriority(int(ActivityPriority::high));
    form->selectDueDate(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    // Times are passed as minutes from midnight: 9 * 60 + 30 is 570 for 9:30, and the end is 615
    // for 10:15.
    form->selectDueTime(9 * 60 + 30);
    form->selectEndTime(10 * 60 + 15);
    form->setNotificationMinutes(90);
    form->selectColor(QColor(0xff, 0x6b, 0x3d));

    const QString dir = QStringLiteral(SCREENSHOT_DIR);
    auto shoot = [&](const QString& shot) {
      QVERIFY(test::waitUntilStill(view, 900));
      const QImage image = view.grabWindow();
      QVERIFY(!image.isNull());
      QVERIFY(test::saveScreenshot(image, dir, u"activity-fields-"_s + shot + u'-' + name));
    };
    auto clickItem = [&](const QString& objectName) {
      QQuickItem* item = findItem(root, objectName);
      QVERIFY2(item, qPrintable(objectName));
      // Clicks at three quarters of the width, x 300 in an item 400 wide, and halfway down.
      const QPointF centre = item->mapToScene(QPointF(item->width() * 0.75, item->height() / 2));
      QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    };
    // Escape closes what the opener brought up. The wait keeps the next click from landing on a
    // sheet that is still closing.
    auto closeShown = [&] {
      QTest::keyClick(&view, Qt::Key_Escape);
      QVERIFY(test::waitUntilStill(view, 300));
    };

    shoot(u"form"_s);
    // The opener's object name also names the shot, as in
    // "activity-fields-dateSegment-light-narrow".
    for (const QString& opener : {u"dateSegment"_s, u"timeSegment"_s, u"statusField"_s, u"typeField"_s,
                                  u"priorityField"_s, u"notificationField"_s}) {
      clickItem(opener);
      if (QTest::currentTestFailed())
        return;
      shoot(opener);
      closeShown();
    }
    // The icon control has a different object name in the wide layout than in the narrow one.
    clickItem(width > 1000 ? u"iconGlyph"_s : u"iconField"_s);
    shoot(u"icon"_s);
    closeShown();

    // The list rows' plain time dialog, awaited from C++; Escape answers none.
    auto picking = ActivityDateTimePickers::selectTime(root, TimeOfDay{9, 5});
    shoot(u"select-time"_s);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
    // Detaches the page from this row's form before the next row supplies its own.
    root->setProperty("form", QVariant());
  }

  // The view that asked for a time goes while the dialog is open: the wait ends with none.
  void selectTimeContextGone() {
    // Needs the window made by the fields case, so this slot stops here when it is run alone.
    QVERIFY(fieldsWindow_);
    auto* context = new QQuickItem(fieldsWindow_->view().rootObject());
    auto picking = ActivityDateTimePickers::selectTime(context, TimeOfDay{7, 45});
    // Runs the event loop so that the dialog can open before its context is deleted; the case is
    // about losing the context midway, not about starting without one.
    QTest::qWait(100);
    delete context;
    QCOMPARE(QCoro::waitFor(std::move(picking)), std::nullopt);
    // No context at all answers none at once.
    QCOMPARE(QCoro::waitFor(ActivityDateTimePickers::selectTime(nullptr, TimeOfDay{7, 45})), std::nullopt);
  }

  // Runs after every test slot, also those declared below it. The fields window goes here because
  // members are destroyed in reverse order: left alone, it would outlive fixture_ and the forms
  // its page reads.
  void cleanupTestCase() {
    window_.close();
    fieldsWindow_.reset();
  }

  // The whole form through its host: a new activity, and an edited recurring activity with links,
  // narrow and wide, light and dark.
  void wholeForm_data() { fields_data(); }
  // Sets the page's data first, then its options, which bring up a host. Clearing the options
  // takes the host away again, so one row can show a new activity and then an edited one.
  void wholeForm() {
    QFETCH(QString, name);
    QFETCH(ThemeController::Mode, mode);
    QFETCH(int, width);
    window_.close();
    if (!formWindow_) {
      formWindow_ = std::make_unique<test::ThemedWindow>();
      const QString failure = formWindow_->show(QStringLiteral(FORM_GALLERY_QML));
      QVERIFY2(failure.isEmpty(), qPrintable(failure));
      formWindow_->view().setResizeMode(QQuickView::SizeRootObjectToView);
    }
    QQuickView& view = formWindow_->view();
    view.engine()->setUiLanguage(u"en_US"_s);
    formWindow_->setTheme(mode, ThemeController::Variant::Gray);
    view.resize(width, width > 1000 ? 860 : 1600);
    QTRY_COMPARE(view.width(), width);
    QQuickItem* root = view.rootObject();
    // A child of the root object, so the feed the page reads lives as long as the page. Each row
    // adds its own fixture.
    auto* hosts = new testing::HostFixture(root);
    // The records refer to each other by id: "run" links to "buy" and is the parent of "shoes",
    // while "plan" has no date and becomes the parent of "run" later. The periodicity 4 is cast
    // straight to the enum, so reordering that enum changes what is drawn.
    hosts->load({QVariantMap{{u"id"_s, u"run"_s},
                             {u"title"_s, u"Morning run"_s},
                             {u"day"_s, QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
                             {u"periodicity"_s, 4},
                             {u"related"_s, QStringList{u"buy"_s}},
                             {u"tags"_s, QStringList{u"t1"_s}}},
                 QVariantMap{{u"id"_s, u"shoes"_s},
                             {u"title"_s, u"Clean the running shoes"_s},
                             {u"day"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
                             {u"parent"_s, u"run"_s},
                             {u"time"_s, QDateTime(QDate(2026, 5, 4), QTime(18, 30))}},
                 QVariantMap{{u"id"_s, u"buy"_s},
                             {u"title"_s, u"Buy a water bottle"_s},
                             {u"day"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))}},
                 QVariantMap{{u"id"_s, u"plan"_s}, {u"title"_s, u"Training plan"_s}}});
    QTest::qWait(50);
    // Feed, tags and pages are in place before the options are set, so the form finds "t1" and
    // "p1" when it starts.
    root->setProperty("feed", QVariant::fromValue<QObject*>(hosts->feed()));
    root->setProperty("tags", QVariantList{QVariantMap{{u"id"_s, u"t1"_s},
                                                       {u"name"_s, u"Health"_s},
                                                       {u"iconName"_s, u"favorite_rounded"_s},
                                                       {u"color"_s, QColor(0x4c, 0xaf, 0x50)}}});
    root->setProperty("pages",
                      QVariantList{QVariantMap{{u"id"_s, u"p1"_s}, {u"title"_s, u"Running notes"_s}}});

    const QString dir = QStringLiteral(SCREENSHOT_DIR);
    auto shoot = [&](const QString& shot) {
      QVERIFY(test::waitUntilStill(view, 900));
      const QImage image = view.grabWindow();
      QVERIFY(!image.isNull());
      QVERIFY(test::saveScreenshot(image, dir, u"activity-form-"_s + shot + u'-' + name));
    };

    root->setProperty("options",
                      QVariantMap{{u"initialDueDate"_s, QDateTime(QDate(2026, 5, 4), QTime(9, 0))}});
    QTRY_VERIFY(root->property("host").value<QObject*>());
    shoot(u"new"_s);
    if (width > 1000) {
      // The property pills stand raised over the side pane in every theme, as they do in the light one.
      QQuickItem* pane = findItem(root, u"rightPane"_s);
      QQuickItem* pill = findItem(root, u"propertyPill"_s);
      QVERIFY(pane && pill && !pane->childItems().isEmpty());
      // Takes the pane's first visual child as its background, so a child placed before it would
      // change what is measured.
      const QColor paneFill = pane->childItems().constFirst()->property("color").value<QColor>();
      const QColor pillFill = pill->property("color").value<QColor>();
      // Equal lightness passes; only a pane lighter than its pills fails.
      QVERIFY2(paneFill.lightnessF() <= pillFill.lightnessF(),
               qPrintable(paneFill.name() + u" pane, "_s + pillFill.name() + u" pills"_s));
    }

    // The old host must be gone before new options are set, or the wait for a host below could be
    // met by the old one.
    root->setProperty("options", QVariant());
    QTest::qWait(50);
    const QVariant run = QVariant::fromValue(hosts->activity(u"run"_s));
    root->setProperty("options",
                      QVariantMap{{u"activity"_s, run},
                                  {u"day"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
                                  {u"initialDueDate"_s, QDateTime(QDate(2026, 5, 4), QTime(0, 0))}});
    QTRY_VERIFY(root->property("host").value<QObject*>());
    QObject* host = root->property("host").value<QObject*>();
    // The form is read only after its host reports that it has started; the steps below work
    // directly on that form.
    QTRY_VERIFY(host->property("formHost").value<QObject*>()->property("started").toBool());
    auto* form =
        host->property("formHost").value<QObject*>()->property("form").value<ActivityDetailFormModel*>();
    QVERIFY(form);
    form->toggleRepeatDay(1);
    form->toggleRepeatDay(3);
    form->setSelectedKnowledgeItemIds({u"p1"_s});
    form->setEndMode(int(ActivityDetailEndMode::afterCount));
    form->setParentActivity(u"plan"_s);
    shoot(u"recurring"_s);
    root->setProperty("options", QVariant());
    QTest::qWait(50);
  }

 private:
  // Destroyed last, since members go in reverse order of declaration.
  test::ThemedWindow window_;
  std::unique_ptr<test::ThemedWindow> fieldsWindow_;
  std::unique_ptr<test::ThemedWindow> formWindow_;
  testing::FormFixture fixture_;
  QString currentShot_;
};

// Creates a GUI application, which the windows need. The fixtures are header-only QObjects, so
// their moc output is compiled in through the includes below.
QTEST_MAIN(TestActivityDetailDialogsGallery)
#include "moc_form_fixture.cpp"
#include "moc_host_fixture.cpp"
#include "tst_activity_detail_dialogs_gallery.moc"
