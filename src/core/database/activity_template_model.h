#pragma once

#include "core/domain/activity.h"
#include "core/domain/activity_template.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace quelta {

// The stored form of one activity_templates row, without its workspace; the blueprint is the JSON text
// `payload`, an object of 23 keys in a fixed order.
struct ActivityTemplateModel {
  QString id;
  QString name;
  qint64 sortOrder = 0;
  QString payload;
  DateTime createdAt;
  DateTime updatedAt;

  bool operator==(const ActivityTemplateModel&) const = default;

  static ActivityTemplateModel fromEntity(const ActivityTemplate& value);
  // Throws SqlError: Format for a payload that is not a JSON object or holds a bad date text, Type for a
  // value of the wrong kind, Range for an enum position outside its enum.
  ActivityTemplate toEntity(const DateTime& now) const;
  ActivityTemplate toEntity() const;
  // The templates whose payload reads; each unreadable one is logged and left out, so one bad row
  // neither hides the others nor keeps the user from seeing and removing them.
  static QList<ActivityTemplate> toEntities(const QList<ActivityTemplateModel>& models);

  static nlohmann::ordered_json blueprintToMap(const Activity& activity);
  // A rebuilt blueprint: id "", not started, created at `now`, no dates, completions or links to others.
  static Activity blueprintFromMap(const nlohmann::ordered_json& map, const DateTime& now);
  // Compact JSON, non-ASCII characters as they are.
  static QString blueprintToText(const Activity& activity);
};

}  // namespace quelta
