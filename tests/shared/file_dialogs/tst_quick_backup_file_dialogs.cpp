/*
 * Tests the file dialogs that save and open a backup, mostly with a small QML dialog standing in
 * for the toolkit's. A call to saveFile or openFile emits dialogOpened with the new dialog; a
 * handler connected beforehand sets the chosen file and fires accepted or rejected, and the
 * awaited task then yields a path, the file's content or nothing. Handlers must therefore be
 * connected before the call. All tests share one QML engine, one window and one temporary folder,
 * and cleanup lets the dialogs go before the engine.
 */
#include "shared/file_dialogs/quick_backup_file_dialogs.h"
#include "support/wait.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Registers the statically linked QML plugin, which the linker could otherwise leave out.
Q_IMPORT_QML_PLUGIN(Quelta_FileDialogsPlugin)

using namespace quelta;
using namespace Qt::StringLiterals;

namespace {

enum class Answer { Accept, Reject };

// Answers every dialog the object opens: the chosen file and the button, now or after a turn of the loop.
void answerWith(QuickBackupFileDialogs& dialogs, Answer answer, QUrl file, bool later = true) {
  // Qt runs slots in connection order, so a test that wants to see the dialog before it is
  // answered connects its own handler first. The lambda copies its values, as it outlives this
  // function.
  QObject::connect(&dialogs, &QuickBackupFileDialogs::dialogOpened, &dialogs, [=](QObject* dialog) {
    const auto respond = [=] {
      // The file is set before the signal goes out, so that whoever handles the signal already
      // finds the choice in place.
      dialog->setProperty("selectedFile", file);
      QMetaObject::invokeMethod(dialog, answer == Answer::Accept ? "accepted" : "rejected");
    };
    if (later)
      QTimer::singleShot(0, dialog, respond);
    else
      respond();
  });
}

}  // namespace

class TestQuickBackupFileDialogs : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; later
    // calls have no effect.
    QQuickStyle::setStyle(u"Basic"_s);
    engine_.addImportPath(u"qrc:/qt/qml"_s);
    QVERIFY(folder_.isValid());
    window_.resize(800, 600);
    window_.show();
  }

  void saveAnswers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("later");
    QTest::addColumn<std::optional<QString>>("expected");
    const QString path = folder_.filePath(u"mine.json"_s);
    QTest::newRow("accepted") << Answer::Accept << path << true << std::optional<QString>(path);
    // Here the answer arrives inside the dialogOpened signal, before saveFile has returned its
    // task, so the result must not be lost when nobody is waiting for it yet.
    QTest::newRow("accepted while opening")
        << Answer::Accept << path << false << std::optional<QString>(path);
    // A file is set on the cancelled dialog too, which shows that the button decides and the
    // selection is ignored.
    QTest::newRow("cancelled") << Answer::Reject << path << true << std::optional<QString>();
    QTest::newRow("cancelled while opening") << Answer::Reject << path << false << std::optional<QString>();
    QTest::newRow("accepted without a file")
        << Answer::Accept << QString() << true << std::optional<QString>();
  }

  void saveAnswers() {
    QFETCH(Answer, answer);
    QFETCH(QString, chosen);
    QFETCH(bool, later);
    QFETCH(std::optional<QString>, expected);
    QuickBackupFileDialogs dialogs(engine_, &window_, fakeDialog());
    dialogs.setStartFolder(QUrl::fromLocalFile(folder_.path()));
    // A QPointer turns null by itself when the dialog is destroyed, which is what the last check
    // waits for.
    QPointer<QObject> seen;
    connect(&dialogs, &QuickBackupFileDialogs::dialogOpened, this, [&](QObject* d) { seen = d; });
    answerWith(dialogs, answer, chosen.isEmpty() ? QUrl() : QUrl::fromLocalFile(chosen), later);

    QCOMPARE(test::wait(dialogs.saveFile(u"Save backup"_s, u"quelta_backup.json"_s, u"json"_s)), expected);
    // Neither cancelling nor accepting without a file counts as an error.
    QVERIFY(dialogs.lastError().isEmpty());
    // Each call's dialog goes once answered.
    QTRY_VERIFY(seen.isNull());
  }

  void saveOpensTheDialogWithTheProposal() {
    QuickBackupFileDialogs dialogs(engine_, &window_, fakeDialog());
    dialogs.setStartFolder(QUrl::fromLocalFile(folder_.path()));
    QVariantMap opened;
    // Connected before answerWith, and the properties are copied out at once, because the dialog
    // no longer exists by the time they are compared.
    connect(&dialogs, &QuickBackupFileDialogs::dialogOpened, this, [&](QObject* dialog) {
      for (const char* name :
           {"title", "saving", "extension", "currentFolder", "selectedFile", "proposedName", "opened"})
        opened.insert(QString::fromLatin1(name), dialog->property(name));
      opened.insert(u"window"_s, QVariant::fromValue(dialog->property("parentWindow").value<QObject*>()));
    });
    answerWith(dialogs, Answer::Reject, QUrl());
    // A proposal with folders in it keeps only its name, in the start folder.
    QCOMPARE(test::wait(dialogs.saveFile(u"Save backup"_s, u"../../elsewhere/b.json"_s, u"json"_s)),
             std::optional<QString>());
    QCOMPARE(opened.value(u"title"_s).toString(), u"Save backup"_s);
    QCOMPARE(opened.value(u"saving"_s).toBool(), true);
    QCOMPARE(opened.value(u"extension"_s).toString(), u"json"_s);
    QCOMPARE(opened.value(u"currentFolder"_s).toUrl(), QUrl::fromLocalFile(folder_.path()));
    QCOMPARE(opened.value(u"proposedName"_s).toString(), u"b.json"_s);
    // A file that is not there yet is not preselected (the toolkit refuses it).
    QCOMPARE(opened.value(u"selectedFile"_s).toUrl(), QUrl());
    QCOMPARE(opened.value(u"opened"_s).toBool(), true);
    QCOMPARE(opened.value(u"window"_s).value<QObject*>(), &window_);
  }

  void openReadsTheChosenFile() {
    const QString path = folder_.filePath(u"backup.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is given explicitly because the text holds a zero byte, at which the conversion
    // would otherwise stop. With the non-ASCII bytes and the newline it shows that the content
    // comes back byte for byte, without text decoding.
    const QByteArray bytes("{\"version\": 2}\n\xef\xbb\xbf\x00 tail", 22);
    file.write(bytes);
    file.close();

    QuickBackupFileDialogs dialogs(engine_, &window_, fakeDialog());
    // Starts as true, the opposite of the expected value, so the final check fails if the handler
    // never ran.
    bool saving = true;
    connect(&dialogs, &QuickBackupFileDialogs::dialogOpened, this,
            [&](QObject* dialog) { saving = dialog->property("saving").toBool(); });
    answerWith(dialogs, Answer::Accept, QUrl::fromLocalFile(path));
    const auto chosen = test::wait(dialogs.openFile(u"Select backup"_s, u"json"_s));
    QVERIFY(chosen.has_value());
    QCOMPARE(chosen->bytes, bytes);
    QCOMPARE(saving, false);
  }

  void openCancelled() {
    QuickBackupFileDialogs dialogs(engine_, &window_, fakeDialog());
    // Cancelling gives no value, just as a failed read does; the absence of a failed signal is
    // what tells the two apart.
    QSignalSpy failures(&dialogs, &QuickBackupFileDialogs::failed);
    answerWith(dialogs, Answer::Reject, QUrl::fromLocalFile(folder_.filePath(u"x.json"_s)));
    QVERIFY(!test::wait(dialogs.openFile(u"Select backup"_s, u"json"_s)).has_value());
    QCOMPARE(failures.count(), 0);
  }

  void openUnreadable_data() {
    QTest::addColumn<QUrl>("file");
    QTest::addColumn<QString>("named");
    QTest::newRow("missing file") << QUrl::fromLocalFile(folder_.filePath(u"gone.json"_s)) << u"gone.json"_s;
    // A folder exists but cannot be read as a file, so checking for existence alone would not
    // catch this row.
    QTest::newRow("a folder") << QUrl::fromLocalFile(folder_.path()) << folder_.path();
    QTest::newRow("not on this computer")
        << QUrl(u"https://example.invalid/b.json"_s) << u"example.invalid"_s;
  }

  void openUnreadable() {
    QFETCH(QUrl, file);
    QFETCH(QString, named);
    QuickBackupFileDialogs dialogs(engine_, &window_, fakeDialog());
    QSignalSpy failures(&dialogs, &QuickBackupFileDialogs::failed);
    answerWith(dialogs, Answer::Accept, file);
    QVERIFY(!test::wait(dialogs.openFile(u"Select backup"_s, u"json"_s)).has_value());
    // A failure is reported once, and the signal carries the same text that lastError() keeps.
    QCOMPARE(failures.count(), 1);
    QVERIFY2(dialogs.lastError().contains(named), qPrintable(dialogs.lastError()));
    QCOMPARE(failures.first().first().toString(), dialogs.lastError());
  }

  void brokenDialogComponentIsAnError() {
    QuickBackupFileDialogs dialogs(engine_, &window_, QUrl(u"qrc:/nothing/here.qml"_s));
    // No dialog appears that could be answered, so the call has to finish by itself with no value
    // and an error text.
    QVERIFY(!test::wait(dialogs.saveFile(u"Save backup"_s, u"b.json"_s, u"json"_s)).has_value());
    QVERIFY(dialogs.lastError().startsWith(u"The file dialog cannot be shown"_s));
  }

  // The owner goes while its dialog waits for the user: the caller gets none and nothing dangles.
  void ownerGoesWhileTheDialogIsOpen() {
    auto dialogs = std::make_unique<QuickBackupFileDialogs>(engine_, &window_, fakeDialog());
    QPointer<QObject> dialog;
    connect(dialogs.get(), &QuickBackupFileDialogs::dialogOpened, this, [&](QObject* d) { dialog = d; });
    auto task = dialogs->openFile(u"Select backup"_s, u"json"_s);
    // Holds without a turn of the event loop, so openFile creates the dialog and emits
    // dialogOpened before it returns.
    QVERIFY(dialog);
    // The deletion is queued so that it happens inside the wait below, while the task is pending.
    // The task has to be completed by the owner's destruction, as nobody answers the dialog.
    QTimer::singleShot(0, this, [&] { dialogs.reset(); });
    QVERIFY(!test::wait(std::move(task)).has_value());
    QVERIFY(dialog.isNull());
  }

  // The toolkit's own dialog, driven through its buttons: only where a test asks for it (see CMakeLists).
  void realDialog_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("accept") << Answer::Accept;
    QTest::newRow("reject") << Answer::Reject;
  }

  void realDialog() {
    if (!qEnvironmentVariableIsSet("QUELTA_REAL_FILE_DIALOG"))
      QSKIP("run by tst_quick_backup_file_dialogs_real");
    QFETCH(Answer, answer);
    QuickBackupFileDialogs dialogs(engine_, &window_);
    dialogs.setStartFolder(QUrl::fromLocalFile(folder_.path()));
    bool visible = false;
    connect(&dialogs, &QuickBackupFileDialogs::dialogOpened, this, [&](QObject* dialog) {
      // The 50 ms give the dialog time to show. Visibility is read before the button is pressed,
      // since pressing it closes the dialog.
      QTimer::singleShot(50, dialog, [&visible, dialog, answer] {
        visible = dialog->property("visible").toBool();
        QMetaObject::invokeMethod(dialog, answer == Answer::Accept ? "accept" : "reject");
      });
    });
    // Accepting as it stands gives the proposed name in the start folder.
    const auto chosen = test::wait(dialogs.saveFile(u"Save backup"_s, u"proposed.json"_s, u"json"_s));
    QVERIFY(visible);
    QVERIFY2(dialogs.lastError().isEmpty(), qPrintable(dialogs.lastError()));
    if (answer == Answer::Accept)
      QCOMPARE(chosen, std::optional<QString>(folder_.filePath(u"proposed.json"_s)));
    else
      QCOMPARE(chosen, std::optional<QString>());
  }

  void cleanupTestCase() {
    // Answered dialogs go with deferred deletes; let them, and the window's scene, go before the engine.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing the window can queue further deferred deletes, hence the second round after it.
    window_.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  static QUrl fakeDialog() { return QUrl::fromLocalFile(QStringLiteral(FAKE_FILE_DIALOG_QML)); }

  // Members are destroyed in reverse order, so the engine outlives the window; the temporary
  // folder goes first and takes its files along.
  QQmlEngine engine_;
  QQuickWindow window_;
  QTemporaryDir folder_;
};

// Needs a GUI application, because the tests show a window.
QTEST_MAIN(TestQuickBackupFileDialogs)

#include "tst_quick_backup_file_dialogs.moc"
