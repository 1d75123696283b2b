#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelta {

// What a reader asked of a flat object that it does not hold: the contents of an object below the top one
// or of an array inside an array, or the JSON text of a value. The caller reads the text as a tree instead.
class FlatJsonUnsupported : public std::exception {
 public:
  const char* what() const noexcept override { return "not held by a flat JSON object"; }
};

// A member's value of a flat object, or an element of an array member. Numbers are typed as the tree
// parser types them: unsigned when not negative, signed when negative, real with a fraction or an exponent.
class FlatJsonValue {
 public:
  enum class Kind : std::uint8_t {
    null,
    boolean,
    unsignedInteger,
    signedInteger,
    real,
    string,
    array,
    object
  };

  Kind kind() const { return kind_; }
  bool boolean() const { return boolean_; }
  std::uint64_t unsignedValue() const { return unsigned_; }
  std::int64_t signedValue() const { return signed_; }
  double realValue() const { return real_; }
  // A string's text with its escapes decoded (UTF-8).
  std::string_view text() const { return text_; }
  // An array's elements; throws FlatJsonUnsupported for an array that is itself an element.
  std::span<const FlatJsonValue> elements() const {
    if (kind_ != Kind::array || !held_)
      throw FlatJsonUnsupported();
    return {elements_, count_};
  }

 private:
  friend class FlatJsonObject;

  Kind kind_ = Kind::null;
  bool held_ = true;      // an array whose elements are held
  bool decoded_ = false;  // a string whose text is in the object's decoded texts, at `first_`
  bool boolean_ = false;
  std::uint32_t first_ = 0;  // an array: its first element's index; a decoded string: its text's offset
  std::uint32_t count_ = 0;  // an array: its elements; a decoded string: its text's size
  std::uint64_t unsigned_ = 0;
  std::int64_t signed_ = 0;
  double real_ = 0;
  std::string_view text_;
  const FlatJsonValue* elements_ = nullptr;
};

// One JSON object read from its text without building a tree: each member's value as it is for scalars
// and strings, an array of them with its elements, anything deeper only checked and typed. Members are
// found by key in constant time. A reader over the tree and one over this object give the same for every
// text this object takes; for anything else `read` refuses, and the tree is built as before.
class FlatJsonObject {
 public:
  static constexpr int kMaxMembers = 96;
  static constexpr int kMaxNesting = 64;

  // Reads `text`, which has to outlive the reads of this object, as exactly one JSON object with white
  // space around it. False, leaving nothing to read, for anything the tree parser would refuse and for
  // what this object does not give as the tree does: a key written with escapes, a repeated key, a number
  // that does not convert exactly, more members or deeper nesting than above. The object's memory is kept
  // from one read to the next.
  bool read(std::string_view text);

  // The member's value; nullptr when the object has no such key.
  const FlatJsonValue* find(std::string_view key) const;

 private:
  bool member();
  bool value(FlatJsonValue& out, bool element);
  bool string(FlatJsonValue& out);
  bool number(FlatJsonValue& out);
  bool skip(int depth);
  bool skipString();
  bool escape(std::string* out);
  int codeUnit();
  void finish();

  bool literal(std::string_view word) {
    if (size_t(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }
  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
      ++at_;
  }
  bool take(char c) {
    if (at_ == end_ || *at_ != c)
      return false;
    ++at_;
    return true;
  }

  // Mixes the key's size with its first and last eight bytes: keys of one object differ there.
  static std::uint32_t hash(std::string_view key) {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (key.size() >= 8) {
      std::memcpy(&head, key.data(), 8);
      std::memcpy(&tail, key.data() + key.size() - 8, 8);
    } else {
      for (const char c : key)
        head = (head << 8) | static_cast<unsigned char>(c);
    }
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15ULL) ^ (tail + key.size()) * 0xC2B2AE3D27D4EB4FULL;
    return std::uint32_t(mixed >> 32);
  }

  const char* at_ = nullptr;
  const char* end_ = nullptr;
  std::vector<std::pair<std::string_view, FlatJsonValue>> members_;
  std::vector<FlatJsonValue> elements_;
  std::string decoded_;  // the texts of strings written with escapes
  // Open addressing over the members' keys: a member's index + 1, 0 for an empty slot.
  std::array<std::uint8_t, 256> slots_{};
};

}  // namespace quelta
