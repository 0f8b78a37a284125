#include "store/transaction.h"

#include "store/database.h"
#include "store/schema.h"

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

bool execute(Database& database, const char* sql)
{
    return database.isConnected() && sqlite3_exec(database.handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

Transaction::Transaction(Database& database) : m_database(database)
{
    if (!database.isConnected())
        return; // the failed connection was reported once, at start
    // IMMEDIATE: the write lock is taken now, so a second copy of the program
    // cannot make the commit fail half way.
    m_active = execute(database, "BEGIN IMMEDIATE");
    if (!m_active)
        database.reportError(u"保存失败,这次修改没有写入数据库:%1"_s.arg(engineErrorText(database.handle())));
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (execute(m_database, "COMMIT")) {
        m_active = false;
        return true;
    }
    const QString error = engineErrorText(m_database.handle());
    rollback();
    m_database.reportError(u"保存失败,这次修改没有写入数据库:%1"_s.arg(error));
    return false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // After some errors the engine has already rolled back; nothing is left to undo then.
    if (m_database.isConnected() && !sqlite3_get_autocommit(m_database.handle()))
        execute(m_database, "ROLLBACK");
}

bool deleteRow(Database& database, const QString& table, qint64 id)
{
    if (!database.isConnected() || !schema::isTableName(table))
        return false;
    sqlite3_stmt* statement = database.statement(u"DELETE FROM %1 WHERE id = ?"_s.arg(table));
    bool ok = statement && sqlite3_bind_int64(statement, 1, id) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
    const QString error = ok ? QString() : engineErrorText(database.handle());
    if (statement)
        Database::releaseStatement(statement);
    if (!ok)
        database.reportError(u"保存失败,这次修改没有写入数据库:%1"_s.arg(error));
    return ok;
}

} // namespace velmora
