/*
 * Deletes one row by id after checking the connection, the table name and that the file is
 * writable, and reports a failed delete.
 */
#include "store/rowdelete.h"

#include "store/database.h"
#include "store/engine.h"
#include "store/schema.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace velmora {

bool deleteRow(Database& database, const QString& table, qint64 id)
{
    if (!database.isConnected() || !schema::isTableName(table) || !database.checkWritable())
        return false;
    // The table was checked against the schema's list, because it is pasted into the SQL rather
    // than bound.
    const bool ok = database.engine()->execute(u"DELETE FROM %1 WHERE id = ?"_s.arg(table), {id});
    if (!ok)
        database.reportError(QCoreApplication::translate("Database", "保存失败,这次修改没有写入数据库:%1")
                                 .arg(database.lastErrorText()));
    return ok;
}

} // namespace velmora
