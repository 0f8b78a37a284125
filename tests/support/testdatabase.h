#pragma once

#include "store/database.h"
#include "testdatabasekey.h"
#include "testfolders.h"

#include <QStringList>

namespace velmora {

// The administrator password row of a new database: the hash of the initial
// password, made once per test program (hashing takes a few milliseconds).
const QString& builtinAdminPasswordHash();

// A new database with the built-in rows in throw-away folders, connected with
// the program's key; the engine's errors are collected in `errors`. Each is a
// copy of one file the program made new for the test program, so all of them
// share its salt.
struct TestDatabase {
    TestDatabase();

    // Runs one statement directly on the file, past the access layer; false
    // (with the engine's message as a test warning) when it fails.
    [[nodiscard]] bool exec(const char* sql);
    [[nodiscard]] bool exec(const QByteArray& sql) { return exec(sql.constData()); }
    [[nodiscard]] bool exec(const QString& sql) { return exec(sql.toUtf8().constData()); }

    TestFolders folders;
    Database db;
    QStringList errors;
};

// Stores one attendance record as the program writes it: the day at 00:00:00 as
// its record time. False when the file refused it.
[[nodiscard]] bool addTestRecord(Database& db, const QString& name, const QString& dayKey, const QString& status,
                                 const QString& note = {});

// The number in the first column of the first row of a query's result; -1 when
// it does not run.
qint64 countRows(Database& db, const char* sql);

// The names of the file's own tables (not the engine's), in order.
QStringList userTables(Database& db);

// Adds `count` records of `name`, one a day from 2020-01-01 (after the days an
// earlier call added), in one transaction directly on the file: a quick way to
// give a file some size.
[[nodiscard]] bool addRecordsInOneTransaction(Database& db, const QString& name, int count);

// Stores the caption and colour of legend row `status` (1..8) directly. False
// when the row is missing or the file refused the change.
[[nodiscard]] bool storeLegendRow(Database& db, int status, qint64 colour, const QString& caption);

} // namespace velmora
