/*
 * Tests of the admin password storage. Each case opens a fresh TestDatabase and may alter its
 * password table with raw SQL. It then checks readAdminPassword, writeAdminPassword and the start
 * gate against the stored value, with storedRows reading the table directly to see what a write
 * really left.
 */
#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "testdatabase.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Every value of the password column, read past the access layer (NULL as "<null>").
QStringList storedRows(Database& db)
{
    QStringList rows;
    sqlite3_stmt* statement = nullptr;
    // A failed prepare, as when the table was dropped, reports "<no table>", so a test can tell a
    // missing table from an empty one.
    if (sqlite3_prepare_v2(db.handle(), "SELECT mypass FROM passset", -1, &statement, nullptr) != SQLITE_OK)
        return {u"<no table>"_s};
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows << (text ? QString::fromUtf8(text) : u"<null>"_s);
    }
    sqlite3_finalize(statement);
    return rows;
}

} // namespace

class TestAdminPassword : public QObject {
    Q_OBJECT

private slots:
    void newFileHoldsTheInitialHash()
    {
        TestDatabase t;
        const QString stored = readAdminPassword(t.db);
        // A new file holds exactly the built-in hash, and that hash accepts the initial password.
        QCOMPARE(stored, builtinAdminPasswordHash());
        QVERIFY(passwordMatches(stored, initialAdminPassword()));
    }

    void startGateAsksOnlyForAChangedPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("loginNeeded");
        // A login is needed only when the value is not the initial password in some form: the
        // fixed hash, a freshly salted hash, or plain text; an empty value also skips it.
        QTest::newRow("the initial password's fixed hash") << initialAdminPasswordHash() << false;
        QTest::newRow("the initial password, hashed with a salt of its own") << hashPassword(u"864250"_s) << false;
        QTest::newRow("another password's hash") << hashPassword(u"864251"_s) << true;
        // One changed character in the fixed hash must already count as another password.
        QTest::newRow("the fixed hash with one letter changed")
            << QString(initialAdminPasswordHash()).replace(u"+NQk"_s, u"+NQj"_s) << true;
        QTest::newRow("plain initial password of an older file") << u"864250"_s << false;
        QTest::newRow("plain other password") << u"geheim"_s << true;
        QTest::newRow("empty") << QString() << false;
    }
    void startGateAsksOnlyForAChangedPassword()
    {
        QFETCH(QString, stored);
        QFETCH(bool, loginNeeded);
        QCOMPARE(loginNeededAtStart(stored), loginNeeded);
        // What the gate takes for the initial password is one indeed.
        if (!loginNeeded && !stored.isEmpty()) {
            QVERIFY(passwordMatches(stored, initialAdminPassword()));
            QVERIFY(!passwordMatches(stored, u"864251"_s));
        }
    }

    void readsWhatTheRowHolds_data()
    {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("expected");
        // Each row alters the table differently; NULL, a missing row and a missing table all read
        // as an empty string rather than failing.
        QTest::newRow("plain text of an older file")
            << QByteArray("UPDATE passset SET mypass = '864250'") << u"864250"_s;
        QTest::newRow("non-ASCII text") << QByteArray("UPDATE passset SET mypass = '密码Ab'") << u"密码Ab"_s;
        QTest::newRow("NULL reads empty") << QByteArray("UPDATE passset SET mypass = NULL") << QString();
        QTest::newRow("row missing") << QByteArray("DELETE FROM passset") << QString();
        QTest::newRow("table missing") << QByteArray("DROP TABLE passset") << QString();
    }

    void readsWhatTheRowHolds()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, expected);
        TestDatabase t;
        QVERIFY(t.exec(sql.constData()));
        QCOMPARE(readAdminPassword(t.db), expected);
    }

    void writeReplacesTheOneRow_data()
    {
        QTest::addColumn<QByteArray>("before");
        // SELECT 1 changes nothing, leaving the built-in row for the write to replace.
        QTest::newRow("built-in row") << QByteArray("SELECT 1");
        QTest::newRow("row missing") << QByteArray("DELETE FROM passset");
        QTest::newRow("NULL row") << QByteArray("UPDATE passset SET mypass = NULL");
    }

    void writeReplacesTheOneRow()
    {
        QFETCH(QByteArray, before);
        TestDatabase t;
        QVERIFY(t.exec(before.constData()));
        const QString hash = hashPassword(u"neu-Pass"_s);
        QVERIFY(writeAdminPassword(t.db, hash));
        // Exactly one row remains, holding the new hash, whether the write replaced the old row or
        // had none to replace.
        QCOMPARE(storedRows(t.db), QStringList{hash});
        QCOMPARE(readAdminPassword(t.db), hash);
        // None of these starting states counts as an error.
        QVERIFY(t.errors.isEmpty());
    }

    void writeWithoutTheTableFails()
    {
        TestDatabase t;
        QVERIFY(t.exec("DROP TABLE passset"));
        QVERIFY(!writeAdminPassword(t.db, u"x"_s));
        // The failed write must not create the table again.
        QCOMPARE(storedRows(t.db), QStringList{u"<no table>"_s});
    }
};

QTEST_GUILESS_MAIN(TestAdminPassword)
#include "tst_adminpassword.moc"
