#include "store/rowdelete.h"

#include "store/database.h"
#include "store/schema.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {

bool deleteRow(Database& database, const QString& table, qint64 id)
{
    if (!database.isConnected() || !schema::isTableName(table) || !database.checkWritable())
        return false;
    sqlite3_stmt* statement = database.statement(u"DELETE FROM %1 WHERE id = ?"_s.arg(table));
    bool ok = statement && sqlite3_bind_int64(statement, 1, id) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
    const QString error = ok ? QString() : engineErrorText(database.handle());
    if (statement)
        database.releaseStatement(statement);
    if (!ok)
        database.reportError(QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1").arg(error));
    return ok;
}

} // namespace velmora
