#include "pay/paystore.h"

#include "pay/money.h"
#include "store/database.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora::pay {
namespace {

// One prepared statement with bound values, finalized when it goes.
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

    bool ok() const { return m_stmt != nullptr; }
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

bool execute(Database& database, const char* sql)
{
    Query query(database, sql);
    return query.run();
}

bool tableExists(Database& database, const char* table)
{
    Query query(database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, QString::fromLatin1(table));
    return query.next();
}

// Runs `writes` as one transaction: all of it is stored, or nothing.
template <typename F> bool inTransaction(Database& database, F writes)
{
    if (!execute(database, "SAVEPOINT pay"))
        return false;
    if (!writes()) {
        execute(database, "ROLLBACK TO pay");
        execute(database, "RELEASE pay");
        return false;
    }
    return execute(database, "RELEASE pay");
}

} // namespace

PayRules builtinPayRules()
{
    return {PayRule{0, 0},   PayRule{0, 0},   PayRule{-100, 0}, PayRule{-100, 0},
            PayRule{100, 0}, PayRule{200, 0}, PayRule{300, 0},  PayRule{0, 0}};
}

std::optional<QDate> parseMonth(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash != 4 || text.size() < 6 || text.size() > 7)
        return std::nullopt;
    auto digits = [](QStringView part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    const QStringView year = text.first(4);
    const QStringView month = text.sliced(5);
    if (!digits(year) || !digits(month))
        return std::nullopt;
    const int y = year.toInt();
    const int m = month.toInt();
    if (y < 1000 || m < 1 || m > 12)
        return std::nullopt;
    return QDate(y, m, 1);
}

QString monthText(QDate month)
{
    return u"%1-%2"_s.arg(month.year(), 4, 10, QChar(u'0')).arg(month.month(), 2, 10, QChar(u'0'));
}

namespace {

// True when the tables, the eight rules and the pay days are all there, so a
// start on a finished file writes nothing.
bool payTablesComplete(Database& database)
{
    if (!tableExists(database, "paywage") || !tableExists(database, "payrule") || !tableExists(database, "payset"))
        return false;
    Query rules(database, "SELECT count(*) FROM payrule WHERE status BETWEEN 1 AND 8");
    Query payDays(database, "SELECT 1 FROM payset WHERE mykey = 'paydays'");
    return rules.next() && rules.number(0) == kStatusCount && payDays.next();
}

} // namespace

bool ensurePayTables(Database& database)
{
    if (payTablesComplete(database))
        return true;
    return inTransaction(database, [&database] {
        bool ok =
            execute(database, "CREATE TABLE IF NOT EXISTS paywage (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                              "myname TEXT COLLATE NOCASE NOT NULL, mymonth TEXT NOT NULL, "
                              "wagefen INTEGER NOT NULL, UNIQUE (myname, mymonth))") &&
            execute(database, "CREATE TABLE IF NOT EXISTS payrule (status INTEGER PRIMARY KEY, "
                              "dayshundredths INTEGER NOT NULL DEFAULT 0, fixedfen INTEGER NOT NULL DEFAULT 0)") &&
            execute(database, "CREATE TABLE IF NOT EXISTS payset (mykey TEXT PRIMARY KEY, myvalue INTEGER)");
        const PayRules rules = builtinPayRules();
        for (int status = 1; ok && status <= kStatusCount; ++status) {
            Query insert(database, "INSERT OR IGNORE INTO payrule (status, dayshundredths, fixedfen) VALUES (?, ?, ?)");
            insert.bind(1, status)
                .bind(2, rules[size_t(status - 1)].dayHundredths)
                .bind(3, rules[size_t(status - 1)].fixedFen);
            ok = insert.run();
        }
        if (ok) {
            Query insert(database, "INSERT OR IGNORE INTO payset (mykey, myvalue) VALUES ('paydays', ?)");
            ok = insert.bind(1, kDefaultPayDays).run();
        }
        return ok;
    });
}

PayRules readPayRules(Database& database, QList<int>* refused)
{
    PayRules rules = builtinPayRules();
    if (!tableExists(database, "payrule"))
        return rules;
    Query query(database, "SELECT status, dayshundredths, fixedfen FROM payrule WHERE status BETWEEN 1 AND 8");
    while (query.next()) {
        // A value edited past the limits outside the program is not paid out. The
        // limits are compared on both sides: std::abs of the most negative
        // 64-bit number is that number itself.
        const qint64 days = query.number(1);
        const qint64 fixed = query.number(2);
        const int status = int(query.number(0));
        if (days >= -kMaxEffectHundredths && days <= kMaxEffectHundredths && fixed >= -kMaxMoneyFen &&
            fixed <= kMaxMoneyFen)
            rules[size_t(status - 1)] = {days, fixed};
        else if (refused)
            refused->append(status);
    }
    return rules;
}

bool writePayRules(Database& database, const PayRules& rules)
{
    if (!ensurePayTables(database))
        return false;
    return inTransaction(database, [&] {
        for (int status = 1; status <= kStatusCount; ++status) {
            Query write(database, "INSERT OR REPLACE INTO payrule (status, dayshundredths, fixedfen) VALUES (?, ?, ?)");
            const PayRule& rule = rules[size_t(status - 1)];
            if (!write.bind(1, status).bind(2, rule.dayHundredths).bind(3, rule.fixedFen).run())
                return false;
        }
        return true;
    });
}

qint64 readPayDays(Database& database)
{
    if (!tableExists(database, "payset"))
        return kDefaultPayDays;
    Query query(database, "SELECT myvalue FROM payset WHERE mykey = 'paydays'");
    if (!query.next())
        return kDefaultPayDays;
    const qint64 days = query.number(0);
    return days >= kMinPayDays && days <= kMaxPayDays ? days : kDefaultPayDays;
}

bool writePayDays(Database& database, qint64 hundredths)
{
    if (hundredths < kMinPayDays || hundredths > kMaxPayDays || !ensurePayTables(database))
        return false;
    Query write(database, "INSERT OR REPLACE INTO payset (mykey, myvalue) VALUES ('paydays', ?)");
    return write.bind(1, hundredths).run();
}

QList<Wage> readWages(Database& database, const QString& name, int* refused)
{
    QList<Wage> wages;
    if (refused)
        *refused = 0;
    if (!tableExists(database, "paywage"))
        return wages;
    Query query(database, "SELECT mymonth, wagefen FROM paywage WHERE myname = ? ORDER BY mymonth");
    query.bind(1, name);
    while (query.next()) {
        const std::optional<QDate> month = parseMonth(query.text(0));
        const qint64 fen = query.number(1);
        if (month && fen >= 0 && fen <= kMaxMoneyFen)
            wages.append({*month, fen});
        else if (refused)
            ++*refused;
    }
    return wages;
}

bool writeWage(Database& database, const QString& name, const Wage& wage)
{
    if (name.isEmpty() || !wage.fromMonth.isValid() || wage.fen < 0 || wage.fen > kMaxMoneyFen ||
        !ensurePayTables(database))
        return false;
    // The unique (name, month) pair makes a second wage of the same month replace the first.
    Query write(database, "INSERT OR REPLACE INTO paywage (myname, mymonth, wagefen) VALUES (?, ?, ?)");
    return write.bind(1, name).bind(2, monthText(wage.fromMonth)).bind(3, wage.fen).run();
}

bool removeWage(Database& database, const QString& name, QDate fromMonth)
{
    if (!tableExists(database, "paywage"))
        return false;
    Query remove(database, "DELETE FROM paywage WHERE myname = ? AND mymonth = ?");
    return remove.bind(1, name).bind(2, monthText(fromMonth)).run();
}

std::optional<Wage> wageInForce(const QList<Wage>& wages, QDate month)
{
    std::optional<Wage> found;
    for (const Wage& wage : wages) {
        if (wage.fromMonth <= month && (!found || wage.fromMonth >= found->fromMonth))
            found = wage;
    }
    return found;
}

} // namespace velmora::pay
