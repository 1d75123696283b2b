#pragma once

#include <QString>

#include <stdexcept>

namespace quelta {

// An error of the typed SQL layer. Worker-side code throws it; the asynchronous entry points turn it
// into a DatabaseFailure carrying its text.
class SqlError : public std::runtime_error {
 public:
  enum class Kind {
    Engine,       // SQLite refused a statement (constraint, syntax, I/O, busy)
    InvalidData,  // a write refused by the table's integrity check before any SQL ran
    Format,       // a stored text that is not what its column's converter reads
    Type,         // a stored JSON value of the wrong kind for its column
    Range,        // a stored enum position outside its enum
    Closed,       // the database has been closed
  };

  SqlError(Kind kind, const QString& message, int engineCode = 0)
      : std::runtime_error(message.toStdString()), kind_(kind), engineCode_(engineCode) {}

  Kind kind() const { return kind_; }
  // The SQLite result code for Kind::Engine, else 0.
  int engineCode() const { return engineCode_; }
  QString message() const { return QString::fromStdString(what()); }

 private:
  Kind kind_;
  int engineCode_;
};

}  // namespace quelta
