#include "store/restdaystore.h"

#include "store/database.h"
#include "store/schema.h"

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// One prepared statement, finalized when it goes.
class Query {
public:
    Query(Database& database, const char* sql)
    {
        if (database.handle())
            sqlite3_prepare_v2(database.handle(), sql, -1, &m_stmt, nullptr);
    }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, qint64 value)
    {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    Query& bind(int index, const QString& text)
    {
        if (m_stmt) {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    bool next() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    bool run()
    {
        if (!m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    qint64 number(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

bool tableExists(Database& database, const QString& table)
{
    Query query(database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    return query.bind(1, table).next();
}

QString monthKey(QDate month)
{
    return u"%1-%2"_s.arg(month.year(), 4, 10, QChar(u'0')).arg(month.month(), 2, 10, QChar(u'0'));
}

std::optional<QDate> monthOfKey(const QString& key)
{
    const QDate date = QDate::fromString(key + u"-01"_s, u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

bool createRestDayTables(Database& database)
{
    if (tableExists(database, u"payrest"_s))
        return true;
    Query create(database, schema::restDayTableStatements().constFirst().toUtf8().constData());
    return create.run();
}

QList<RestDayRule> readRestDayRules(Database& database, const QString& name, int* refused)
{
    QList<RestDayRule> rules;
    if (refused)
        *refused = 0;
    if (!tableExists(database, u"payrest"_s))
        return rules;
    Query query(database, "SELECT mymonth, restdays, reststatus FROM payrest WHERE myname = ? ORDER BY mymonth");
    query.bind(1, name);
    while (query.next()) {
        const std::optional<QDate> month = monthOfKey(query.text(0));
        const qint64 days = query.number(1);
        const qint64 status = query.number(2);
        if (month && days >= 0 && days <= kMaxRestDays && status >= 1 && status <= 8)
            rules.append({*month, int(days), int(status)});
        else if (refused)
            ++*refused;
    }
    return rules;
}

bool writeRestDayRule(Database& database, const QString& name, const RestDayRule& rule)
{
    if (name.isEmpty() || !rule.fromMonth.isValid() || rule.allowedDays < 0 || rule.allowedDays > kMaxRestDays ||
        rule.restStatus < 1 || rule.restStatus > 8 || !createRestDayTables(database))
        return false;
    Query write(database, "INSERT OR REPLACE INTO payrest (myname, mymonth, restdays, reststatus) VALUES (?, ?, ?, ?)");
    return write.bind(1, name)
        .bind(2, monthKey(rule.fromMonth))
        .bind(3, rule.allowedDays)
        .bind(4, rule.restStatus)
        .run();
}

bool removeRestDayRule(Database& database, const QString& name, QDate fromMonth)
{
    if (!tableExists(database, u"payrest"_s))
        return true;
    Query remove(database, "DELETE FROM payrest WHERE myname = ? AND mymonth = ?");
    return remove.bind(1, name).bind(2, monthKey(fromMonth)).run();
}

std::optional<RestDayRule> restDayRuleInForce(const QList<RestDayRule>& rules, QDate month)
{
    std::optional<RestDayRule> found;
    for (const RestDayRule& rule : rules) {
        if (rule.fromMonth <= month && (!found || rule.fromMonth >= found->fromMonth))
            found = rule;
    }
    return found;
}

qint64 readUnusedRestPay(Database& database)
{
    if (!tableExists(database, u"payset"_s))
        return kDefaultUnusedRestPay;
    Query query(database, "SELECT myvalue FROM payset WHERE mykey = 'restpay'");
    if (!query.next())
        return kDefaultUnusedRestPay;
    const qint64 value = query.number(0);
    return value >= 0 && value <= kMaxUnusedRestPay ? value : kDefaultUnusedRestPay;
}

bool writeUnusedRestPay(Database& database, qint64 hundredths)
{
    if (hundredths < 0 || hundredths > kMaxUnusedRestPay || !tableExists(database, u"payset"_s))
        return false;
    Query write(database, "INSERT OR REPLACE INTO payset (mykey, myvalue) VALUES ('restpay', ?)");
    return write.bind(1, hundredths).run();
}

} // namespace velmora
