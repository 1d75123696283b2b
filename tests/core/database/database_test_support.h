#pragma once

#include "core/async/stream.h"
#include "core/database/app_database.h"
#include "core/database/sql_value.h"
#include "support/stream_recorder.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <exception>
#include <memory>

namespace quelta::testing {

using test::flush;
using test::Recorder;

template <typename T>
T await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

// A database in a fresh temporary directory.
struct TempDatabase {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;

  TempDatabase() : db(std::make_unique<AppDatabase>(QStringLiteral("test"), dir.path())) {}

  // Waits until everything sent to the worker before has run and its deliveries have arrived. Twice:
  // re-runs of watched queries queue behind the jobs already waiting when their write finished.
  void barrier() {
    QCoro::waitFor(db->run([](DbContext&) {}));
    QCoro::waitFor(db->run([](DbContext&) {}));
    flush();
  }

  // Every row of a raw query, each as its column values.
  QList<QList<SqlValue>> rows(const QString& sql, const SqlArgs& args = {}) {
    auto result = QCoro::waitFor(db->run([sql, args](DbContext& context) {
      QList<QList<SqlValue>> out;
      context.connection().query(sql, args, [&](const SqlStatement& s) {
        QList<SqlValue> row;
        for (int i = 0; i < s.columnCount(); ++i)
          row.append(s.value(i));
        out.append(row);
      });
      return out;
    }));
    if (!result)
      qFatal("query failed: %s", qPrintable(result.error().message));
    return *result;
  }
  SqlValue value(const QString& sql, const SqlArgs& args = {}) {
    const auto all = rows(sql, args);
    return all.isEmpty() || all.front().isEmpty() ? SqlValue{} : all.front().front();
  }
  Result<void> exec(const QString& sql, const SqlArgs& args = {}) {
    return QCoro::waitFor(
        db->run([sql, args](DbContext& context) { context.connection().execute(sql, args); }));
  }
};

}  // namespace quelta::testing

// Lets QCOMPARE print stored values.
namespace quelta {
inline char* toString(const SqlValue& value) {
  if (std::holds_alternative<std::monostate>(value))
    return qstrdup("NULL");
  if (const qint64* i = std::get_if<qint64>(&value))
    return qstrdup(QByteArray::number(*i).constData());
  if (const double* d = std::get_if<double>(&value))
    return qstrdup(QByteArray::number(*d).constData());
  if (const QString* s = std::get_if<QString>(&value))
    return qstrdup(('\'' + s->toUtf8() + '\'').constData());
  return qstrdup("<blob>");
}
}  // namespace quelta
