#include "pgmigration.h"

#include "database.h"
#include "engine.h"
#include "pgconnection.h"
#include "pgengine.h"
#include "pgschema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <openssl/sha.h>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// A value as both sides can compare it: NULL, or the bytes of its text (an
// integer as its decimal digits).
struct Cell {
    bool null = true;
    QByteArrayView bytes;
};

// Sums the rows' own hashes, so that the order of reading does not matter
// while a missing, added or changed row still does.
class TableChecksum {
public:
    void add(const std::vector<Cell>& row)
    {
        m_buffer.clear();
        for (const Cell& cell : row) {
            if (cell.null) {
                m_buffer += 'N';
            } else {
                m_buffer += 'V';
                m_buffer += std::to_string(cell.bytes.size());
                m_buffer += ':';
                m_buffer.append(cell.bytes.data(), size_t(cell.bytes.size()));
            }
        }
        // The library's SHA-256 is several times faster than QCryptographicHash's
        // on millions of short rows; the hash is the same.
        unsigned char hash[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(m_buffer.data()), m_buffer.size(), hash);
        m_high += qFromBigEndian<quint64>(hash);
        m_low += qFromBigEndian<quint64>(hash + 8);
        ++m_rows;
    }
    qint64 rows() const { return m_rows; }
    QString hex() const
    {
        return u"%1%2"_s.arg(qulonglong(m_high), 16, 16, QChar(u'0')).arg(qulonglong(m_low), 16, 16, QChar(u'0'));
    }

private:
    std::string m_buffer;
    quint64 m_high = 0;
    quint64 m_low = 0;
    qint64 m_rows = 0;
};

QString columnList(const pgschema::TableShape& table)
{
    return table.columns.join(u", "_s);
}

// ---- The file side ------------------------------------------------------------

bool readFileRows(Database& file, const pgschema::TableShape& table,
                  const std::function<bool(const std::vector<Cell>&)>& eachRow, QString* error)
{
    if (!file.hasTable(table.name))
        return true; // a file from before the table existed holds none of its rows
    std::vector<Cell> row(size_t(table.columns.size()));
    const bool ok = file.engine()->query(u"SELECT %1 FROM %2"_s.arg(columnList(table), table.name), {},
                                         [&](const EngineRow& read) {
                                             for (int i = 0; i < int(row.size()); ++i) {
                                                 Cell& cell = row[size_t(i)];
                                                 cell.null = read.isNull(i);
                                                 cell.bytes = cell.null ? QByteArrayView() : read.bytes(i);
                                             }
                                             return eachRow(row);
                                         });
    if (!ok && error->isEmpty())
        *error = QCoreApplication::translate("velmora::Migration", "无法读取文件的表 %1:%2")
                     .arg(table.name, file.lastErrorText());
    return ok;
}

// The highest number the file's table has handed out, deleted rows included.
qint64 fileSequence(Database& file, const QString& table)
{
    if (!file.hasTable(u"sqlite_sequence"_s))
        return 0;
    qint64 seq = 0;
    file.engine()->query(u"SELECT seq FROM sqlite_sequence WHERE name = ?"_s, {table}, [&](const EngineRow& row) {
        seq = row.number(0);
        return false;
    });
    return seq;
}

bool runOnFile(Database& file, const QString& sql, const QVariantList& values = {})
{
    return file.engine()->execute(sql, values);
}

// ---- The server side ----------------------------------------------------------

bool readServerRows(PgConnection& server, const pgschema::TableShape& table,
                    const std::function<void(const PgRow&, const std::vector<Cell>&)>& eachRow)
{
    std::vector<Cell> cells(size_t(table.columns.size()));
    return server.query(u"SELECT %1 FROM %2"_s.arg(columnList(table), table.name), {}, [&](const PgRow& row) {
        for (int i = 0; i < int(cells.size()); ++i) {
            cells[size_t(i)].null = row.isNull(i);
            cells[size_t(i)].bytes = row.bytes(i);
        }
        eachRow(row, cells);
        return true;
    });
}

QString serverTableError(PgConnection& server, const QString& table)
{
    return QCoreApplication::translate("velmora::Migration", "服务器上的表 %1 出错:%2").arg(table, server.lastError());
}

// Whether the server database has this version's tables; otherwise *error says why not.
bool isInitialised(PgConnection& server, QString* error)
{
    const int version = pgschema::schemaVersion(server);
    if (version < 0) {
        *error = server.lastError();
        return false;
    }
    if (version == 0) {
        *error = QCoreApplication::translate(
                     "velmora::Migration", "服务器数据库 %1 还没有初始化,请先运行 velmora server init。服务器没有改动")
                     .arg(server.serverName());
        return false;
    }
    if (version != pgschema::kServerSchemaVersion) {
        *error = QCoreApplication::translate("velmora::Migration",
                                             "服务器数据库 %1 的表不是这个版本的程序建立的,服务器没有改动")
                     .arg(server.serverName());
        return false;
    }
    return true;
}

// Whether the server database holds nothing but what init made; otherwise
// *error says what it holds.
bool isEmpty(PgConnection& server, QString* error)
{
    // The roster may hold init's sample name; every other table that people
    // fill must be empty.
    for (const pgschema::TableShape& table : pgschema::tables()) {
        const bool filledByInit = table.name == schema::colorset || table.name == schema::otherss ||
                                  table.name == schema::passset || table.name == u"payrule" || table.name == u"payset";
        if (filledByInit)
            continue;
        const QVariant rows = server.queryValue(u"SELECT count(*) FROM %1"_s.arg(table.name));
        if (!rows.isValid()) {
            *error = serverTableError(server, table.name);
            return false;
        }
        const qint64 allowed = table.name == schema::namess ? 1 : 0;
        if (rows.toLongLong() > allowed) {
            *error = QCoreApplication::translate(
                         "velmora::Migration",
                         "服务器数据库 %1 不是空的:表 %2 已有 %3 行。迁移只写入刚初始化的空数据库,服务器没有改动")
                         .arg(server.serverName(), table.name)
                         .arg(rows.toLongLong());
            return false;
        }
    }
    return true;
}

MigrationResult failed(const QString& error)
{
    MigrationResult result;
    result.error = error;
    return result;
}

// Writes a new file at `target` from what the server's running transaction
// sees, checked table by table before it takes the name.
MigrationResult writeFileFromServer(PgConnection& server, const QString& target, const QString& key,
                                    const QString& adminPasswordHash);

// How the file's rows go into the server: into a database that holds nothing
// but init's rows, or over everything it holds (a restore).
enum class Arrival { IntoEmpty, ReplacingAll };

// The highest number the server's sequence of the table has handed out.
QVariant serverSequence(PgConnection& server, const QString& table)
{
    return server.queryValue(
        u"SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %1_id_seq"_s.arg(table));
}

// Whether the connection's role is a member of the administrators' group (a
// superuser is a member of every role); otherwise *refusal says so.
bool isAdministratorRole(PgConnection& server, QString* refusal)
{
    const QVariant member =
        server.queryValue(u"SELECT pg_has_role(current_user, ?, 'MEMBER')"_s, {pgschema::adminRole});
    if (!member.isValid()) {
        *refusal = server.lastError();
        return false;
    }
    if (member.toString() == u"t")
        return true;
    *refusal = QCoreApplication::translate("velmora::Migration",
                                           "只有管理员角色(%1 的成员)才能恢复服务器 %2 上的数据;"
                                           "登录角色 %3 不是管理员。服务器没有改动")
                   .arg(pgschema::adminRole, server.serverName(),
                        server.queryValue(u"SELECT current_user"_s).toString());
    return false;
}

MigrationResult copyFileRowsToServer(Database& file, PgConnection& server, Arrival arrival,
                                     const QString& keepAs = {}, const QString& key = {})
{
    QString error;
    // A role that may not is told so before anything starts.
    if (arrival == Arrival::ReplacingAll && !isAdministratorRole(server, &error))
        return failed(error);
    if (!server.begin())
        return failed(server.lastError());
    const auto abandon = [&](const QString& error) {
        server.rollback();
        return failed(error);
    };
    if (!isInitialised(server, &error))
        return abandon(error);
    QStringList names;
    for (const pgschema::TableShape& table : pgschema::tables())
        names << table.name;
    // No other PC writes while the tables fill.
    if (!server.execute(u"LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE"_s.arg(names.join(u", "_s))))
        return abandon(server.lastError());
    if (arrival == Arrival::IntoEmpty && !isEmpty(server, &error))
        return abandon(error);
    // What is replaced is kept first, read under the lock: no other PC's
    // change can fall between the kept copy and the restore.
    if (!keepAs.isEmpty()) {
        if (QFileInfo::exists(keepAs))
            return abandon(QCoreApplication::translate("velmora::Migration", "文件 %1 已经存在,没有覆盖它")
                               .arg(QDir::toNativeSeparators(keepAs)));
        const MigrationResult kept = writeFileFromServer(server, keepAs, key, QString());
        if (!kept.ok)
            return abandon(kept.error);
    }
    // The numbers the server handed out before: a restore never hands one out
    // again, since another PC may still hold a row by its number.
    QHash<QString, qint64> usedBefore;
    if (arrival == Arrival::ReplacingAll) {
        for (const pgschema::TableShape& table : pgschema::tables()) {
            if (!table.numbered)
                continue;
            const QVariant used = serverSequence(server, table.name);
            if (!used.isValid())
                return abandon(serverTableError(server, table.name));
            usedBefore.insert(table.name, used.toLongLong());
        }
    }
    // What the server holds gives way to the file's own rows. Each table's
    // trigger names it on the change channel when the transaction commits.
    for (auto it = pgschema::tables().crbegin(); it != pgschema::tables().crend(); ++it) {
        if (!server.execute(u"DELETE FROM %1"_s.arg(it->name)))
            return abandon(serverTableError(server, it->name));
    }

    MigrationResult result;
    for (const pgschema::TableShape& table : pgschema::tables()) {
        TableChecksum sent;
        if (!server.startCopyIn(u"COPY %1 (%2) FROM STDIN"_s.arg(table.name, columnList(table))))
            return abandon(serverTableError(server, table.name));
        // The file's rows go out in pieces of about a megabyte.
        QByteArray pending;
        bool sending = true;
        const bool read = readFileRows(
            file, table,
            [&](const std::vector<Cell>& row) {
                sent.add(row);
                for (size_t i = 0; i < row.size(); ++i) {
                    if (row[i].null)
                        pending += i == 0 ? "\\N" : "\t\\N";
                    else
                        appendCopyText(pending, row[i].bytes, i == 0);
                }
                pending += '\n';
                if (pending.size() >= (1 << 20)) {
                    sending = server.putCopyData(pending);
                    pending.clear();
                }
                return sending;
            },
            &error);
        if (sending)
            sending = server.putCopyData(pending);
        if (!server.finishCopyIn(read && sending ? QString() : u"the file could not be read"_s) || !read || !sending)
            return abandon(read ? serverTableError(server, table.name) : error);

        TableChecksum stored;
        if (!readServerRows(server, table, [&](const PgRow&, const std::vector<Cell>& cells) { stored.add(cells); }))
            return abandon(serverTableError(server, table.name));
        if (stored.rows() != sent.rows() || stored.hex() != sent.hex())
            return abandon(QCoreApplication::translate("velmora::Migration",
                                                       "服务器 %1 上的表 %2 复制后核对不符(文件 %3 行,服务器 %4 行),"
                                                       "服务器没有改动")
                               .arg(server.serverName(), table.name)
                               .arg(sent.rows())
                               .arg(stored.rows()));
        if (table.numbered) {
            // Past the highest number either side has handed out.
            const qint64 used = std::max(fileSequence(file, table.name), usedBefore.value(table.name));
            if (!server.execute(u"SELECT setval(pg_get_serial_sequence(?, 'id'), "
                                u"greatest((SELECT coalesce(max(id), 0) FROM %1), ?) + 1, false)"_s.arg(table.name),
                                {table.name, used}))
                return abandon(serverTableError(server, table.name));
        }
        result.tables.append({table.name, sent.rows(), sent.hex()});
    }
    if (!server.commit())
        return failed(server.lastError());
    result.ok = true;
    return result;
}

PgConnection* serverConnectionOf(Database& database)
{
    auto* engine = dynamic_cast<PgEngine*>(database.engine());
    return engine ? &engine->connection() : nullptr;
}

MigrationResult notOnAServer()
{
    return failed(QCoreApplication::translate("velmora::Migration", "没有连接数据库服务器"));
}

} // namespace

MigrationResult copyFileToServer(Database& file, PgConnection& server)
{
    return copyFileRowsToServer(file, server, Arrival::IntoEmpty);
}

MigrationResult replaceServerData(Database& file, PgConnection& server, const QString& keepAs, const QString& key)
{
    return copyFileRowsToServer(file, server, Arrival::ReplacingAll, keepAs, key);
}

MigrationResult replaceServerData(Database& file, Database& server, const QString& keepAs, const QString& key)
{
    PgConnection* connection = serverConnectionOf(server);
    return connection ? replaceServerData(file, *connection, keepAs, key) : notOnAServer();
}

bool mayReplaceServerData(Database& server, QString* refusal)
{
    PgConnection* connection = serverConnectionOf(server);
    if (!connection) {
        *refusal = notOnAServer().error;
        return false;
    }
    return isAdministratorRole(*connection, refusal);
}

namespace {

void removeFileAndSides(const QString& path)
{
    // The engine's side files, and the mark the program keeps of its log.
    for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s, u"-logmark"_s})
        QFile::remove(path + suffix);
}

// Fills the new file's tables from the server's snapshot, checking each
// table's rows as the file holds them against the server's.
bool fillFile(PgConnection& server, Database& file, MigrationResult* result, QString* error)
{
    for (auto it = pgschema::tables().crbegin(); it != pgschema::tables().crend(); ++it) {
        if (!runOnFile(file, u"DELETE FROM %1"_s.arg(it->name))) {
            *error = QCoreApplication::translate("velmora::Migration", "无法写入新文件的表 %1:%2")
                         .arg(it->name, file.lastErrorText());
            return false;
        }
    }
    for (const pgschema::TableShape& table : pgschema::tables()) {
        QStringList marks;
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            marks << u"?"_s;
        const QString insert =
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table.name, columnList(table), marks.join(u", "_s));
        TableChecksum sent;
        bool written = true;
        QVariantList values;
        const bool read = readServerRows(server, table, [&](const PgRow& row, const std::vector<Cell>& cells) {
            if (!written)
                return;
            sent.add(cells);
            values.clear();
            for (int i = 0; i < int(cells.size()); ++i)
                values << row.value(i);
            written = runOnFile(file, insert, values);
        });
        if (!read) {
            *error = serverTableError(server, table.name);
            return false;
        }
        if (!written) {
            *error = QCoreApplication::translate("velmora::Migration", "无法写入新文件的表 %1:%2")
                         .arg(table.name, file.lastErrorText());
            return false;
        }
        if (table.numbered) {
            // The file goes on numbering where the server would have.
            const QVariant used = server.queryValue(
                u"SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %1_id_seq"_s.arg(table.name));
            if (!used.isValid()) {
                *error = serverTableError(server, table.name);
                return false;
            }
            if (used.toLongLong() > 0 &&
                !(runOnFile(file, u"DELETE FROM sqlite_sequence WHERE name = ?"_s, {table.name}) &&
                  runOnFile(file,
                            u"INSERT INTO sqlite_sequence (name, seq) VALUES "
                            u"(?, max(?, (SELECT coalesce(max(id), 0) FROM %1)))"_s.arg(table.name),
                            {table.name, used.toLongLong()}))) {
                *error = QCoreApplication::translate("velmora::Migration", "无法写入新文件的表 %1:%2")
                             .arg(table.name, file.lastErrorText());
                return false;
            }
        }
        TableChecksum stored;
        if (!readFileRows(
                file, table,
                [&](const std::vector<Cell>& row) {
                    stored.add(row);
                    return true;
                },
                error))
            return false;
        if (stored.rows() != sent.rows() || stored.hex() != sent.hex()) {
            *error = QCoreApplication::translate("velmora::Migration", "表 %1 复制后核对不符(服务器 %2 行,文件 %3 行)")
                         .arg(table.name)
                         .arg(sent.rows())
                         .arg(stored.rows());
            return false;
        }
        result->tables.append({table.name, sent.rows(), sent.hex()});
    }
    return true;
}

} // namespace

namespace {

MigrationResult writeFileFromServer(PgConnection& server, const QString& target, const QString& key,
                                    const QString& adminPasswordHash)
{
    // Made under a name of its own beside the target, which it takes only once
    // it is whole and checked.
    const QString partial = QFileInfo(target).absolutePath() + u"/."_s + QFileInfo(target).fileName() +
                            u".%1.partial"_s.arg(QCoreApplication::applicationPid());
    removeFileAndSides(partial);
    QString error;
    MigrationResult result;
    bool ok = Database::createIfMissing(partial, key, adminPasswordHash, &error);
    if (ok) {
        Database file;
        QString reported;
        file.setErrorSink([&](const QString& message) { reported = message; });
        ok = file.connect(partial, key, &error) && !file.isReadOnly() &&
             file.writeTransaction([&] { return fillFile(server, file, &result, &error); });
        // Whole in one file, as a backup of a file is: no log beside it that a
        // reader would make or a copy by hand would leave behind.
        ok = ok && file.engine()->executeOnce(u"PRAGMA journal_mode = DELETE"_s);
        if (!ok && error.isEmpty())
            error = reported.isEmpty() ? file.lastErrorText() : reported;
        file.close();
    }
    // QFile::rename() never replaces a file of the new name.
    if (ok && !QFile::rename(partial, target)) {
        ok = false;
        error = QCoreApplication::translate("velmora::Migration", "无法把新文件命名为 %1")
                    .arg(QDir::toNativeSeparators(target));
    }
    removeFileAndSides(partial);
    if (!ok)
        return failed(QCoreApplication::translate("velmora::Migration", "没有写出文件 %1:%2")
                          .arg(QDir::toNativeSeparators(target), error));
    result.ok = true;
    return result;
}

} // namespace

MigrationResult copyServerToFile(PgConnection& server, const QString& path, const QString& key,
                                 const QString& adminPasswordHash)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(target))
        return failed(QCoreApplication::translate("velmora::Migration", "文件 %1 已经存在,没有覆盖它")
                          .arg(QDir::toNativeSeparators(target)));
    // One consistent snapshot of every table, however long the copy takes.
    if (!server.execute(u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s))
        return failed(server.lastError());
    const int version = pgschema::schemaVersion(server);
    if (version != pgschema::kServerSchemaVersion) {
        const QString error =
            version < 0 ? server.lastError()
            : version == 0
                ? QCoreApplication::translate("velmora::Migration", "服务器数据库 %1 里没有 Velmora 的表")
                      .arg(server.serverName())
                : QCoreApplication::translate("velmora::Migration", "服务器数据库 %1 的表不是这个版本的程序建立的")
                      .arg(server.serverName());
        server.rollback();
        return failed(error);
    }
    const MigrationResult result = writeFileFromServer(server, target, key, adminPasswordHash);
    server.rollback();
    return result;
}

MigrationResult copyServerToFile(Database& server, const QString& path, const QString& key,
                                 const QString& adminPasswordHash)
{
    PgConnection* connection = serverConnectionOf(server);
    return connection ? copyServerToFile(*connection, path, key, adminPasswordHash) : notOnAServer();
}

MigrationResult copyServerToFile(const QString& conninfo, const QString& path, const QString& key,
                                 const QString& adminPasswordHash)
{
    PgConnection server;
    QString error;
    if (!server.open(conninfo, &error))
        return failed(error);
    return copyServerToFile(server, path, key, adminPasswordHash);
}

} // namespace velmora
