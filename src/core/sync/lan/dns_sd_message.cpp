/*
 * Writes DNS messages to packet bytes and reads them back, with big-endian numbers throughout.
 * Encoding appends each field to a byte array; a record's data is built apart first, because its
 * length goes in front of it. Decoding moves one Reader through the packet from the header to the
 * last record, and a failed read marks the reader for good, so several fields can be read in a row
 * and checked once. A packet is taken whole or refused whole: one malformed record gives no
 * message at all.
 */
#include "core/sync/lan/dns_sd_message.h"

#include <QtEndian>

namespace quelta {
namespace {

constexpr qsizetype kMaxLabel = 63;
constexpr qsizetype kMaxName = 255;
constexpr int kMaxPointers = 32;

// A cursor over bytes it does not own, so the packet must outlive it. After a failure the number
// reads give 0 and the others give empty results, and the position no longer moves.
class Reader {
 public:
  // Compression lets a two-byte pointer stand for a whole name, so names could make a packet's work grow
  // far beyond its size: the labels and pointer hops of all its names together may not outnumber its bytes.
  explicit Reader(QByteArrayView packet) : packet_(packet), nameSteps_(packet.size()) {}

  bool ok() const { return ok_; }
  qsizetype position() const { return pos_; }

  quint8 u8() {
    if (!need(1))
      return 0;
    return quint8(packet_[pos_++]);
  }
  quint16 u16() {
    if (!need(2))
      return 0;
    const quint16 v = qFromBigEndian<quint16>(packet_.data() + pos_);
    pos_ += 2;
    return v;
  }
  quint32 u32() {
    if (!need(4))
      return 0;
    const quint32 v = qFromBigEndian<quint32>(packet_.data() + pos_);
    pos_ += 4;
    return v;
  }
  QByteArray bytes(qsizetype n) {
    if (!need(n))
      return {};
    QByteArray out(packet_.data() + pos_, n);
    pos_ += n;
    return out;
  }
  void skip(qsizetype n) {
    if (need(n))
      pos_ += n;
  }

  // Follows compression pointers, each strictly backwards, at most kMaxPointers of them.
  DnsName name() {
    DnsName labels;
    qsizetype at = pos_;
    qsizetype resumeAt = -1;
    // The count starts at 1 for the closing zero byte, and each label adds its length byte to its
    // text: "_http", "_tcp", "local" make 1 + 6 + 5 + 6 = 18.
    qsizetype total = 1;
    int pointers = 0;
    while (ok_) {
      if (at >= packet_.size())
        return fail();
      const quint8 length = quint8(packet_[at]);
      if (length == 0) {
        ++at;
        break;
      }
      if ((length & 0xC0) == 0xC0) {
        if (at + 1 >= packet_.size() || ++pointers > kMaxPointers || --nameSteps_ < 0)
          return fail();
        // The low 14 bits are an offset from the packet's start: the bytes C0 0C point at 12. The
        // labels found there can run forward to this same pointer again; the limits on hops, name
        // length and steps end such a loop.
        const qsizetype target = ((length & 0x3F) << 8) | quint8(packet_[at + 1]);
        if (target >= at)
          return fail();
        // The first pointer alone sets where reading goes on, since the next field follows it: a
        // pointer at 44 resumes at 46, wherever the name leads.
        if (resumeAt < 0)
          resumeAt = at + 2;
        at = target;
        continue;
      }
      if ((length & 0xC0) != 0 || length > kMaxLabel || at + 1 + length > packet_.size())
        return fail();
      total += length + 1;
      if (total > kMaxName || --nameSteps_ < 0)
        return fail();
      labels.append(QByteArray(packet_.data() + at + 1, length));
      at += 1 + length;
    }
    pos_ = resumeAt >= 0 ? resumeAt : at;
    return labels;
  }

 private:
  bool need(qsizetype n) {
    if (!ok_ || n < 0 || pos_ + n > packet_.size())
      ok_ = false;
    return ok_;
  }
  DnsName fail() {
    ok_ = false;
    return {};
  }

  QByteArrayView packet_;
  qsizetype pos_ = 0;
  qsizetype nameSteps_;
  bool ok_ = true;
};

void putU16(QByteArray& out, quint16 v) {
  out.append(char(v >> 8));
  out.append(char(v & 0xFF));
}

void putU32(QByteArray& out, quint32 v) {
  putU16(out, quint16(v >> 16));
  putU16(out, quint16(v & 0xFFFF));
}

void putName(QByteArray& out, const DnsName& name) {
  for (const QByteArray& label : name) {
    // A longer label is cut, because a length byte above 63 has one of its top two bits set and
    // would be taken for a pointer or refused.
    const QByteArray part = label.left(kMaxLabel);
    out.append(char(part.size()));
    out.append(part);
  }
  out.append('\0');
}

QByteArray rdataOf(const DnsRecord& record) {
  QByteArray data;
  switch (record.type) {
    case DnsType::ptr:
      putName(data, record.target);
      break;
    case DnsType::srv:
      putU16(data, 0);  // priority
      putU16(data, 0);  // weight
      putU16(data, record.port);
      putName(data, record.target);
      break;
    case DnsType::txt:
      for (const QByteArray& entry : record.txt) {
        const QByteArray part = entry.left(255);
        data.append(char(part.size()));
        data.append(part);
      }
      // TXT data holds at least one string, so an empty list is written as one string of length
      // zero. Decoding drops zero-length strings and so gives the empty list back.
      if (record.txt.isEmpty())
        data.append('\0');
      break;
    case DnsType::a:
      putU32(data, record.address.toIPv4Address());
      break;
    case DnsType::aaaa: {
      const Q_IPV6ADDR v6 = record.address.toIPv6Address();
      data.append(reinterpret_cast<const char*>(v6.c), 16);
      break;
    }
    default:
      break;
  }
  return data;
}

}  // namespace

bool sameDnsName(const DnsName& a, const DnsName& b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

DnsName dnsName(std::initializer_list<const char*> labels) {
  DnsName name;
  for (const char* label : labels)
    name.append(QByteArray(label));
  return name;
}

std::optional<QByteArray> txtValue(const QList<QByteArray>& txt, QByteArrayView key) {
  for (const QByteArray& entry : txt) {
    const qsizetype eq = entry.indexOf('=');
    const QByteArrayView entryKey = eq < 0 ? QByteArrayView(entry) : QByteArrayView(entry).first(eq);
    // The first entry with the key wins. An entry without "=" gives an empty value, which is not
    // the same as none. The split is at the first "=", so "a=b=c" gives "b=c" for "a".
    if (entryKey.compare(key, Qt::CaseInsensitive) == 0)
      return eq < 0 ? QByteArray() : entry.mid(eq + 1);
  }
  return std::nullopt;
}

QByteArray DnsMessage::encode() const {
  QByteArray out;
  putU16(out, 0);                           // id: 0 in multicast DNS
  putU16(out, response ? 0x8400 : 0x0000);  // a response is authoritative
  putU16(out, quint16(questions.size()));
  putU16(out, quint16(response ? records.size() : 0));
  putU16(out, 0);
  putU16(out, quint16(response ? 0 : records.size()));  // a query's known answers travel as additional
  for (const DnsQuestion& q : questions) {
    putName(out, q.name);
    putU16(out, q.type);
    putU16(out, 1);
  }
  for (const DnsRecord& r : records) {
    putName(out, r.name);
    putU16(out, r.type);
    // The low bits are class 1, Internet; the top bit carries cacheFlush, and decode reads it from
    // the same place.
    putU16(out, quint16(r.cacheFlush ? 0x8001 : 0x0001));
    putU32(out, r.ttl);
    const QByteArray data = rdataOf(r);
    putU16(out, quint16(data.size()));
    out.append(data);
  }
  return out;
}

std::optional<DnsMessage> DnsMessage::decode(QByteArrayView packet) {
  Reader in(packet);
  DnsMessage message;
  in.u16();
  const quint16 flags = in.u16();
  const int questionCount = in.u16();
  // The counts are added up, so the order in which the three reads run makes no difference. The
  // sum is at most 3 * 65535 = 196605.
  const int recordCount = in.u16() + in.u16() + in.u16();
  if (!in.ok())
    return std::nullopt;
  // Every question takes at least 5 bytes and every record at least 11: counts beyond that are lies.
  if (questionCount * 5 + recordCount * 11 > packet.size())
    return std::nullopt;
  message.response = (flags & 0x8000) != 0;
  for (int i = 0; i < questionCount && in.ok(); ++i) {
    DnsQuestion q;
    q.name = in.name();
    q.type = in.u16();
    in.u16();
    message.questions.append(std::move(q));
  }
  for (int i = 0; i < recordCount && in.ok(); ++i) {
    DnsRecord r;
    r.name = in.name();
    r.type = in.u16();
    const quint16 cls = in.u16();
    r.cacheFlush = (cls & 0x8000) != 0;
    r.ttl = in.u32();
    const quint16 length = in.u16();
    if (!in.ok() || in.position() + length > packet.size())
      return std::nullopt;
    // Names in the data may follow pointers to earlier bytes, but the cursor comes back behind the
    // pointer, so data of every type has to end exactly here.
    const qsizetype end = in.position() + length;
    bool keep = true;
    switch (r.type) {
      case DnsType::ptr:
        r.target = in.name();
        break;
      case DnsType::srv:
        in.u16();
        in.u16();
        r.port = in.u16();
        r.target = in.name();
        break;
      case DnsType::txt:
        // A last string that runs past the end leaves this loop too, and the check of the end
        // position below refuses it.
        while (in.ok() && in.position() < end) {
          const quint8 n = in.u8();
          if (n > 0)
            r.txt.append(in.bytes(n));
        }
        break;
      case DnsType::a:
        if (length != 4)
          return std::nullopt;
        r.address = QHostAddress(in.u32());
        break;
      case DnsType::aaaa: {
        if (length != 16)
          return std::nullopt;
        const QByteArray raw = in.bytes(16);
        if (in.ok())
          r.address = QHostAddress(reinterpret_cast<const quint8*>(raw.constData()));
        break;
      }
      default:
        // Skipping by the declared length puts the cursor at the start of the next record.
        keep = false;
        in.skip(length);
        break;
    }
    if (!in.ok() || in.position() != end)
      return std::nullopt;
    if (keep)
      message.records.append(std::move(r));
  }
  // This catches a failure among the questions, after which the record loop does not run.
  if (!in.ok())
    return std::nullopt;
  return message;
}

}  // namespace quelta
