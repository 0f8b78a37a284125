/*
 * Reads and writes the administrator password row through a Recordset on the passset table, and
 * closes the recordset before returning its result.
 */
#include "access/adminpassword.h"

#include "store/recordset.h"
#include "store/schema.h"

using namespace Qt::StringLiterals;

namespace velmora {

QString readAdminPassword(Database& database)
{
    Recordset row(database);
    if (!row.openTable(schema::passset))
        return {};
    const QString stored = row.readText(u"mypass"_s);
    row.close();
    return stored;
}

bool writeAdminPassword(Database& database, const QString& stored)
{
    Recordset row(database);
    if (!row.openTable(schema::passset))
        return false;
    // An empty table gets a new row first, so the write is not lost.
    if (row.recordCount() == 0)
        row.addNew();
    row.writeText(u"mypass"_s, stored);
    const bool written = row.update();
    row.close();
    return written;
}

} // namespace velmora
