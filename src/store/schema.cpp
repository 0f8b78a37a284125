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

QStringList addedIndexNames()
{
    return {u"who_date"_s, u"who_month_grid"_s};
}

QStringList createStatements(const QString& adminPasswordHash)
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
    statements << addedIndexStatements();
    for (const BuiltinLegendRow& row : builtinLegendRows) {
        statements << u"INSERT INTO colorset (colors, biaoti) VALUES (%1, %2)"_s.arg(row.colour)
                          .arg(sqlLiteral(row.caption.toString()));
    }
    statements << u"INSERT INTO namess (namelists) VALUES ('小张')"_s;
    statements << u"INSERT INTO otherss (jieshao, set1, set2, set3) VALUES (%1, 1, 1, 1)"_s.arg(
        sqlLiteral(builtinWelcomeText()));
    statements << u"INSERT INTO passset (mypass) VALUES (%1)"_s.arg(sqlLiteral(adminPasswordHash));
    return statements;
}

} // namespace velmora::schema
