/*
 * Builds the damaged files that database tests feed to the program, one kind per name, along with
 * small file helpers shared by those tests. addDamagedFileRows turns damagedFileKinds into one
 * data row per kind, and the test passes each row's kind to makeDamagedFile, which dispatches on
 * the same strings. A kind not in the list gives false. The keyed kinds are built through
 * Database::createIfMissing, or through makeSqliteFile with the schema's own create statements.
 */
#include "damagedfiles.h"

#include "store/database.h"
#include "store/schema.h"
#include "testdatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {

QStringList damagedFileKinds()
{
    return {u"zero bytes"_s,       u"random bytes"_s, u"truncated"_s,
            u"another password"_s, u"plain sqlite"_s, u"missing column"_s};
}

void addDamagedFileRows()
{
    QTest::addColumn<QString>("kind");
    for (const QString& kind : damagedFileKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool damageMiddlePage(const QString& path)
{
    constexpr qint64 kPageSize = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 8 * kPageSize)
        return false;
    // Half the page count; for example, a 40960-byte file has 10 pages, so page 5, at offset
    // 20480, is overwritten. Files under 8 pages are refused, so the first page is never hit.
    const qint64 page = file.size() / kPageSize / 2;
    return file.seek(page * kPageSize) && file.write(QByteArray(kPageSize, '\x5a')) == kPageSize;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeSqliteFile(const QString& path, const QString& key, const QStringList& statements)
{
    sqlite3* db = nullptr;
    bool made = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    // With an empty key, sqlite3_key is never called, so the file is left plain.
    if (made && !key.isEmpty()) {
        const QByteArray utf8 = key.toUtf8();
        made = sqlite3_key(db, utf8.constData(), int(utf8.size())) == SQLITE_OK;
    }
    for (const QString& sql : statements) {
        // Stops at the first failing statement; the handle is closed whatever happened.
        if (!made)
            break;
        made = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return made;
}

bool makeDamagedFile(const QString& kind, const QString& path)
{
    QString error;
    if (kind == u"zero bytes"_s)
        return writeWholeFile(path, {});
    if (kind == u"random bytes"_s) {
        QByteArray bytes(40000, Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run.
        QRandomGenerator rng(99);
        for (char& b : bytes)
            b = char(rng.bounded(256));
        return writeWholeFile(path, bytes);
    }
    if (kind == u"truncated"_s) {
        return Database::createIfMissing(path, kTestDatabaseKey, builtinAdminPasswordHash(), &error) &&
               writeWholeFile(path, fileBytes(path).left(3000));
    }
    if (kind == u"another password"_s)
        return Database::createIfMissing(path, u"someone else's key"_s, builtinAdminPasswordHash(), &error);
    if (kind == u"plain sqlite"_s)
        return makeSqliteFile(path, {}, schema::createStatements(builtinAdminPasswordHash()));
    if (kind == u"missing column"_s) {
        QStringList statements = schema::createStatements(builtinAdminPasswordHash());
        // Drops the column wherever it is written with a following comma.
        statements.replaceInStrings(u"myinfo TEXT, "_s, QString());
        // Nor can an index over the missing column be made.
        statements.removeIf([](const QString& statement) {
            return statement.startsWith(u"CREATE INDEX"_s) && statement.contains(u"myinfo"_s);
        });
        return makeSqliteFile(path, kTestDatabaseKey, statements);
    }
    return false;
}

} // namespace velmora
