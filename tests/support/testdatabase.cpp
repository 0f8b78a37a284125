#include "testdatabase.h"

#include "access/passwordhash.h"
#include "calendar/daykeys.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {

const QString& builtinAdminPasswordHash()
{
    static const QString hash = hashPassword(initialAdminPassword());
    return hash;
}

namespace {

// A new file made by Database::createIfMissing, once per test program, closed
// and at rest. Every test database starts as a byte copy of it: making a file
// works out its key from a new salt, the most of what a new file costs, while a
// copy keeps the salt whose key the process has already worked out.
const QString& newFileTemplate()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = folder.filePath(u"Velmora.dat"_s);
        QString error;
        if (!folder.isValid() || !Database::createIfMissing(made, kTestDatabaseKey, builtinAdminPasswordHash(), &error))
            qFatal("cannot make the test database: %s", qPrintable(error));
        return made;
    }();
    return path;
}

} // namespace

TestDatabase::TestDatabase()
{
    db.setErrorSink([this](const QString& e) { errors << e; });
    QString error;
    const QString path = folders.databasePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !QFile::copy(newFileTemplate(), path))
        qFatal("cannot copy the test database to %s", qPrintable(path));
    if (!db.connect(path, kTestDatabaseKey, &error))
        qFatal("cannot open test database: %s", qPrintable(error));
}

bool TestDatabase::exec(const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(db.handle(), sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK)
        qWarning("%s: %s", sql, message ? message : "failed");
    sqlite3_free(message);
    return result == SQLITE_OK;
}

bool addTestRecord(Database& db, const QString& name, const QString& dayKey, const QString& status, const QString& note)
{
    Recordset rs(db);
    if (!rs.openTable(schema::who))
        return false;
    rs.addNew();
    rs.writeText(u"myname"_s, name);
    rs.writeText(u"mydate"_s, dayKey);
    rs.writeText(u"myinfo"_s, status);
    rs.writeText(u"beizhu"_s, note);
    rs.writeDate(u"mytime"_s, recordTimeOfKey(dayKey));
    return rs.update();
}

bool storeLegendRow(Database& db, int status, qint64 colour, const QString& caption)
{
    Recordset rows(db);
    if (!rows.openTable(schema::colorset) || !rows.moveTo(status - 1))
        return false;
    rows.writeNumber(u"colors"_s, colour);
    rows.writeText(u"biaoti"_s, caption);
    return rows.update();
}

QStringList userTables(Database& db)
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(),
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

qint64 countRows(Database& db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 count = -1;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

bool addRecordsInOneTransaction(Database& db, const QString& name, int count)
{
    // The person's days so far were added here, one a day from the first: the
    // new ones follow them, as the file keeps one record a day.
    const qint64 already =
        countRows(db, u"SELECT count(*) FROM who WHERE myname = '%1'"_s.arg(name).toUtf8().constData());
    QByteArray sql = "BEGIN;";
    for (int i = 0; i < count; ++i)
        sql +=
            u"INSERT INTO who (myname, mydate, mytime, myinfo, beizhu) VALUES ('%1', '%2', '%2 00:00:00', '1', '');"_s
                .arg(name, QDate(2020, 1, 1).addDays(already + i).toString(u"yyyy-MM-dd"_s))
                .toUtf8();
    sql += "COMMIT;";
    return sqlite3_exec(db.handle(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace velmora
