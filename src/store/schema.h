#pragma once

#include <QString>
#include <QStringList>

namespace velmora::schema {

// Table and column names of the attendance file.
inline const QString colorset = QStringLiteral("colorset");
inline const QString namess = QStringLiteral("namess");
inline const QString otherss = QStringLiteral("otherss");
inline const QString passset = QStringLiteral("passset");
inline const QString who = QStringLiteral("who");

QStringList tableNames();
QStringList columnsOf(const QString& table); // empty for an unknown table
bool isTableName(const QString& name);

// Statements that build the empty database with its built-in rows; the
// administrator password row holds `adminPasswordHash`.
QStringList createStatements(const QString& adminPasswordHash);
// The indexes added after the first files were made, each "IF NOT EXISTS": run on
// every connect, they bring an older file up to date. An index changes no table,
// so an older program still reads and writes the file.
QStringList addedIndexStatements();
QString builtinWelcomeText();

} // namespace velmora::schema
