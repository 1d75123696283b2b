#pragma once

#include "core/database/sql_connection.h"
#include "core/database/sql_error.h"
#include "core/database/sql_value.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>
#include <type_traits>

namespace quelta {

enum class SqlType { Text, Integer, Real, Blob };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A column's default, written into the table's definition as an SQL literal.
struct SqlDefault {
  enum class Kind { None, Text, Integer, Real };
  Kind kind = Kind::None;
  std::string_view text;
  qint64 integer = 0;

  bool has() const { return kind != Kind::None; }
};
constexpr SqlDefault defaultText(std::string_view text) {
  return {SqlDefault::Kind::Text, text, 0};
}
constexpr SqlDefault defaultInteger(qint64 value) {
  return {SqlDefault::Kind::Integer, {}, value};
}
// A real default, written as its decimal literal ("1.0").
constexpr SqlDefault defaultReal(std::string_view decimal) {
  return {SqlDefault::Kind::Real, decimal, 0};
}
constexpr SqlDefault defaultBool(bool value) {
  return {SqlDefault::Kind::Integer, {}, value ? 1 : 0};
}

// Codecs turn a field's value into its stored value and back. A codec whose isConverter is true is a
// column converter: the integrity check leaves such columns to the engine's NOT NULL constraint.
struct TextCodec {
  using Value = QString;
  static constexpr SqlType type = SqlType::Text;
  static constexpr bool isConverter = false;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return v; }
  static Value read(const SqlStatement& s, int column) { return s.text(column); }
};

template <typename Int>
struct IntegerCodec {
  using Value = Int;
  static constexpr SqlType type = SqlType::Integer;
  static constexpr bool isConverter = false;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return qint64(v); }
  static Value read(const SqlStatement& s, int column) { return Value(s.int64(column)); }
};

// Stored as 1 or 0; any stored value other than 0 reads as true.
struct BoolCodec {
  using Value = bool;
  static constexpr SqlType type = SqlType::Integer;
  static constexpr bool isConverter = false;
  static constexpr bool isBoolean = true;
  static SqlValue write(const Value& v) { return qint64(v ? 1 : 0); }
  static Value read(const SqlStatement& s, int column) { return s.int64(column) != 0; }
};

struct RealCodec {
  using Value = double;
  static constexpr SqlType type = SqlType::Real;
  static constexpr bool isConverter = false;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return v; }
  static Value read(const SqlStatement& s, int column) { return s.real(column); }
};

struct BlobCodec {
  using Value = QByteArray;
  static constexpr SqlType type = SqlType::Blob;
  static constexpr bool isConverter = false;
  static constexpr bool isBoolean = false;
  static SqlValue write(const Value& v) { return v; }
  static Value read(const SqlStatement& s, int column) { return s.blob(column); }
};

// A nullable column: none is NULL both ways and the inner codec sees only real values.
template <typename Inner>
struct Nullable {
  using Value = std::optional<typename Inner::Value>;
  static constexpr SqlType type = Inner::type;
  static constexpr bool isConverter = Inner::isConverter;
  static constexpr bool isBoolean = Inner::isBoolean;
  static SqlValue write(const Value& v) { return v ? Inner::write(*v) : SqlValue{}; }
  static Value read(const SqlStatement& s, int column) {
    if (s.isNull(column))
      return std::nullopt;
    return Inner::read(s, column);
  }
};

template <typename T>
struct DefaultCodec;
template <>
struct DefaultCodec<QString> {
  using type = TextCodec;
};
template <>
struct DefaultCodec<qint64> {
  using type = IntegerCodec<qint64>;
};
template <>
struct DefaultCodec<int> {
  using type = IntegerCodec<int>;
};
template <>
struct DefaultCodec<bool> {
  using type = BoolCodec;
};
template <>
struct DefaultCodec<double> {
  using type = RealCodec;
};
template <>
struct DefaultCodec<QByteArray> {
  using type = BlobCodec;
};
template <typename T>
struct DefaultCodec<std::optional<T>> {
  using type = Nullable<typename DefaultCodec<T>::type>;
};

template <typename M>
struct MemberTraits;
template <typename R, typename V>
struct MemberTraits<V R::*> {
  using Row = R;
  using Value = V;
};

// One column of a table declaration: the row record's field, its SQL name, and what the field's type and
// codec imply (storage type, NOT NULL exactly for a non-optional field, CHECK exactly for booleans).
template <typename RowT, typename CodecT>
struct Column {
  using Row = RowT;
  using Codec = CodecT;
  using Value = typename Codec::Value;

  std::string_view field;
  std::string_view sqlName;
  Value Row::*member;
  SqlDefault defaultValue;

  static constexpr bool notNull = !IsOptional<Value>::value;
  constexpr bool requiredOnInsert() const { return notNull && !defaultValue.has(); }

  SqlValue write(const Row& row) const { return Codec::write(row.*member); }
  void read(Row& row, const SqlStatement& statement, int column) const {
    if constexpr (notNull) {
      if (statement.isNull(column))
        throw SqlError(SqlError::Kind::Format,
                       QStringLiteral("NULL in the non-null column ") + QString::fromLatin1(sqlName));
    }
    row.*member = Codec::read(statement, column);
  }
};

template <typename Value, typename Conv>
struct CodecFor {
  using type = std::conditional_t<IsOptional<Value>::value && !IsOptional<typename Conv::Value>::value,
                                  Nullable<Conv>, Conv>;
};
template <typename Value>
struct CodecFor<Value, void> {
  using type = typename DefaultCodec<Value>::type;
};

// column<&Row::field>("field", "sql_name"), or with a converter: column<&Row::field, Converter>(...).
// A converter of T on a field of std::optional<T> is wrapped for none by itself.
template <auto Member, typename Conv = void>
constexpr auto column(std::string_view field, std::string_view sqlName, SqlDefault defaultValue = {}) {
  using Traits = MemberTraits<decltype(Member)>;
  using Value = typename Traits::Value;
  using Codec = typename CodecFor<Value, Conv>::type;
  static_assert(std::is_same_v<typename Codec::Value, Value>, "the codec does not read the field's type");
  return Column<typename Traits::Row, Codec>{field, sqlName, Member, defaultValue};
}

}  // namespace quelta
