#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <sodium.h>

#include <array>
#include <cstdint>

namespace quelta {

// 32 secret bytes (a private X25519 key or a session key) that are wiped when the value goes away. Copies
// are independent, so a background job can hold its own and wipe it when done.
class SecretKey {
 public:
  static constexpr qsizetype kSize = 32;

  SecretKey() { bytes_.fill(0); }
  // `bytes` must be kSize long; see fromBytes for outside input.
  explicit SecretKey(QByteArrayView bytes) {
    Q_ASSERT(bytes.size() == kSize);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), kSize, bytes_.begin());
  }
  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  ~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

  static std::optional<SecretKey> fromBytes(QByteArrayView bytes) {
    if (bytes.size() != kSize)
      return std::nullopt;
    return SecretKey(bytes);
  }

  const std::uint8_t* data() const { return bytes_.data(); }
  std::uint8_t* data() { return bytes_.data(); }
  // A copy the caller owns; for storing the key (Base64) and for tests.
  QByteArray toByteArray() const { return QByteArray(reinterpret_cast<const char*>(data()), kSize); }

  // Compared in constant time.
  bool operator==(const SecretKey& other) const {
    return sodium_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
  }

 private:
  std::array<std::uint8_t, kSize> bytes_;
};

}  // namespace quelta
