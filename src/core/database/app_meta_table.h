#pragma once

#include "core/database/table.h"

#include <QString>

#include <array>
#include <string_view>
#include <tuple>

namespace quelta {

// One bookkeeping value of the database under a text key; structured values are JSON text.
struct AppMetaRow {
  QString key;
  QString value;
  bool operator==(const AppMetaRow&) const = default;
};

struct AppMeta {
  using Row = AppMetaRow;
  static constexpr std::string_view sqlName = "app_meta";
  static constexpr auto columns =
      std::make_tuple(column<&AppMetaRow::key>("key", "key"), column<&AppMetaRow::value>("value", "value"));
  static constexpr std::array<std::string_view, 1> primaryKey = {"key"};
};

using AppMetaTable = Table<AppMeta>;

class AppMetaCompanion : public Companion<AppMeta> {
 public:
  AppMetaCompanion() = default;
  // Both columns are required on insert.
  static AppMetaCompanion insert(const QString& key, const QString& value) {
    AppMetaCompanion c;
    c.set(&AppMetaRow::key, key);
    c.set(&AppMetaRow::value, value);
    return c;
  }
};

}  // namespace quelta
