#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QList>

#include <optional>

namespace quelta {

// A domain name as its labels, without escaping: DNS-SD instance names may hold dots, spaces and any
// UTF-8, which a dotted text could not carry. Compared without regard to ASCII case, as DNS does.
using DnsName = QList<QByteArray>;

bool sameDnsName(const DnsName& a, const DnsName& b);
DnsName dnsName(std::initializer_list<const char*> labels);

namespace DnsType {
inline constexpr quint16 a = 1;
inline constexpr quint16 ptr = 12;
inline constexpr quint16 txt = 16;
inline constexpr quint16 aaaa = 28;
inline constexpr quint16 srv = 33;
inline constexpr quint16 any = 255;
}  // namespace DnsType

struct DnsQuestion {
  DnsName name;
  quint16 type = DnsType::any;
};

// One resource record of the kinds DNS-SD uses; the fields that its type does not have stay empty.
struct DnsRecord {
  DnsName name;
  quint16 type = DnsType::a;
  quint32 ttl = 120;
  bool cacheFlush = false;  // a record this host alone answers for
  DnsName target;           // PTR and SRV
  quint16 port = 0;         // SRV
  QList<QByteArray> txt;    // TXT: "key=value" strings
  QHostAddress address;     // A and AAAA
};

// A multicast DNS message (RFC 6762): queries or answers. Answer, authority and additional records are
// read into one list; records of other types are passed over.
struct DnsMessage {
  bool response = false;
  QList<DnsQuestion> questions;
  QList<DnsRecord> records;

  // Names are written without compression.
  QByteArray encode() const;
  // None for anything malformed: a truncated field, a label or name over its size, a compression
  // pointer that loops or points forward, more records than the packet can hold, names whose labels and
  // pointer hops together outnumber the packet's bytes.
  static std::optional<DnsMessage> decode(QByteArrayView packet);
};

// The value of "key=" in TXT strings (keys compared without regard to ASCII case); none when absent.
std::optional<QByteArray> txtValue(const QList<QByteArray>& txt, QByteArrayView key);

}  // namespace quelta
