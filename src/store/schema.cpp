#include "schema.h"

using namespace Qt::StringLiterals;

namespace velmora::schema {

QStringList tableNames()
{
    return {colorset, namess, otherss, passset, who};
}

QStringList columnsOf(const QString& table)
{
    if (table == colorset)
        return {u"id"_s, u"colors"_s, u"biaoti"_s};
    if (table == namess)
        return {u"id"_s, u"namelists"_s};
    if (table == otherss)
        return {u"id"_s, u"jieshao"_s, u"set1"_s, u"set2"_s, u"set3"_s};
    if (table == passset)
        return {u"id"_s, u"mypass"_s};
    if (table == who)
        return {u"id"_s, u"myname"_s, u"mydate"_s, u"myinfo"_s, u"beizhu"_s, u"mytime"_s};
    return {};
}

bool isTableName(const QString& name)
{
    return tableNames().contains(name);
}

QString builtinWelcomeText()
{
    return u"欢迎使用 Velmora 保姆考勤管理(单机版)。\r\n"
           u"点击左侧的姓名,即可查看和记录该人员每天的考勤;\r\n"
           u"点击日期格选择考勤状态或填写备注,点击上方图例可修改颜色和文字;\r\n"
           u"\"统计表\"按月、按周或任意时间段统计考勤,并可打印或保存为图片。"_s;
}

namespace {
QString sqlLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\'', u"''"_s);
    return u'\'' + escaped + u'\'';
}
} // namespace

QStringList addedIndexStatements()
{
    // The whole roster's month: everyone's records of the month's day keys.
    // A person's month grid: the index holds every column the grid reads, so a
    // month is read from a few neighbouring index pages instead of one table page
    // per day, however large the file.
    return {u"CREATE INDEX IF NOT EXISTS who_date ON who (mydate)"_s,
            u"CREATE INDEX IF NOT EXISTS who_month_grid ON who (myname, mydate, myinfo, beizhu)"_s};
}

QStringList payTableStatements()
{
    // paywage (id, myname, mymonth "YYYY-MM", wagefen), payrule (status 1..8,
    // dayshundredths, fixedfen), payset (mykey, myvalue): "paydays" in
    // hundredths of a day. The rules are the built-in ones: 请假 and 缺勤 take a
    // day's pay, 代班 adds one, 普通加班 two, 节日加班 three; 21.75 paid days.
    return {
        u"CREATE TABLE IF NOT EXISTS paywage (id INTEGER PRIMARY KEY AUTOINCREMENT, "
        u"myname TEXT COLLATE NOCASE NOT NULL, mymonth TEXT NOT NULL, "
        u"wagefen INTEGER NOT NULL, UNIQUE (myname, mymonth))"_s,
        u"CREATE TABLE IF NOT EXISTS payrule (status INTEGER PRIMARY KEY, "
        u"dayshundredths INTEGER NOT NULL DEFAULT 0, fixedfen INTEGER NOT NULL DEFAULT 0)"_s,
        u"CREATE TABLE IF NOT EXISTS payset (mykey TEXT PRIMARY KEY, myvalue INTEGER)"_s,
        u"INSERT OR IGNORE INTO payrule (status, dayshundredths, fixedfen) VALUES "
        u"(1, 0, 0), (2, 0, 0), (3, -100, 0), (4, -100, 0), (5, 100, 0), (6, 200, 0), (7, 300, 0), (8, 0, 0)"_s,
        u"INSERT OR IGNORE INTO payset (mykey, myvalue) VALUES ('paydays', 2175)"_s,
    };
}

QStringList holidayTableStatements()
{
    // One row a date; kind 1 is a day off, 2 a make-up workday, 0 an ordinary day.
    return {u"CREATE TABLE IF NOT EXISTS holidays (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            u"mydate TEXT NOT NULL UNIQUE, kind INTEGER NOT NULL DEFAULT 1 CHECK (kind BETWEEN 0 AND 2), "
            u"name TEXT)"_s};
}

QStringList holidayImportTableStatements()
{
    // One row an import, and one row a day it brought (a day belongs to one import).
    return {u"CREATE TABLE IF NOT EXISTS holiday_imports (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            u"source TEXT NOT NULL, imported_at TEXT NOT NULL)"_s,
            u"CREATE TABLE IF NOT EXISTS holiday_import_days (mydate TEXT PRIMARY KEY, "
            u"import_id INTEGER NOT NULL REFERENCES holiday_imports(id) ON DELETE CASCADE)"_s,
            u"CREATE INDEX IF NOT EXISTS holiday_import_days_by_import ON holiday_import_days (import_id)"_s};
}

QStringList restDayTableStatements()
{
    // Rest days allowed a month per person from a month on, and the status that counts as rest.
    return {u"CREATE TABLE IF NOT EXISTS payrest (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            u"myname TEXT COLLATE NOCASE NOT NULL, mymonth TEXT NOT NULL, "
            u"restdays INTEGER NOT NULL, reststatus INTEGER NOT NULL DEFAULT 2, "
            u"UNIQUE (myname, mymonth))"_s};
}

namespace {

QStringList oneRecordPerDayStatements()
{
    // Earlier copies read a day and then inserted outside any transaction, so a
    // second running copy (or a hand edit) could leave two records of one day.
    // The newest is the one the grid has always shown; the older ones move whole
    // to who_superseded, and the unique index then refuses a second record.
    // Names and day keys compare without regard to letter case, as everywhere.
    return {
        u"CREATE TABLE IF NOT EXISTS who_superseded (id INTEGER PRIMARY KEY, myname TEXT COLLATE NOCASE, "
        u"mydate TEXT COLLATE NOCASE, myinfo TEXT, beizhu TEXT, mytime TEXT)"_s,
        u"INSERT OR REPLACE INTO who_superseded (id, myname, mydate, myinfo, beizhu, mytime) "
        u"SELECT id, myname, mydate, myinfo, beizhu, mytime FROM who AS older WHERE EXISTS "
        u"(SELECT 1 FROM who AS newer WHERE newer.myname = older.myname COLLATE NOCASE "
        u"AND newer.mydate = older.mydate COLLATE NOCASE AND newer.id > older.id)"_s,
        u"DELETE FROM who WHERE id IN (SELECT id FROM who_superseded)"_s,
        // Every row has an id, so the index holds every row; but no look-up asks
        // for "id IS NOT NULL", so the engine never reads through it and keeps
        // reading a month from the covering who_month_grid, which it would
        // otherwise leave for a unique index of the same two columns.
        u"CREATE UNIQUE INDEX IF NOT EXISTS who_one_day ON who (myname COLLATE NOCASE, mydate COLLATE NOCASE) "
        u"WHERE id IS NOT NULL"_s,
    };
}

} // namespace

const QList<SchemaStep>& schemaSteps()
{
    static const QList<SchemaStep> steps{
        {1, addedIndexStatements()},
        {2, payTableStatements()},
        {3, holidayTableStatements()},
        {4, oneRecordPerDayStatements()},
        {5, holidayImportTableStatements()},
        {6, restDayTableStatements()},
    };
    return steps;
}

int currentSchemaVersion()
{
    return schemaSteps().constLast().version;
}

NewFileTexts builtinNewFileTexts()
{
    NewFileTexts texts;
    for (size_t i = 0; i < builtinLegendRows.size(); ++i)
        texts.captions[i] = builtinLegendRows[i].caption.toString();
    texts.sampleName = u"小张"_s;
    texts.welcomeText = builtinWelcomeText();
    return texts;
}

QStringList createStatements(const QString& adminPasswordHash, const NewFileTexts& texts)
{
    // Names and day keys compare without regard to letter case. The two indexes
    // serve every look-up the program makes: a person's days by key, and a
    // person's days by date range.
    QStringList statements = {
        u"CREATE TABLE colorset (id INTEGER PRIMARY KEY AUTOINCREMENT, colors INTEGER DEFAULT 0, biaoti TEXT)"_s,
        u"CREATE TABLE namess (id INTEGER PRIMARY KEY AUTOINCREMENT, namelists TEXT)"_s,
        u"CREATE TABLE otherss (id INTEGER PRIMARY KEY AUTOINCREMENT, jieshao TEXT, set1 INTEGER DEFAULT 0, "
        u"set2 INTEGER DEFAULT 0, set3 INTEGER DEFAULT 0)"_s,
        u"CREATE TABLE passset (id INTEGER PRIMARY KEY AUTOINCREMENT, mypass TEXT)"_s,
        u"CREATE TABLE who (id INTEGER PRIMARY KEY AUTOINCREMENT, myname TEXT COLLATE NOCASE, "
        u"mydate TEXT COLLATE NOCASE, myinfo TEXT, beizhu TEXT, "
        u"mytime TEXT DEFAULT (date('now','localtime') || ' 00:00:00'))"_s,
        u"CREATE INDEX who_name_date ON who (myname, mydate)"_s,
        u"CREATE INDEX who_name_time ON who (myname, mytime)"_s,
    };
    for (size_t i = 0; i < builtinLegendRows.size(); ++i) {
        statements << u"INSERT INTO colorset (colors, biaoti) VALUES (%1, %2)"_s.arg(builtinLegendRows[i].colour)
                          .arg(sqlLiteral(texts.captions[i]));
    }
    statements << u"INSERT INTO namess (namelists) VALUES (%1)"_s.arg(sqlLiteral(texts.sampleName));
    statements << u"INSERT INTO otherss (jieshao, set1, set2, set3) VALUES (%1, 1, 1, 1)"_s.arg(
        sqlLiteral(texts.welcomeText));
    statements << u"INSERT INTO passset (mypass) VALUES (%1)"_s.arg(sqlLiteral(adminPasswordHash));
    return statements;
}

} // namespace velmora::schema
