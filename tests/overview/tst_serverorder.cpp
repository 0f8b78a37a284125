// Names on the encrypted file and on a server, the same roster and records on
// both: the roster, 全员月表's rows and a person's records come out in the
// same order, and names match by the same rule (A to Z in either case,
// everything else byte for byte). The server's database is made as an agency's
// would be, with a Chinese default collation, which sorts and compares texts
// by its own rules unless the program's statements say otherwise.

#include "pgtestserver.h"
#include "testdatabase.h"

#include "calendar/daykeys.h"
#include "overview/monthoverview.h"
#include "roster/namelist.h"
#include "store/dayrecords.h"
#include "store/pgconnection.h"
#include "store/pgschema.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "store/statements.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

const QStringList kRoster{u"Zoe"_s, u"anna"_s, u"王芳"_s, u"李娜"_s, u"XIAO"_s, u"xiao"_s, u"Émile"_s, u"Anna"_s};
const QString kTime = u"2024-03-01 00:00:00"_s;

QString dayKey(int day)
{
    return dayKeyOf(QDate(2024, 3, day));
}

// What the program shows of the data, as lines to compare.
QStringList whatIsShown(Database& db)
{
    QStringList shown;
    shown << u"roster: "_s + namesOf(readNameList(db)).join(u", "_s);
    const MonthOverview overview = rosterMonthOverview(db, 2024, 3);
    for (const OverviewRow& row : overview.rows) {
        QStringList days;
        for (size_t d = 0; d < row.days.size(); ++d) {
            if (row.days[d].recorded)
                days << u"%1=%2"_s.arg(d + 1).arg(row.days[d].status);
        }
        shown << u"row %1: %2"_s.arg(row.name, days.join(u' '));
    }
    for (const QString& asked : {u"xIaO"_s, u"ANNA"_s, u"émile"_s, u"Émile"_s}) {
        QStringList records;
        readTexts(db, allRecordsQuery(db, asked), {u"mydate"_s, u"myinfo"_s},
                  [&](const QStringList& texts) { records << texts.join(u'='); });
        shown << u"records of %1: %2"_s.arg(asked, records.join(u' '));
    }
    return shown;
}

bool fill(Database& db)
{
    bool ok = writeNameList(db, nameListText(kRoster));
    // Each name's days, XIAO and xiao being one person, as anna and Anna are.
    ok = ok && writeDayStatus(db, u"Zoe"_s, dayKey(3), u"1"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"anna"_s, dayKey(12), u"2"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"Anna"_s, dayKey(2), u"5"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"王芳"_s, dayKey(3), u"3"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"李娜"_s, dayKey(4), u"4"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"XIAO"_s, dayKey(20), u"6"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"xiao"_s, dayKey(9), u"7"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"Xiao"_s, dayKey(20), u"8"_s, kTime, false);
    ok = ok && writeDayStatus(db, u"Émile"_s, dayKey(5), u"2"_s, kTime, false);
    return ok;
}

} // namespace

class TestServerOrder : public QObject {
    Q_OBJECT
private slots:
    void fileAndServerShowTheSame()
    {
        TestDatabase file;
        QVERIFY(fill(file.db));
        const QStringList fromFile = whatIsShown(file.db);
        QCOMPARE(file.errors, QStringList());

        PgTestServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.problem()));
        QString error;
        QVERIFY2(server.runSql(u"postgres"_s,
                               u"CREATE DATABASE agency TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'zh'"_s,
                               &error),
                 qPrintable(error));
        const QString conninfo = server.conninfo(u"agency"_s);
        {
            PgConnection connection;
            QVERIFY2(connection.open(conninfo, &error), qPrintable(error));
            QCOMPARE(
                pgschema::initialise(connection, builtinAdminPasswordHash(), schema::builtinNewFileTexts(), &error),
                pgschema::InitOutcome::Done);
        }
        Database db;
        QStringList serverErrors;
        QVERIFY2(db.connectServer(conninfo, &error), qPrintable(error));
        db.setErrorSink([&](const QString& message) { serverErrors << message; });
        QVERIFY(fill(db));
        const QStringList fromServer = whatIsShown(db);
        QCOMPARE(serverErrors, QStringList());

        QCOMPARE(fromServer, fromFile);
        // And what both show is the roster's order and the one rule for names.
        const QStringList expected{
            u"roster: Zoe, anna, 王芳, 李娜, XIAO, xiao, Émile, Anna"_s,
            u"row Zoe: 3=1"_s,
            u"row anna: 2=5 12=2"_s,
            u"row 王芳: 3=3"_s,
            u"row 李娜: 4=4"_s,
            u"row XIAO: 9=7 20=8"_s,
            u"row xiao: 9=7 20=8"_s,
            u"row Émile: 5=2"_s,
            u"row Anna: 2=5 12=2"_s,
            u"records of xIaO: %1=8 %2=7"_s.arg(dayKey(20), dayKey(9)),
            u"records of ANNA: %1=2 %2=5"_s.arg(dayKey(12), dayKey(2)),
            u"records of émile: "_s,
            u"records of Émile: %1=2"_s.arg(dayKey(5)),
        };
        QCOMPARE(fromFile, expected);
    }
};

QTEST_GUILESS_MAIN(TestServerOrder)
#include "tst_serverorder.moc"
