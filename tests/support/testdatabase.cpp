#include "testdatabase.h"

#include "access/passwordhash.h"
#include "calendar/daykeys.h"
#include "store/options.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {

const QString& builtinAdminPasswordHash()
{
    static const QString hash = hashPassword(initialAdminPassword());
    return hash;
}


TestDatabase::TestDatabase()
{
    db.setErrorSink([this](const QString& e) { errors << e; });
    QString error;
    const QString key = optionItem(10);
    if (!Database::createIfMissing(folders.databasePath(), key, builtinAdminPasswordHash(), &error) ||
        !db.connect(folders.databasePath(), key, &error))
        qFatal("cannot open test database: %s", qPrintable(error));
}

void TestDatabase::exec(const char* sql)
{
    QCOMPARE(sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
}

void addTestRecord(Database& db, const QString& name, const QString& dayKey, const QString& status, const QString& note)
{
    Recordset rs(db);
    QVERIFY(rs.openTable(schema::who));
    rs.addNew();
    rs.writeText(u"myname"_s, name);
    rs.writeText(u"mydate"_s, dayKey);
    rs.writeText(u"myinfo"_s, status);
    rs.writeText(u"beizhu"_s, note);
    rs.writeDate(u"mytime"_s, recordTimeOfKey(dayKey));
    QVERIFY(rs.update());
}

void storeLegendRow(Database& db, int status, qint64 colour, const QString& caption)
{
    Recordset rows(db);
    QVERIFY(rows.openTable(schema::colorset));
    QVERIFY(rows.moveTo(status - 1));
    rows.writeNumber(u"colors"_s, colour);
    rows.writeText(u"biaoti"_s, caption);
    QVERIFY(rows.update());
}

} // namespace velmora
