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
QString builtinWelcomeText();

} // namespace velmora::schema
