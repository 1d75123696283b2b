/*
 * Exercises the LAN session cryptography from the bottom up: Base64 text, then the X25519, HKDF
 * and AEAD primitives, then session derivation, and last the frames built on them. Published
 * vectors and Qt's own Base64 serve as outside references, while the frame tests play both ends of
 * a session in one process. Those ends are FrameCipher objects sharing one fixed key and differing
 * by role. Each cipher numbers the frames it seals and its peer accepts them in rising order, so
 * the order of seal and open calls is part of what a test says.
 */
#include "core/sync/lan/base64_text.h"
#include "core/sync/lan/buffer_shelf.h"
#include "core/sync/lan/frame_cipher.h"
#include "core/sync/lan/lan_crypto.h"
#include "core/sync/lan/tcp_message.h"

#include "support/wait.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace quelta;

namespace {

QByteArray hex(const char* text) {
  return QByteArray::fromHex(text);
}

SecretKey key(const char* hexText) {
  return SecretKey(hex(hexText));
}

// Hashing a fixed text gives the same 32 bytes on each call, so ciphers built separately belong to
// one session without running a handshake.
SecretKey sessionKey() {
  return SecretKey(LanCrypto::sha256("a session"));
}

// Throws when the field is absent or is not a string, so a malformed frame ends the test instead
// of reading as empty text.
std::string textOf(const nlohmann::ordered_json& map, const char* field) {
  return map.at(field).get<std::string>();
}

// The map is taken by value, so the caller's frame stays intact. Assigning to a field that exists
// keeps its place in the ordered map, and the altered frame differs in that value alone.
nlohmann::ordered_json withField(nlohmann::ordered_json map, const char* field, const QByteArray& bytes) {
  map[field] = bytes.toBase64().toStdString();
  return map;
}

// Qt's default decoding skips characters outside the alphabet, so this suits frames the cipher
// wrote itself and says nothing about whether a text is well formed.
QByteArray fieldBytes(const nlohmann::ordered_json& map, const char* field) {
  return QByteArray::fromBase64(QByteArray::fromStdString(textOf(map, field)));
}

}  // namespace

// Qt Test pairs slots by name: a slot with a partner ending in _data runs once for each row the
// partner adds, and QFETCH reads the columns by their names. Renaming one of a pair without the
// other breaks that link.
class TestLanCrypto : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Frames carry their bytes as Base64: every text reads as Qt's strict reader reads it, refusals and
  // unpadded or oddly padded texts included.
  void base64TextsReadAsQtReadsThem_data() {
    QTest::addColumn<QByteArray>("text");
    // The last two literals are joined into a single row. They are split because a hex escape
    // takes in as many hex digits as follow it, so the letters A would otherwise become part of
    // \xa9.
    for (const char* text : {"",
                             "QQ==",
                             "QUI=",
                             "QUJD",
                             "QUJDRA==",
                             "QR==",
                             "QUJ=",
                             "QQ",
                             "QUI",
                             "Q",
                             "QUJDR",
                             "Q===",
                             "====",
                             "QQ=A",
                             "=QQ=",
                             "QU=I",
                             "QQ==QUJD",
                             "QU!D",
                             "QU D",
                             "QUJD\n",
                             "QU-D",
                             "QU_D",
                             "QUJDRA=",
                             "QUJDRA===",
                             "QUJD\xc3\xa9"
                             "AA="})
      QTest::newRow(text) << QByteArray(text);
    // 3000 bytes make 1000 full groups, so this text has 4000 characters and no padding.
    QTest::newRow("long") << QByteArray(3000, 'x').toBase64();
    // Index 3001 is 750 * 4 + 1, the second character of a group three quarters of the way in, so
    // a reader that checks only the start or the end of a long text would miss it.
    QTest::newRow("long, a bad character late") << QByteArray(3000, 'x').toBase64().replace(3001, 1, "*");
    // 3001 bytes encode to 4004 characters, the last four being two letters and two padding signs.
    // Index 4000 is the first letter of that padded group, which a decoder may well handle apart
    // from the full ones.
    QTest::newRow("long, a bad character in the last group")
        << QByteArray(3001, 'x').toBase64().replace(4000, 1, "*");
  }
  void base64TextsReadAsQtReadsThem() {
    QFETCH(QByteArray, text);
    // The abort option makes Qt refuse a malformed text instead of skipping what it does not know.
    // The result converts to false on refusal, which is what has_value is held against.
    const auto expected = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    const auto read = fromBase64Text(std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(read.has_value(), bool(expected));
    // Bytes are compared only where both readers accepted the text, and as hex so that a failure
    // prints readably.
    if (read)
      QCOMPARE(read->toHex(), expected.decoded.toHex());
  }

  // The sizes 0 to 7 pass through every remainder of a division by three, and so each form of
  // padding, and 255 to 257 do the same for longer input. The fixed seed gives the same bytes on
  // each run.
  void base64TextsAreWrittenAsQtWritesThem() {
    QRandomGenerator random(7);
    for (qsizetype size : {0, 1, 2, 3, 4, 5, 6, 7, 255, 256, 257, 4096}) {
      QByteArray bytes(size, Qt::Uninitialized);
      for (char& byte : bytes)
        byte = char(random.bounded(256));
      const std::string text = toBase64Text(bytes);
      QCOMPARE(QByteArray::fromStdString(text), bytes.toBase64());
      // The six characters already in the string are not a multiple of four, so grouping or
      // padding worked out from the whole string's length, and not from the new bytes alone, would
      // show here.
      std::string appended = "prefix";
      appendBase64(appended, bytes);
      QCOMPARE(QByteArray::fromStdString(appended), "prefix" + bytes.toBase64());
      // For size 0 the expected value is an optional holding empty bytes: an empty text is a
      // successful read and not a refusal.
      QCOMPARE(fromBase64Text(text), std::optional(bytes));
    }
  }

  // RFC 7748: section 5.2 (the first vector) and the key agreement of section 6.1; a peer key of 9 is
  // the base point, so those rows are the public keys.
  void x25519MatchesThePublishedVectors_data() {
    QTest::addColumn<QByteArray>("scalar");
    QTest::addColumn<QByteArray>("peerPublic");
    QTest::addColumn<QByteArray>("expected");
    // X25519 writes its numbers with the lowest byte first, so the value 9 is the byte 09 followed
    // by 31 zero bytes.
    const QByteArray basePoint = hex("0900000000000000000000000000000000000000000000000000000000000000");
    const QByteArray alice = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray alicePublic = hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const QByteArray bob = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const QByteArray bobPublic = hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    QTest::newRow("5.2 first vector")
        << hex("a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4")
        << hex("e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c")
        << hex("c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552");
    QTest::newRow("alice public") << alice << basePoint << alicePublic;
    QTest::newRow("bob public") << bob << basePoint << bobPublic;
    // The two rows swap who holds the private key and expect one secret, which is the agreement
    // both ends of a session depend on.
    QTest::newRow("alice with bob") << alice << bobPublic << shared;
    QTest::newRow("bob with alice") << bob << alicePublic << shared;
  }
  // The scalars are given as published, without their fixed bits set beforehand: the first starts
  // with a5, whose low three bits are 101 where X25519 uses 000. The expected values come out only
  // if that adjustment is made during the multiplication.
  void x25519MatchesThePublishedVectors() {
    QFETCH(QByteArray, scalar);
    QFETCH(QByteArray, peerPublic);
    QFETCH(QByteArray, expected);
    const auto secret = LanCrypto::dh(SecretKey(scalar), peerPublic);
    QVERIFY(secret);
    QCOMPARE(secret->toByteArray(), expected);
    // Of the peer keys in the rows, only the base point starts with byte 09. There the product is
    // the public key of the scalar, so the key pair made from the same bytes as a seed has to show
    // the same one.
    if (peerPublic.startsWith('\x09'))
      QCOMPARE(LanCrypto::staticKeyPairFromSeed(SecretKey(scalar)).publicKey, expected);
  }

  // RFC 5869, test cases 1 to 3 (the third without salt and info).
  void hkdfMatchesThePublishedVectors_data() {
    QTest::addColumn<QByteArray>("ikm");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("okm");
    QByteArray longIkm, longSalt, longInfo;
    // The three inputs run from 0x00 to 0x4f, 0x60 to 0xaf and 0xb0 to 0xff, 80 bytes each. The
    // salt is longer than the 64-byte block of SHA-256, so HMAC has to hash it before using it as
    // a key.
    for (int i = 0; i < 80; ++i) {
      longIkm.append(char(i));
      longSalt.append(char(0x60 + i));
      longInfo.append(char(0xb0 + i));
    }
    QTest::newRow("case 1")
        << QByteArray(22, '\x0b') << hex("000102030405060708090a0b0c") << hex("f0f1f2f3f4f5f6f7f8f9")
        << hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    QTest::newRow("case 2")
        << longIkm << longSalt << longInfo
        << hex("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c59045a99cac7827271cb41"
               "c65e590e09da3275600c2f09b8367793a9aca3db71cc30c58179ec3e87c14c01d5c1f3434f1d87");
    QTest::newRow("case 3 without salt")
        << QByteArray(22, '\x0b') << QByteArray() << QByteArray()
        << hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d20139"
               "5faa4b61a96c8");
  }
  void hkdfMatchesThePublishedVectors() {
    QFETCH(QByteArray, ikm);
    QFETCH(QByteArray, salt);
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, okm);
    // The length asked for is that of the expected output. 42 bytes take two 32-byte rounds with
    // the second cut to 10, and 82 bytes take three with the last cut to 18, so cutting the final
    // round is covered too.
    QCOMPARE(LanCrypto::hkdfSha256(ikm, salt, info, okm.size()).toHex(), okm.toHex());
  }

  // RFC 8439 section 2.8.2.
  void aeadMatchesThePublishedVector() {
    const SecretKey aeadKey = key("80843d7cfac1582c4b10a3d91a15ca33626c820eb794b6c91c3c1e49eaad21a3");
    const QByteArray nonce = hex("070000004041424344454647");
    const QByteArray aad = hex("50515253c0c1c2c3c4c5c6c7");
    const QByteArray plaintext =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
        "sunscreen would be it.";
    // The box keeps the tag apart from the ciphertext, whereas the RFC's construction is often
    // handed over as one string, so the two are compared one by one.
    const SealedBox box = LanCrypto::aeadSeal(aeadKey, nonce, plaintext, aad);
    QCOMPARE(
        box.ciphertext.toHex(),
        QByteArray(
            "d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92"
            "728b1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b48"
            "31d7bc3ff4def08e4b7a9de576d26586cec64b6116"));
    QCOMPARE(box.tag.toHex(), QByteArray("1ae10b594f09e26a7e902ecbd0600691"));
    QCOMPARE(LanCrypto::aeadOpen(aeadKey, box, aad), std::optional(plaintext));
    // Key, nonce, ciphertext and tag are all unchanged here. The additional data is not part of
    // the box, so the opener must supply the same bytes or the tag does not match.
    QVERIFY(!LanCrypto::aeadOpen(aeadKey, box, QByteArray("other data")));
  }

  // Each side passes its own ephemeral pair, its role, then the peer's ephemeral and static public
  // keys, and its own static key last. One side runs directly and the other in the background, so
  // the two paths are also held against each other.
  void bothRolesAgreeOnKeyAndCode() {
    const X25519KeyPair staticA = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair staticB = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair ephemeralA = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair ephemeralB = LanCrypto::generateKeyPairInBackground().result();
    const auto a = LanCrypto::deriveSession(ephemeralA, LanRole::initiator, ephemeralB.publicKey,
                                            staticB.publicKey, staticA);
    // The responder as a handshake runs it: off the calling thread, from private key bytes.
    const auto b =
        LanCrypto::deriveSessionInBackground(ephemeralB.privateKey, LanRole::responder, ephemeralA.publicKey,
                                             staticA.publicKey, staticB.privateKey)
            .result();
    // Both results are dereferenced below, so a failed derivation has to stop the test here.
    QVERIFY(a && b);
    QVERIFY(a->key == b->key);
    QCOMPARE(a->sas, b->sas);
    QCOMPARE(a->sas.size(), 6);
    QVERIFY(a->sas.toInt() >= 0);
    QCOMPARE(a->peerStatic, staticB.publicKey);
    QCOMPARE(b->peerStatic, staticA.publicKey);
    // Both claiming the same role is no agreement.
    const auto bAsInitiator = LanCrypto::deriveSession(ephemeralB, LanRole::initiator, ephemeralA.publicKey,
                                                       staticA.publicKey, staticB);
    // The derivation itself succeeds, because one side alone cannot tell that the peer chose the
    // same role. The clash shows only as keys that differ.
    QVERIFY(bAsInitiator);
    QVERIFY(!(bAsInitiator->key == a->key));
  }

  void derivationRefusesBadPeerKeys_data() {
    QTest::addColumn<int>("fault");
    QTest::newRow("our own static key") << 0;
    QTest::newRow("our own ephemeral key") << 1;
    QTest::newRow("static key of 31 bytes") << 2;
    QTest::newRow("ephemeral key of 33 bytes") << 3;
    QTest::newRow("ephemeral key of small order") << 4;
  }
  // All keys start out fresh and valid, and each row spoils exactly one of the peer's two, so a
  // refusal can be put down to that fault.
  void derivationRefusesBadPeerKeys() {
    QFETCH(int, fault);
    const X25519KeyPair own = LanCrypto::generateStaticKeyPair();
    const X25519KeyPair ownEphemeral = LanCrypto::generateStaticKeyPair();
    QByteArray peerStatic = LanCrypto::generateStaticKeyPair().publicKey;
    QByteArray peerEphemeral = LanCrypto::generateStaticKeyPair().publicKey;
    switch (fault) {
      case 0:
        peerStatic = own.publicKey;
        break;
      case 1:
        peerEphemeral = ownEphemeral.publicKey;
        break;
      case 2:
        peerStatic.chop(1);
        break;
      case 3:
        peerEphemeral.append('\0');
        break;
      default:
        // The length is right at 32 bytes, so unlike the two rows before it this key cannot be
        // refused for its size.
        peerEphemeral = QByteArray(32, '\0');
        break;
    }
    const auto result =
        LanCrypto::deriveSession(ownEphemeral, LanRole::responder, peerEphemeral, peerStatic, own);
    QVERIFY(!result);
    // A refusal has to carry a text as well. The error may be read only because the line above has
    // established that there is no value.
    QVERIFY(!result.error().isEmpty());
  }

  // Works out the code's number independently of deriveSas, then checks that the text is padded to
  // six digits. A number of 4,200,012,345 leaves 12,345 after the division by a million, so its
  // code has to read 012345.
  void pairingCodeKeepsLeadingZeros() {
    // Find a session key whose code value is below 100,000, as one in ten are.
    for (int i = 0; i < 1000; ++i) {
      const SecretKey candidate(LanCrypto::sha256(QByteArray::number(i)));
      const QByteArray four = LanCrypto::hkdfSha256(candidate.toByteArray(), {}, LanProtocol::codeLabel(), 4);
      // The four bytes are joined with the highest first. Without the cast to uchar, a byte of
      // 0x80 or more could be sign-extended where char is signed, filling the higher bits with
      // ones.
      const quint32 value = (quint32(uchar(four[0])) << 24) | (quint32(uchar(four[1])) << 16) |
                            (quint32(uchar(four[2])) << 8) | quint32(uchar(four[3]));
      if (value % 1'000'000 >= 100'000)
        continue;
      const QString sas = LanCrypto::deriveSas(candidate);
      QCOMPARE(sas.size(), 6);
      QVERIFY(sas.startsWith(QLatin1Char('0')));
      QCOMPARE(sas.toUInt(), value % 1'000'000);
      return;
    }
    // The candidates are hashes of the numbers 0 to 999, so the search goes the same way on each
    // run and does not fail by chance.
    QFAIL("no key with a small code found");
  }

  void framesOpenOnlyOnceInOrderFromThePeer_data() {
    QTest::addColumn<QString>("attack");
    QTest::addColumn<bool>("opens");
    QTest::newRow("fresh frame") << QStringLiteral("none") << true;
    QTest::newRow("replayed") << QStringLiteral("replay") << false;
    QTest::newRow("older after newer") << QStringLiteral("reorder") << false;
    QTest::newRow("reflected to its sender") << QStringLiteral("reflect") << false;
    QTest::newRow("ciphertext byte changed") << QStringLiteral("ciphertext") << false;
    QTest::newRow("tag of another frame") << QStringLiteral("tag") << false;
    QTest::newRow("other session's key") << QStringLiteral("key") << false;
    QTest::newRow("field missing") << QStringLiteral("missing") << false;
    QTest::newRow("not Base64") << QStringLiteral("base64") << false;
    QTest::newRow("not UTF-8 inside") << QStringLiteral("utf8") << false;
  }
  // Two frames are sealed before any is opened, taking the counters 0 and 1, and the row then
  // decides what reaches the receiver. The fresh row opens the second frame without the first, so
  // a gap in the counters is accepted while a step back is not.
  void framesOpenOnlyOnceInOrderFromThePeer() {
    QFETCH(QString, attack);
    QFETCH(bool, opens);
    FrameCipher initiator(sessionKey(), LanRole::initiator);
    FrameCipher responder(sessionKey(), LanRole::responder);
    const QByteArray text = R"({"t":"sync_request"})";
    const nlohmann::ordered_json first = initiator.seal("first");
    nlohmann::ordered_json frame = initiator.seal(text);
    FrameCipher* receiver = &responder;
    // It has the responder's role like the proper receiver, so the key is the one thing that
    // differs.
    FrameCipher otherSession(SecretKey(LanCrypto::sha256("another session")), LanRole::responder);

    if (attack == u"replay") {
      QVERIFY(responder.open(first));
      QVERIFY(responder.open(frame));
    } else if (attack == u"reorder") {
      QVERIFY(responder.open(frame));
      frame = first;
    } else if (attack == u"reflect") {
      // Both directions use the same key, and the role enters through the nonce. The sender could
      // therefore decrypt its own frame, and must refuse it because of the direction.
      receiver = &initiator;
    } else if (attack == u"ciphertext") {
      QByteArray ct = fieldBytes(frame, "ct");
      // One bit changes and the field is encoded again, so the Base64 stays valid and the refusal
      // has to come from the tag.
      ct[3] = char(ct[3] ^ 0x01);
      frame = withField(frame, "ct", ct);
    } else if (attack == u"tag") {
      // This tag is genuine and of the right length but was made for the frame with counter 0, so
      // it must not fit the one with counter 1.
      frame = withField(frame, "m", fieldBytes(first, "m"));
    } else if (attack == u"key") {
      receiver = &otherSession;
    } else if (attack == u"missing") {
      frame.erase("m");
    } else if (attack == u"base64") {
      frame["ct"] = "not*base64";
    } else if (attack == u"utf8") {
      // The frame is sealed properly and its tag is right, so the refusal has to come from the
      // check of the opened text. The bytes ff and fe never occur in UTF-8.
      frame = initiator.seal(QByteArray("\xff\xfe", 2));
    }
    const auto opened = receiver->open(frame);
    QCOMPARE(opened.has_value(), opens);
    if (opens)
      QCOMPARE(*opened, text);
    // A refused frame moves nothing: the sender's next frame still opens.
    if (receiver == &responder)
      QVERIFY(responder.open(initiator.seal("next")));
  }

  // Frames are sealed and opened in slices of 48 KiB: around and across their edges the frame is the one the
  // whole-frame cipher gives, it opens on both paths, and a flipped byte in any slice is refused.
  void slicedFramesMatchTheWholeFrameCipher_data() {
    QTest::addColumn<int>("size");
    // The sizes sit around the cipher's 64-byte block and the slice of 49152 bytes. A slice is 768
    // such blocks and also a multiple of three, so its Base64 is 65536 characters without padding.
    // The last size is three full slices and 17 bytes.
    for (const int size : {1, 2, 63, 64, 65, 49151, 49152, 49153, 3 * 49152 + 17})
      QTest::addRow("%d bytes", size) << size;
  }
  void slicedFramesMatchTheWholeFrameCipher() {
    QFETCH(int, size);
    QRandomGenerator random{quint32(size)};
    QByteArray text(size, Qt::Uninitialized);
    // The upper bound is exclusive, so the characters run from 32 to 126. Plain ASCII is valid
    // UTF-8, which open requires of the text.
    for (char& c : text)
      c = char(random.bounded(32, 127));
    const nlohmann::ordered_json sealed = FrameCipher(sessionKey(), LanRole::initiator).seal(text);
    // Comparing the dumped text covers the order of the fields as well as their values. The new
    // cipher seals its first frame with counter 0, hence that nonce on the other side.
    QCOMPARE(sealed.dump(),
             LanCrypto::aeadSeal(sessionKey(), FrameCipher::nonceFor(LanRole::initiator, 0), text)
                 .toJson()
                 .dump());
    QCOMPARE(FrameCipher(sessionKey(), LanRole::responder).open(sealed), std::optional(text));
    // A new cipher is needed for each opening, since one that has accepted the frame refuses it
    // the second time. The temporary lives until the whole statement ends, so it is still there
    // while the wait runs.
    QCOMPARE(test::wait(FrameCipher(sessionKey(), LanRole::responder).openInBackground(sealed)),
             std::optional(text));

    const QByteArray ct = fieldBytes(sealed, "ct");
    // The ciphertext is as long as the text, so these are its first, middle and last bytes. For a
    // size of 1 all three are index 0.
    for (const qsizetype at : {qsizetype(0), ct.size() / 2, ct.size() - 1}) {
      QByteArray flipped = ct;
      flipped[at] = char(flipped[at] ^ 0x20);
      const nlohmann::ordered_json forged = withField(sealed, "ct", flipped);
      QVERIFY(!FrameCipher(sessionKey(), LanRole::responder).open(forged));
      QVERIFY(!test::wait(FrameCipher(sessionKey(), LanRole::responder).openInBackground(forged)));
    }
    // A character outside the alphabet in the middle of the text, and padding that is not at its end.
    for (const char odd : {'*', '='}) {
      nlohmann::ordered_json broken = sealed;
      std::string& ctText = broken["ct"].get_ref<std::string&>();
      // Dividing and multiplying by four moves the middle back to the start of a group: 84
      // characters give 42, then 40. Padding can never stand first in a group, so the equals sign
      // is wrong there at any length.
      ctText[ctText.size() / 2 / 4 * 4] = odd;
      QVERIFY(!FrameCipher(sessionKey(), LanRole::responder).open(broken));
      QVERIFY(!test::wait(FrameCipher(sessionKey(), LanRole::responder).openInBackground(broken)));
    }
  }

  // Received frames go through buffers kept from the frames before them, larger and smaller ones in turn:
  // each frame reads and opens to exactly its own bytes, and a text still held elsewhere is never reused.
  void framesReadThroughKeptBuffersKeepTheirOwnBytes() {
    FrameCipher sender(sessionKey(), LanRole::initiator);
    FrameCipher receiver(sessionKey(), LanRole::responder);
    QRandomGenerator random{7};
    std::vector<std::pair<QByteArray, QByteArray>> held;  // a text and a copy of what it opened to
    int index = 0;
    // Large and small sizes alternate, so a buffer that kept its earlier length or leftover bytes
    // would show up as a text that differs.
    for (const int size : {300000, 100000, 200000, 70000, 250000, 90000}) {
      QByteArray text(size, Qt::Uninitialized);
      for (char& c : text)
        c = char(random.bounded(32, 127));
      const nlohmann::ordered_json sealed = sender.seal(text);
      QByteArray line = TcpMessage{QStringLiteral("enc"), sealed}.toLine();
      line.chop(1);
      TcpMessage message = TcpMessage::fromLine(line);
      QVERIFY(message.payload == sealed);
      // The payload is moved into the call, so the comparison with the sealed frame has to come
      // before it.
      std::optional<QByteArray> opened = test::wait(receiver.openInBackground(std::move(message.payload)));
      QCOMPARE(opened, std::optional(text));
      // Every other one is still held when it is handed back, as a page whose rows are being read.
      if (index++ % 2 == 0)
        held.emplace_back(text, *opened);
      openedTextShelf().put(std::move(*opened));
    }
    // Checked after all six frames, since a held text could be overwritten by a later frame as
    // well as by the next one.
    for (const auto& [text, opened] : held)
      QCOMPARE(opened, text);
  }

  void sealingTheSameTextTwiceDiffers() {
    FrameCipher cipher(sessionKey(), LanRole::initiator);
    const auto a = cipher.seal("same");
    const auto b = cipher.seal("same");
    QVERIFY(textOf(a, "n") != textOf(b, "n"));
    QVERIFY(textOf(a, "ct") != textOf(b, "ct"));
    // Counting starts at 0 and goes up by one for each seal. A nonce used twice under one key
    // would repeat the keystream, so equal texts would then give equal ciphertexts.
    QCOMPARE(fieldBytes(a, "n"), FrameCipher::nonceFor(LanRole::initiator, 0));
    QCOMPARE(fieldBytes(b, "n"), FrameCipher::nonceFor(LanRole::initiator, 1));
  }

  void confirmationIsAcceptedOnlyFromThePeersRole() {
    FrameCipher initiator(sessionKey(), LanRole::initiator);
    FrameCipher responder(sessionKey(), LanRole::responder);
    QVERIFY(responder.openConfirmation(initiator.sealConfirmation()));
    QVERIFY(initiator.openConfirmation(responder.sealConfirmation()));
    // The confirmation text of the wrong role, sealed in the right direction.
    FrameCipher impostor(sessionKey(), LanRole::responder);
    // Key and direction are right, so this opens as a frame. Only comparing the text inside with
    // the one expected from the peer's role can refuse it.
    QVERIFY(!impostor.openConfirmation(FrameCipher(sessionKey(), LanRole::initiator)
                                           .seal(LanProtocol::confirmationText(LanRole::responder))));
    // A confirmation sent back to its sender.
    FrameCipher fresh(sessionKey(), LanRole::initiator);
    QVERIFY(!fresh.openConfirmation(FrameCipher(sessionKey(), LanRole::initiator).sealConfirmation()));
  }

  void backgroundSealsCompleteInCallOrder() {
    FrameCipher sender(sessionKey(), LanRole::responder);
    FrameCipher receiver(sessionKey(), LanRole::initiator);
    // A large frame first, so that a small one after it would finish sealing sooner.
    const QByteArray large(8 * 1024 * 1024, 'x');
    auto order = std::make_shared<QList<int>>();
    // The lambda captures nothing, and its text, number and list are parameters by value, which
    // live in the coroutine itself. The cipher is taken by reference and has to outlive the task.
    const auto sealNumbered = [](FrameCipher& cipher, QByteArray text, int number,
                                 std::shared_ptr<QList<int>> seen) -> QCoro::Task<nlohmann::ordered_json> {
      // A QCoro task runs at once up to its first suspension, so sealing is requested in the order
      // of the three calls below. The number is added only after the await resumes, so the list
      // records completion.
      auto sealing = cipher.sealInBackground(std::move(text));
      nlohmann::ordered_json sealed = co_await sealing;
      seen->append(number);
      co_return sealed;
    };
    auto first = sealNumbered(sender, large, 1, order);
    auto second = sealNumbered(sender, "small", 2, order);
    auto third = sealNumbered(sender, "smaller", 3, order);
    // The third is awaited first, so the order found in the list cannot come from the order of the
    // waits.
    const auto sealedThird = test::wait(std::move(third));
    const auto sealedFirst = test::wait(std::move(first));
    const auto sealedSecond = test::wait(std::move(second));
    QCOMPARE(*order, QList<int>({1, 2, 3}));
    QCOMPARE(test::wait(receiver.openInBackground(sealedFirst)), std::optional(large));
    QCOMPARE(test::wait(receiver.openInBackground(sealedSecond)), std::optional(QByteArray("small")));
    // The background path keeps the same record of accepted counters: the second frame is refused
    // when repeated, and the third still opens afterwards.
    QVERIFY(!test::wait(receiver.openInBackground(sealedSecond)));
    QCOMPARE(test::wait(receiver.openInBackground(sealedThird)), std::optional(QByteArray("smaller")));
  }

  // The cipher goes with its session while a frame is being opened or sealed on another thread.
  void cipherGoneMidAwait() {
    auto sender = std::make_unique<FrameCipher>(sessionKey(), LanRole::initiator);
    auto receiver = std::make_unique<FrameCipher>(sessionKey(), LanRole::responder);
    const nlohmann::ordered_json frame = sender->seal(QByteArray(4 * 1024 * 1024, 'y'));
    auto opening = receiver->openInBackground(frame);
    auto sealing = sender->sealInBackground(QByteArray(4 * 1024 * 1024, 'z'));
    receiver.reset();
    sender.reset();
    // The two directions end differently. Opening gives nothing once its cipher is gone, although
    // the frame was valid, while a seal already under way still delivers a complete frame.
    QVERIFY(!test::wait(std::move(opening)));
    const auto sealed = test::wait(std::move(sealing));
    // This frame was the sender's second and carries counter 1, which a new responder accepts as
    // its first.
    QVERIFY(FrameCipher(sessionKey(), LanRole::responder).open(sealed));
  }
};

// Provides an event loop without a GUI, which the awaited background work needs in order to
// resume. The moc include after it is required because the Q_OBJECT class is declared in a source
// file.
QTEST_GUILESS_MAIN(TestLanCrypto)
#include "tst_lan_crypto.moc"
