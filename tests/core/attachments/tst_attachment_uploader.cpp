/*
 * Runs the attachment uploader and its HTTP client against a local test server that plays both the
 * API and the object storage. One server serves the whole class; each test resets it and signs in
 * a new device. An upload goes through a check call, a POST for an upload address, a transfer to
 * storage and a confirm call. Tests can script the answer at one of these steps, then look at the
 * returned ids, the stored state, the request counts and the log.
 */
#include "core/attachments/image_fixtures.h"
#include "core/database/attachments_dao.h"
#include "core/sync/cloud/cloud_sync_device.h"
#include "features/activities/data/log_capture.h"
#include "support/scripted_http_server.h"

#include <QTest>

using namespace quelta;
using namespace quelta::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Image {
  QByteArray bytes;
  QString hash;
};

}  // namespace

class TestAttachmentUploader : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CloudTestServer> server_;
  std::unique_ptr<Device> d_;

  // The noise is seeded, so equal sizes give equal bytes and one hash. A test that needs a second
  // image has to pass another size.
  Image storeImage(int size = 40) {
    Image image;
    image.bytes = testing::encoded(testing::noise(size, size), "PNG");
    image.hash = test::wait(d_->attachments->put(image.bytes, d_->workspace()));
    return image;
  }
  QString base() const {
    return CloudTestServer::api(u"/workspaces/"_s + d_->workspace() + u"/attachments"_s);
  }
  QString objectPath(const QString& hash) const {
    return u"/storage/"_s + d_->workspace() + u'/' + hash + u"/original"_s;
  }
  AttachmentUploadState state(const QString& hash) {
    return test::wait(d_->db->attachmentsDao().getRow(d_->workspace(), hash))->value().uploadState;
  }
  // Returns the ids the service is known to hold afterwards; an upload that fails leaves its id
  // out instead of throwing.
  QSet<QString> ensure(const QString& hash) {
    return test::wait(d_->uploader->ensureUploaded(d_->workspace(), {hash}));
  }

 private Q_SLOTS:
  void initTestCase() { server_ = std::make_unique<CloudTestServer>(); }
  // The reset comes before the sign-in, so each test starts with the sign-in requests on record;
  // onlyAttachmentIdsReachAnAddress counts on exactly two.
  void init() {
    server_->reset();
    d_ = std::make_unique<Device>(server_->origin());
    d_->signIn(true);
  }
  void cleanup() { d_.reset(); }

  void refusedAndUnavailableUploadsCoolDownOthersRetry_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("coolsDown");
    QTest::newRow("refused (413)") << 413 << true;
    QTest::newRow("unavailable (503)") << 503 << true;
    QTest::newRow("server error (500)") << 500 << false;
  }
  void refusedAndUnavailableUploadsCoolDownOthersRetry() {
    QFETCH(int, status);
    QFETCH(bool, coolsDown);
    const Image image = storeImage();
    server_->answer(base(), status);
    QCOMPARE(ensure(image.hash), QSet<QString>());
    QCOMPARE(state(image.hash), AttachmentUploadState::failed);
    QCOMPARE(server_->count(u"POST"_s, base()), 1);

    // The scripted status is used up by the first call. A second try after 500 therefore succeeds,
    // while 413 and 503 make the image rest and send no new POST.
    QCOMPARE(ensure(image.hash), coolsDown ? QSet<QString>() : QSet<QString>{image.hash});
    QCOMPARE(server_->count(u"POST"_s, base()), coolsDown ? 1 : 2);
    if (coolsDown) {
      d_->uploaderClock->jump(31min);
      QCOMPARE(ensure(image.hash), QSet<QString>{image.hash});
    }
    QCOMPARE(state(image.hash), AttachmentUploadState::confirmed);
    QCOMPARE(ensure(image.hash), QSet<QString>{image.hash});  // confirmed: no call at all
    // Resting stops the upload, not the check: the first call, the resting one and the one after
    // the jump make 3, against 2 when nothing rests. The last call adds none.
    QCOMPARE(server_->count(u"POST"_s, base() + u"/check"_s), coolsDown ? 3 : 2);
  }

  void imagesTheServiceHoldsAreConfirmedWithoutUpload() {
    const Image image = storeImage();
    // The first call uploads. Setting the row back to localOnly afterwards makes the device
    // forget, and the second call must settle it by the check, keeping the POST count at 1.
    QCOMPARE(ensure(image.hash), QSet<QString>{image.hash});
    // The same image on a device that never uploaded it: the check finds it.
    QVERIFY(test::wait(d_->db->attachmentsDao().setUploadState(d_->workspace(), image.hash,
                                                               AttachmentUploadState::localOnly)));
    QCOMPARE(ensure(image.hash), QSet<QString>{image.hash});
    QCOMPARE(server_->count(u"POST"_s, base()), 1);
  }

  void aFailedCheckUploadsNothing() {
    const Image image = storeImage();
    testing::LogCapture log;
    server_->answer(base() + u"/check"_s, 503);
    QCOMPARE(ensure(image.hash), QSet<QString>());
    QCOMPARE(log.count(u"Could not check attachments: AttachmentApiException(unavailable"_s), 1);
    QCOMPARE(server_->count(u"POST"_s, base()), 0);
    // A failed check says nothing about the image, so the row stays localOnly and is not marked
    // failed.
    QCOMPARE(state(image.hash), AttachmentUploadState::localOnly);
  }

  void storageAnswersAreClassifiedAndNoSignatureIsLogged_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<AttachmentUploadState>("state");
    QTest::newRow("precondition failed counts as stored") << 412 << AttachmentUploadState::confirmed;
    QTest::newRow("server error") << 500 << AttachmentUploadState::failed;
    QTest::newRow("too many requests") << 429 << AttachmentUploadState::failed;
  }
  void storageAnswersAreClassifiedAndNoSignatureIsLogged() {
    QFETCH(int, status);
    QFETCH(AttachmentUploadState, state);
    const Image image = storeImage();
    if (status == 412) {
      // The object is there already (an earlier attempt stored it before its confirm failed).
      server_->answer(base() + u'/' + image.hash + u"/confirm"_s, 500);
      // This attempt puts the object into storage and loses only the confirm. As 500 brings no
      // rest, the next attempt starts at once and meets the 412.
      QCOMPARE(ensure(image.hash), QSet<QString>());
    }
    testing::LogCapture log;
    server_->answer(objectPath(image.hash), status);
    ensure(image.hash);
    QCOMPARE(this->state(image.hash), state);
    for (const QString& line : log.lines())
      QVERIFY2(!line.contains(u"signature"_s), qPrintable(line));
    if (state == AttachmentUploadState::failed) {
      QCOMPARE(log.count(u"Upload of "_s + image.hash + u" failed"_s), 1);
      // 429 is a refusal: the attachment rests; 500 is tried again at once.
      QCOMPARE(ensure(image.hash).isEmpty(), status == 429);
    }
  }

  void downloadsAreCheckedAgainstTheirId() {
    const Image image = storeImage();
    QCOMPARE(ensure(image.hash), QSet<QString>{image.hash});
    Device other(server_->origin());
    other.signIn(false);
    QVERIFY(test::wait(other.uploader->fetch(other.workspace(), image.hash)));
    // Read with localOnly set, so the bytes can only come from what fetch stored, not from a new
    // download.
    QCOMPARE(
        test::wait(other.attachments->bytes(image.hash, AttachmentTier::original, true, other.workspace())),
        std::optional<QByteArray>(image.bytes));

    // Bytes that do not hash to the id are discarded.
    const Image second = storeImage(24);
    QCOMPARE(ensure(second.hash), QSet<QString>{second.hash});
    testing::LogCapture log;
    server_->answer(objectPath(second.hash), 200, 1, nlohmann::json{{"not", "the image"}});
    QVERIFY(!test::wait(other.uploader->fetch(other.workspace(), second.hash)));
    QCOMPARE(log.count(u"Discarded "_s + second.hash + u": downloaded bytes do not match it"_s), 1);
    QVERIFY(!test::wait(other.attachments->metadata(second.hash, other.workspace())));
  }

  // A storage transfer that keeps trickling in ends by a deadline that grows with the object: 400 ms, and
  // a second more for every 128 KiB sent, announced or received. Every answer here takes about a second.
  void storageTransfersEndByADeadlineThatGrowsWithTheObject_data() {
    QTest::addColumn<bool>("download");
    QTest::addColumn<qsizetype>("objectBytes");
    QTest::addColumn<bool>("finishes");
    // Time allowed: 1 KiB adds about 8 ms to the 400, too little for an answer of one second; 256
    // KiB adds 2 s, and 2.4 s is enough.
    QTest::newRow("upload of 1 KiB") << false << qsizetype(1024) << false;
    QTest::newRow("upload of 256 KiB") << false << qsizetype(256 * 1024) << true;
    QTest::newRow("download of 30 bytes") << true << qsizetype(30) << false;
    QTest::newRow("download of 256 KiB") << true << qsizetype(256 * 1024) << true;
  }
  void storageTransfersEndByADeadlineThatGrowsWithTheObject() {
    QFETCH(bool, download);
    QFETCH(qsizetype, objectBytes);
    QFETCH(bool, finishes);
    test::ScriptedHttpServer storage;
    const QByteArray answer(download ? objectBytes : 30, 'x');
    // Sent a tenth at a time with 100 ms between, which stretches the answer to about a second
    // whatever its size.
    storage.answer({200, answer, answer.size() / 10, 100ms});
    StorageTimeouts timeouts;
    // Both lie far above the second an answer takes, so only the total can end the transfer.
    timeouts.connect = 5s;
    timeouts.transfer = 5s;
    timeouts.total = 400ms;
    timeouts.slowestBytesPerSecond = 128 * 1024;
    AttachmentApi api(d_->api->client(), timeouts);
    const QString hash(64, u'a');
    if (download)
      server_->answer(base() + u'/' + hash, 200, 1,
                      nlohmann::json{{"url", storage.url(u"/object"_s).toStdString()}});
    try {
      if (download)
        QCOMPARE(test::wait(api.download(d_->workspace(), hash)), answer);
      else
        test::wait(api.upload(PresignedUpload{storage.url(u"/object"_s), {}}, QByteArray(objectBytes, 'b')));
      // Reached only without an exception, so a transfer that should have run out of time fails
      // here.
      QVERIFY(finishes);
    } catch (const AttachmentApiException& error) {
      QVERIFY2(!finishes, qPrintable(error.text()));
      QVERIFY2(error.text().contains(u"not finished in time"_s), qPrintable(error.text()));
    }
    QCOMPARE(storage.requests(), 1);
  }

  void clientGoneWhileADownloadWaits() {
    const Image image = storeImage();
    QCOMPARE(ensure(image.hash), QSet<QString>{image.hash});
    auto api = std::make_shared<AttachmentApi>(d_->api->client());
    auto downloading = api->download(d_->workspace(), image.hash);
    // Drops the test's pointer to the client while the request is pending; the task must then end
    // with an exception instead of a result.
    api.reset();
    QVERIFY_THROWS_EXCEPTION(AttachmentApiException, test::wait(std::move(downloading)));
  }

  void onlyAttachmentIdsReachAnAddress_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("path climbing") << u"../../auth/profile"_s;
    QTest::newRow("upper case") << QString(64, u'A');
    QTest::newRow("too short") << QString(63, u'a');
    // Starts with 64 valid characters, so the id has to be matched to its end.
    QTest::newRow("query") << QString(64, u'a') + u"?tier=display"_s;
  }
  void onlyAttachmentIdsReachAnAddress() {
    QFETCH(QString, id);
    AttachmentApi api(d_->api->client());
    try {
      test::wait(api.download(d_->workspace(), id));
      QFAIL("the id was sent");
    } catch (const AttachmentApiException& error) {
      QCOMPARE(error.failure(), AttachmentApiFailure::refused);
    }
    // The uploader reports the same refusal as false, where the client throws.
    QVERIFY(!test::wait(d_->uploader->fetch(d_->workspace(), id)));
    QCOMPARE(server_->requests().size(), 2);  // the sign-in and the workspace list, nothing more
  }
};

QTEST_GUILESS_MAIN(TestAttachmentUploader)
#include "tst_attachment_uploader.moc"
