#pragma once

#include "core/database/activity_exception_model.h"
#include "core/database/activity_model.h"
#include "core/database/knowledge_item_model.h"
#include "core/database/tag_model.h"
#include "core/time/calendar_date.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quelta {

class FlatJsonObject;

// Writers keep the key order, which peers and the cloud service compare byte for byte.
using WireObject = nlohmann::ordered_json;
// Readers take what a parser gives; a plain object keeps reading large answers linear.
using WireValue = nlohmann::json;

// A wire object that cannot become a row: a required key missing or of the wrong type, or a required
// instant that does not parse.
class WireFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Maps the rows of the four synchronised kinds to the JSON objects exchanged with the cloud service and
// with LAN peers, and back. Writers emit every key (null where the row has none); readers accept the
// shapes older writers send and fill defaults, but throw WireFormatError where a row cannot be trusted.
//
// Update and creation times travel as UTC instants ("Z"), so the newer of two writes is decided by the
// instant and not by two devices' wall clocks; days and wall-clock times stay local readings.
class DataTransformer {
 public:
  // The clock gives "now" for a creation time that an object leaves out.
  explicit DataTransformer(std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>());

  WireObject tagToJson(const TagModel& tag) const;
  WireObject activityToJson(const ActivityModel& activity) const;
  WireObject knowledgeToJson(const KnowledgeItemModel& item) const;
  WireObject activityExceptionToJson(const ActivityExceptionModel& exception) const;
  // The text that dumping activityToJson() gives, byte for byte, written without building the tree.
  std::string activityText(const ActivityModel& activity) const;

  TagModel tagFromJson(const WireValue& object) const;
  ActivityModel activityFromJson(const WireValue& object) const;
  KnowledgeItemModel knowledgeFromJson(const WireValue& object) const;
  ActivityExceptionModel activityExceptionFromJson(const WireValue& object) const;

  // The same readers over an object's JSON text, read without building its tree through `workspace`,
  // whose memory serves one row after another. Each gives what its tree reader gives, or none, and the
  // tree reader is then asked: for a text the flat object does not take or a value it does not hold, and
  // for a row that cannot be read, whose error the tree reader raises in its own words.
  std::optional<TagModel> tagFromText(std::string_view text, FlatJsonObject& workspace) const;
  std::optional<ActivityModel> activityFromText(std::string_view text, FlatJsonObject& workspace) const;
  std::optional<KnowledgeItemModel> knowledgeFromText(std::string_view text, FlatJsonObject& workspace) const;
  std::optional<ActivityExceptionModel> activityExceptionFromText(std::string_view text,
                                                                  FlatJsonObject& workspace) const;

  // "#" and the low 24 bits as six upper-case hexadecimal digits; the alpha byte is dropped.
  static QString colorToHex(qint64 color);
  // A number with its alpha forced to FF, or a six-digit hexadecimal text with or without "#".
  static std::optional<qint64> parseColor(const WireValue& value);
  static QStringList parseStringList(const WireValue& value);
  static QList<qint64> parseIntList(const WireValue& value);
  // Any number truncated to an integer, saturating beyond 64 bits; anything else is none.
  static std::optional<qint64> parseInteger(const WireValue& value);
  // An array of texts throws on a bad element; a text holding such an array gives an empty list instead.
  static QList<DateTime> parseDateList(const WireValue& value);
  static QList<CalendarDate> parseCalendarDayList(const WireValue& value);
  static std::optional<CalendarDate> parseCalendarDay(const WireValue& value);
  // A text that parses; anything else is none.
  static std::optional<DateTime> parseDate(const WireValue& value);
  // A UTC value becomes the local value with the same clock fields.
  static std::optional<DateTime> parseWallClock(const WireValue& value);
  // The instant as it travels: UTC with "Z".
  static QString instantToText(const DateTime& value);

 private:
  std::shared_ptr<const Clock> clock_;
};

}  // namespace quelta
