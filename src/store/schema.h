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

// The texts a new file starts with: the legend's captions (statuses 1 to 8),
// the roster's sample name and the welcome text. Chinese unless the program
// makes the file under another interface language; a file keeps them as data.
struct NewFileTexts {
    std::array<QString, 8> captions;
    QString sampleName;
    QString welcomeText;
};
NewFileTexts builtinNewFileTexts();

// Statements that build the tables of the first version with the built-in
// rows, their texts from `texts`; the administrator password row holds
// `adminPasswordHash`. A new file then gets every step below.
QStringList createStatements(const QString& adminPasswordHash, const NewFileTexts& texts = builtinNewFileTexts());
// The tables and indexes added after the first files were made. A file records
// in `PRAGMA user_version` the last step it has had; a file of the first
// versions holds 0 and gets every step. Each step runs once, in one
// transaction, and is written so that it also finishes a file that already has
// part of it (every CREATE is "IF NOT EXISTS"). A new step goes at the end of
// schemaSteps() with the next number; never change or reorder a step that has
// shipped. New files get the base tables and then every step.
struct SchemaStep {
    int version; // the user_version a file holds once the step is done
    QStringList statements;
};
const QList<SchemaStep>& schemaSteps();
// The version of a file that has had every step.
int currentSchemaVersion();

// The statements of the pay tables' step, with the built-in rules.
QStringList payTableStatements();
// The statements of the holiday table's step.
QStringList holidayTableStatements();
// Which calendar import brought each of the user's holiday days.
QStringList holidayImportTableStatements();
// Monthly rest days per person.
QStringList restDayTableStatements();

// The indexes of the first step: the look-ups of the month grid and 全员月表.
QStringList addedIndexStatements();
// The unique index that keeps one record per person and day.
inline const QString oneRecordPerDayIndex = QStringLiteral("who_one_day");
// Where the step that made the index moved the older records of a day that had
// more than one: the same columns, each row whole with its number.
inline const QString whoSuperseded = QStringLiteral("who_superseded");
QString builtinWelcomeText();

} // namespace velmora::schema
