// The store works out the page key of a file once per process and hands it to
// the engine ready-made. These tests hold that to the file format: what the
// program writes opens with the password in Debian's own sqlcipher shell, what
// the shell writes opens in the program, and a wrong password or a replaced file
// is never read with a key kept from before.
#include "store/cipherkey.h"
#include "store/database.h"
#include "testdatabase.h"
#include "testdatabasekey.h"
#include "testfolders.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Runs SQL through Debian's sqlcipher shell on the file, keyed with the password.
QString sqlcipherShell(const QString& path, const QString& password, const QString& sql)
{
    QProcess shell;
    shell.start(u"sqlcipher"_s, {u"-batch"_s, path});
    shell.write(u"PRAGMA key = '%1';\n%2\n"_s.arg(password, sql).toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(60000))
        return u"<no answer>"_s;
    return QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()).trimmed();
}

QStringList namesOf(Database& db)
{
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT namelists FROM namess ORDER BY id", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

bool connects(const QString& path, const QString& key, QString* error)
{
    Database db;
    return db.connect(path, key, error);
}

} // namespace

class TestCipherKey : public QObject {
    Q_OBJECT
private slots:
    void programFileOpensInTheShell()
    {
        TestFolders folders;
        const QString path = folders.databasePath();
        QString error;
        QVERIFY(Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        {
            Database db;
            QVERIFY2(db.connect(path, kTestDatabaseKey, &error), qPrintable(error));
            QVERIFY(db.executeAll({u"INSERT INTO namess (namelists) VALUES ('小王')"_s}));
        }
        QCOMPARE(sqlcipherShell(path, kTestDatabaseKey, u"SELECT namelists FROM namess ORDER BY id DESC LIMIT 1;"_s), u"小王"_s);
        QVERIFY(sqlcipherShell(path, u"wrong"_s, u"SELECT namelists FROM namess ORDER BY id DESC LIMIT 1;"_s).contains(u"not a database"_s));
    }

    void shellFileOpensInTheProgram()
    {
        TestFolders folders;
        const QString madeByProgram = folders.root() + u"program.dat"_s;
        QString error;
        QVERIFY(Database::createIfMissing(madeByProgram, kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        // The shell copies the program's tables into a file it keys itself.
        const QString madeByShell = folders.root() + u"shell.dat"_s;
        const QString copy = u"ATTACH DATABASE '%1' AS other KEY '%2';\n"
                             "SELECT sqlcipher_export('other');\nDETACH DATABASE other;"_s.arg(madeByShell,
                                                                                                kTestDatabaseKey);
        QCOMPARE(sqlcipherShell(madeByProgram, kTestDatabaseKey, copy), QString());
        QVERIFY(QFile::exists(madeByShell));
        QVERIFY2(connects(madeByShell, kTestDatabaseKey, &error), qPrintable(error));
    }

    void oneFileIsKeyedOnce()
    {
        TestFolders folders;
        const QString path = folders.databasePath();
        QString error;
        const int before = derivedCipherKeyCount();
        QVERIFY(Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        for (int run = 0; run < 3; ++run)
            QVERIFY2(connects(path, kTestDatabaseKey, &error), qPrintable(error));
        QCOMPARE(derivedCipherKeyCount() - before, 1);
    }

    void wrongPasswordIsRefusedAndLeavesNoKeyBehind()
    {
        TestFolders folders;
        const QString path = folders.databasePath();
        QString error;
        QVERIFY(Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        for (int attempt = 0; attempt < 2; ++attempt) {
            error.clear();
            QVERIFY(!connects(path, u"not the password"_s, &error));
            QVERIFY2(error.contains(u"数据库密码不对"_s), qPrintable(error));
        }
        QVERIFY2(connects(path, kTestDatabaseKey, &error), qPrintable(error));
    }

    void replacedFileGetsItsOwnKey()
    {
        // A restore puts another file, with a salt of its own, under the same name.
        TestFolders folders;
        const QString path = folders.databasePath();
        const QString other = folders.root() + u"other.dat"_s;
        QString error;
        QVERIFY(Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(), &error));
        QVERIFY2(connects(path, kTestDatabaseKey, &error), qPrintable(error));
        const QString copy = u"ATTACH DATABASE '%1' AS other KEY '%2';\n"
                             "SELECT sqlcipher_export('other');\n"
                             "INSERT INTO other.namess (namelists) VALUES ('小李');\nDETACH DATABASE other;"_s
                                 .arg(other, kTestDatabaseKey);
        QCOMPARE(sqlcipherShell(path, kTestDatabaseKey, copy), QString());
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::copy(other, path));
        const int before = derivedCipherKeyCount();
        Database db;
        QVERIFY2(db.connect(path, kTestDatabaseKey, &error), qPrintable(error));
        // Worked out for the new salt, not read with the old file's key.
        QCOMPARE(derivedCipherKeyCount() - before, 1);
        QCOMPARE(namesOf(db).last(), u"小李"_s);
    }
};

QTEST_GUILESS_MAIN(TestCipherKey)
#include "tst_cipherkey.moc"
