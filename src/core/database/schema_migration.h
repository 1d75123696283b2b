#pragma once

#include "core/database/sql_database.h"
#include "core/database/table.h"

#include <QString>

namespace quelta {

// How every database file is opened: create for a new file, the stepwise upgrade for an older one, then
// the connection settings. Each upgrade step first looks whether its work is already there, so a file
// whose tables do not match their recorded version still upgrades, and a failed upgrade can run again.
OpenStrategy buildSchemaMigration();

// The upgrade steps' three table operations, on the worker. Errors are thrown as SqlError.
namespace SchemaSteps {
bool tableExists(SqlConnection& connection, const QString& table);
QStringList columnNames(SqlConnection& connection, const QString& table);
void createTableIfMissing(SqlConnection& connection, const TableInfo& table);
// A missing table is created in its current definition, which holds the column.
void addColumnIfMissing(SqlConnection& connection, const TableInfo& table, const QString& column);
// Rebuilds the table into its current definition in one transaction, keeping the values of every
// declared column the old table has. A required column that the old table lacks, or that holds NULL
// there, takes a sound value (its default; the default mode order; the current time; else empty or 0)
// instead of failing the rebuild.
void rebuildTableFromSchema(SqlConnection& connection, const TableInfo& table);
// The SQL value that the rebuild gives a required column it has no value for.
QString requiredColumnFill(const TableInfo& table, const ColumnInfo& column);
void upgrade(SqlConnection& connection, int from);
}  // namespace SchemaSteps

}  // namespace quelta
