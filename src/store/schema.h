#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace velmora::schema {

// Table and column names of the attendance file.
inline const QString colorset = QStringLiteral("colorset");
inline const QString namess = QStringLiteral("namess");
inline const QString otherss = QStringLiteral("otherss");
inline const QString passset = QStringLiteral("passset");
inline const QString who = QStringLiteral("who");

// The built-in legend: the `colorset` rows of a new file for statuses 1 to 8,
// which the built-in status images also picture. Colours are Windows colour
// values (0x00BBGGRR).
struct BuiltinLegendRow {
    qint64 colour;
    QStringView caption;
};
inline constexpr std::array<BuiltinLegendRow, 8> builtinLegendRows{{
    {255, u"正常上班"},
    {8454143, u"休假"},
    {8421631, u"请假"},
    {12632256, u"缺勤"},
    {40704, u"代班"},
    {16746496, u"普通加班"},
    {12615935, u"节日加班"},
    {12582847, u"迟到"},
}};

QStringList tableNames();
QStringList columnsOf(const QString& table); // empty for an unknown table
bool isTableName(const QString& name);

// Statements that build the empty database with its built-in rows; the
// administrator password row holds `adminPasswordHash`.
QStringList createStatements(const QString& adminPasswordHash);
// The indexes added after the first files were made, each "IF NOT EXISTS": they
// bring an older file up to date (Database::addMissingIndexes). An index changes
// no table, so an older program still reads and writes the file.
QStringList addedIndexStatements();
// Their names, as sqlite_master lists them.
QStringList addedIndexNames();
QString builtinWelcomeText();

} // namespace velmora::schema
