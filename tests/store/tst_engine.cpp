/*
 * Tests the Engine contract that Database sits on, using the engine of a TestDatabase. It checks
 * that bound values read back through every EngineRow accessor, and that change counts and
 * inserted ids are reported. It also covers stopped and nested reads, column names of empty
 * results, error texts, nested write transactions and the SQL-building helpers. The last test
 * drives a second Database entirely through a forwarding engine. Each test builds its own
 * TestDatabase, so no state passes between tests. readBack and rowsOfProbe need a table named
 * probe that the calling test has already created.
 */
#include "store/database.h"
#include "store/engine.h"
#include "store/paytables.h"
#include "store/recordset.h"
#include "testdatabase.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// An engine that hands every call to another one and notes the texts it ran:
// what a second engine plugged into a Database sees of the store.
class ForwardingEngine final : public Engine {
public:
    // Holds a reference and does not own the target, so the target engine must outlive this
    // wrapper; in the last test it is the TestDatabase's own engine, kept alive by that test's
    // local t.
    explicit ForwardingEngine(Engine& target) : m_target(target) {}

    EngineKind kind() const override { return m_target.kind(); }
    bool query(const QString& sql, const QVariantList& params, const EngineRowHandler& eachRow,
               QStringList* columns) override
    {
        // Every text sent to query, execute or executeOnce is recorded before it is forwarded, so
        // a test can assert exactly which statements reached the store; the SQL-building helpers
        // below run nothing and are not recorded.
        texts << sql;
        return m_target.query(sql, params, eachRow, columns);
    }
    bool execute(const QString& sql, const QVariantList& params, qint64* changedRows, qint64* insertedId) override
    {
        texts << sql;
        return m_target.execute(sql, params, changedRows, insertedId);
    }
    bool executeOnce(const QString& sql) override
    {
        texts << sql;
        return m_target.executeOnce(sql);
    }
    bool beginWrite() override
    {
        // Only beginWrite is counted, while commit and rollback pass straight through, so this
        // counts write transactions opened, not finished.
        ++transactions;
        return m_target.beginWrite();
    }
    bool commit() override { return m_target.commit(); }
    void rollback() override { m_target.rollback(); }
    bool inTransaction() const override { return m_target.inTransaction(); }
    bool hasTable(const QString& table) override { return m_target.hasTable(table); }
    QString lastErrorText() const override { return m_target.lastErrorText(); }
    qint64 dataVersion() override { return m_target.dataVersion(); }
    int schemaVersion() override { return m_target.schemaVersion(); }
    bool setSchemaVersion(int version) override { return m_target.setSchemaVersion(version); }
    void setBulkWrite(bool bulk) override { m_target.setBulkWrite(bulk); }
    QString insertOrReplaceSql(const QString& table, const QStringList& columns, const QStringList& key,
                               const QStringList& values) const override
    {
        return m_target.insertOrReplaceSql(table, columns, key, values);
    }
    QString insertIfMissingSql(const QString& table, const QStringList& columns, const QStringList& key,
                               const QStringList& values) const override
    {
        return m_target.insertIfMissingSql(table, columns, key, values);
    }
    QString insertMissingRowSql(const QString& table, const QStringList& columns, const QStringList& key,
                                const QStringList& updated) const override
    {
        return m_target.insertMissingRowSql(table, columns, key, updated);
    }
    QString differsFromBoundSql(const QString& column) const override { return m_target.differsFromBoundSql(column); }
    QString nameIsBoundSql(const QString& column) const override { return m_target.nameIsBoundSql(column); }
    QString lockedForWriteSql() const override { return m_target.lockedForWriteSql(); }
    QString tableInWrittenOrderSql(const QString& table) const override
    {
        return m_target.tableInWrittenOrderSql(table);
    }

    // Public so that a test can read them and clear them between steps.
    QStringList texts;
    int transactions = 0;

private:
    Engine& m_target;
};

// One field per EngineRow accessor, so a single read shows how one stored value looks as a null
// flag, raw bytes, text and QVariant.
struct ReadValue {
    bool isNull = false;
    QByteArray bytes;
    QString text;
    QVariant value;
};

// The one value of the probe table's one row, read through each accessor.
ReadValue readBack(Engine& engine)
{
    ReadValue read;
    // Returning true keeps reading, and with one row in probe the handler runs once; if it never
    // ran, every field would keep its default, which equals the expectations of the NULL row.
    const bool ok = engine.query(u"SELECT v FROM probe"_s, {}, [&](const EngineRow& row) {
        read.isNull = row.isNull(0);
        read.bytes = row.bytes(0).toByteArray();
        read.text = row.text(0);
        read.value = row.value(0);
        return true;
    });
    // A failed query is only logged here; the caller's comparisons then fail against the default
    // fields.
    if (!ok)
        qWarning() << engine.lastErrorText();
    return read;
}

qint64 rowsOfProbe(Database& db)
{
    // The -1 survives if the query fails or never calls the handler, so it cannot pass for a real
    // count; returning false stops after the single row that count(*) gives.
    qint64 rows = -1;
    db.engine()->query(u"SELECT count(*) FROM probe"_s, {}, [&](const EngineRow& row) {
        rows = row.number(0);
        return false;
    });
    return rows;
}

} // namespace

// What the store's modules rely on from the engine under Database.
class TestEngine : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a bound value and what every accessor must return for it: a bound QByteArray
    // comes back as a QString value, and a text full of quotes is stored verbatim, which shows
    // that execute binds values rather than pasting them into the SQL.
    void boundValuesReadBackThroughEveryAccessor_data()
    {
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("NULL") << QVariant() << true << QByteArray() << QString() << QVariant();
        QTest::newRow("whole number") << QVariant(qint64(-42)) << false << QByteArray("-42") << u"-42"_s
                                      << QVariant(qint64(-42));
        QTest::newRow("Chinese text") << QVariant(u"小张"_s) << false << u"小张"_s.toUtf8() << u"小张"_s
                                      << QVariant(u"小张"_s);
        QTest::newRow("UTF-8 bytes are text") << QVariant(QByteArray("2012/05/07")) << false << QByteArray("2012/05/07")
                                              << u"2012/05/07"_s << QVariant(u"2012/05/07"_s);
        QTest::newRow("quote stays a value") << QVariant(u"x' OR '1'='1"_s) << false << QByteArray("x' OR '1'='1")
                                             << u"x' OR '1'='1"_s << QVariant(u"x' OR '1'='1"_s);
    }

    // The probe column has no declared type, so the stored value keeps the type that binding gave
    // it; typeId is compared on its own so that a value with the right content but the wrong type
    // still fails.
    void boundValuesReadBackThroughEveryAccessor()
    {
        QFETCH(QVariant, bound);
        TestDatabase t;
        Engine& engine = *t.db.engine();
        QVERIFY(engine.executeOnce(u"CREATE TABLE probe (v)"_s));
        QVERIFY2(engine.execute(u"INSERT INTO probe (v) VALUES (?)"_s, {bound}), qPrintable(engine.lastErrorText()));

        const ReadValue read = readBack(engine);
        QTEST(read.isNull, "isNull");
        QTEST(read.bytes, "bytes");
        QTEST(read.text, "text");
        QFETCH(QVariant, value);
        QCOMPARE(read.value.typeId(), value.typeId());
        QCOMPARE(read.value, value);
    }

    // The id column is INTEGER PRIMARY KEY, so each insert yields a new id through insertedId, and
    // passing nullptr for changedRows is allowed; changedRows counts the rows a statement touched.
    void changesTellTheirRowsAndTheAddedId()
    {
        TestDatabase t;
        Engine& engine = *t.db.engine();
        QVERIFY(engine.executeOnce(u"CREATE TABLE probe (id INTEGER PRIMARY KEY, v TEXT)"_s));
        qint64 changed = -1;
        qint64 firstId = -1;
        qint64 secondId = -1;
        QVERIFY(engine.execute(u"INSERT INTO probe (v) VALUES (?)"_s, {u"a"_s}, &changed, &firstId));
        QCOMPARE(changed, 1);
        QVERIFY(engine.execute(u"INSERT INTO probe (v) VALUES (?)"_s, {u"a"_s}, nullptr, &secondId));
        QVERIFY(secondId > firstId);
        // This 'b' row must stay untouched by the UPDATE below, so its reported count of 2 shows
        // that the WHERE clause was applied to the two 'a' rows.
        QVERIFY(engine.execute(u"INSERT INTO probe (v) VALUES (?)"_s, {u"b"_s}));

        QVERIFY(engine.execute(u"UPDATE probe SET v = ? WHERE v = ?"_s, {u"c"_s, u"a"_s}, &changed));
        QCOMPARE(changed, 2);
        // A DELETE that matches nothing still succeeds and reports 0 changed rows.
        QVERIFY(engine.execute(u"DELETE FROM probe WHERE v = ?"_s, {u"nobody"_s}, &changed));
        QCOMPARE(changed, 0);
        // The second row now holds 'c' after the update but is still found by its id, so exactly 1
        // row goes.
        QVERIFY(engine.execute(u"DELETE FROM probe WHERE id = ?"_s, {secondId}, &changed));
        QCOMPARE(changed, 1);
    }

    // Two rows match, but the handler stops after the first; seeing the first row again on the
    // second run shows that the stopped read left the text ready from its start, not positioned at
    // row two.
    void aStoppedReadLeavesTheTextReadyFromItsStart()
    {
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"1"_s));
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/08"_s, u"2"_s));
        const QString sql = u"SELECT mydate FROM who WHERE myname = ? ORDER BY mydate"_s;
        for (int run = 0; run < 2; ++run) {
            QStringList seen;
            QVERIFY(t.db.engine()->query(sql, {u"小张"_s}, [&](const EngineRow& row) {
                seen << row.text(0);
                return false;
            }));
            QCOMPARE(seen, QStringList{u"2012/05/07"_s});
        }
    }

    // The inner query runs the identical text while the outer read is still open; with two
    // matching rows the outer handler runs twice and each inner run sees both rows, giving 1, 2,
    // 1, 2, which passes only if the inner run leaves the outer read's position alone.
    void aTextRunsAgainInsideItsOwnRead()
    {
        TestDatabase t;
        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"1"_s));
        QVERIFY(addTestRecord(t.db, u"小李"_s, u"2012/05/07"_s, u"2"_s));
        const QString sql = u"SELECT myname, myinfo FROM who WHERE mydate = ? ORDER BY id"_s;
        QStringList outer;
        QStringList inner;
        QVERIFY(t.db.engine()->query(sql, {u"2012/05/07"_s}, [&](const EngineRow& row) {
            outer << row.text(0);
            t.db.engine()->query(sql, {u"2012/05/07"_s}, [&](const EngineRow& again) {
                inner << again.text(1);
                return true;
            });
            return true;
        }));
        QCOMPARE(outer, (QStringList{u"小张"_s, u"小李"_s}));
        QCOMPARE(inner, (QStringList{u"1"_s, u"2"_s, u"1"_s, u"2"_s}));
    }

    // With no matching row the handler never runs, yet columns is still filled from the statement,
    // and an AS alias is reported under its alias.
    void anEmptyResultStillNamesItsColumns()
    {
        TestDatabase t;
        QStringList columns;
        int rows = 0;
        QVERIFY(t.db.engine()->query(
            u"SELECT id, myname AS who_is FROM who WHERE myname = ?"_s, {u"nobody"_s},
            [&](const EngineRow&) {
                ++rows;
                return true;
            },
            &columns));
        QCOMPARE(rows, 0);
        QCOMPARE(columns, (QStringList{u"id"_s, u"who_is"_s}));
    }

    // A failed query or execute returns false and leaves lastErrorText naming the missing table or
    // column; hasTable answers correctly right afterwards, so a failure leaves the engine usable.
    void aFailureKeepsItsTextAndTheNextCallWorks()
    {
        TestDatabase t;
        Engine& engine = *t.db.engine();
        QVERIFY(!engine.query(u"SELECT v FROM nowhere"_s, {}, [](const EngineRow&) { return true; }));
        QVERIFY2(engine.lastErrorText().contains(u"nowhere"_s), qPrintable(engine.lastErrorText()));
        QVERIFY(!engine.execute(u"INSERT INTO who (nosuchcolumn) VALUES (?)"_s, {1}));
        QVERIFY2(engine.lastErrorText().contains(u"nosuchcolumn"_s), qPrintable(engine.lastErrorText()));
        QVERIFY(engine.hasTable(u"who"_s));
        QVERIFY(!engine.hasTable(u"nowhere"_s));
    }

    // The inner transaction always succeeds, so only outerCommits decides the result: 2 rows
    // remain when the outer transaction commits, and 0 when it gives up, the inner row included.
    void theOuterTransactionDecidesForANestedOne_data()
    {
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<qint64>("rowsAfter");
        QTest::newRow("outer commits") << true << qint64(2);
        QTest::newRow("outer gives up") << false << qint64(0);
    }

    void theOuterTransactionDecidesForANestedOne()
    {
        QFETCH(bool, outerCommits);
        TestDatabase t;
        QVERIFY(t.db.engine()->executeOnce(u"CREATE TABLE probe (v)"_s));
        // The lambda's return value decides between commit and rollback; the first check proves
        // that a transaction is already open when the body runs.
        const bool committed = t.db.writeTransaction([&] {
            if (!t.db.engine()->inTransaction() ||
                !runStatement(t.db, {u"probe"_s, u"INSERT INTO probe VALUES (1)"_s, {}}))
                return false;
            // A nested writeTransaction inside an open one must not commit by itself; its row
            // stays bound to the outer outcome.
            const bool inner = t.db.writeTransaction([&] {
                return runStatement(t.db, {u"probe"_s, u"INSERT INTO probe VALUES (2)"_s, {}});
            });
            return inner && outerCommits;
        });
        QCOMPARE(committed, outerCommits);
        // Whatever the outcome, no transaction is left open afterwards.
        QVERIFY(!t.db.engine()->inTransaction());
        QTEST(rowsOfProbe(t.db), "rowsAfter");
    }

    // Writing key 'a' twice through the generated statement replaces the first row, so the table
    // ends with a→3 and b→2, neither three rows nor a primary-key failure.
    void insertOrReplaceKeepsOneRowPerKey()
    {
        TestDatabase t;
        Engine& engine = *t.db.engine();
        QVERIFY(engine.executeOnce(u"CREATE TABLE probe (k TEXT PRIMARY KEY, v INTEGER)"_s));
        // Only table, columns and key are given here, and the statement is then executed with one
        // value per column in column order.
        const QString put = engine.insertOrReplaceSql(u"probe"_s, {u"k"_s, u"v"_s}, {u"k"_s});
        QVERIFY(engine.execute(put, {u"a"_s, 1}));
        QVERIFY(engine.execute(put, {u"b"_s, 2}));
        QVERIFY(engine.execute(put, {u"a"_s, 3}));
        QMap<QString, qint64> stored;
        QVERIFY(engine.query(u"SELECT k, v FROM probe"_s, {}, [&](const EngineRow& row) {
            stored.insert(row.text(0), row.number(1));
            return true;
        }));
        QCOMPARE(stored, (QMap<QString, qint64>{{u"a"_s, 3}, {u"b"_s, 2}}));
    }

    // differs is true when the stored and bound values are not identical byte for byte: two NULLs
    // count as equal, while NULL against any text, in either order, counts as different.
    void aValueDiffersByteForByte_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<bool>("differs");
        QTest::newRow("same text") << QVariant(u"xiao"_s) << QVariant(u"xiao"_s) << false;
        QTest::newRow("other letter case") << QVariant(u"xiao"_s) << QVariant(u"XIAO"_s) << true;
        QTest::newRow("other text") << QVariant(u"小张"_s) << QVariant(u"小李"_s) << true;
        QTest::newRow("NULL and NULL") << QVariant() << QVariant() << false;
        QTest::newRow("NULL and a text") << QVariant() << QVariant(u"0"_s) << true;
        QTest::newRow("a text and NULL") << QVariant(u"0"_s) << QVariant() << true;
    }

    void aValueDiffersByteForByte()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, bound);
        TestDatabase t;
        Engine& engine = *t.db.engine();
        // A column that compares without letter case, as the names do.
        QVERIFY(engine.executeOnce(u"CREATE TABLE probe (v TEXT COLLATE NOCASE)"_s));
        QVERIFY(engine.execute(u"INSERT INTO probe (v) VALUES (?)"_s, {stored}));
        qint64 matching = -1;
        // The count is 1 when the generated condition on v holds for the stored row; the column is
        // NOCASE, yet the 'other letter case' row expects 1, so the condition must not fall back
        // on the column's case-blind comparison.
        QVERIFY2(engine.query(u"SELECT count(*) FROM probe WHERE %1"_s.arg(engine.differsFromBoundSql(u"v"_s)), {bound},
                              [&](const EngineRow& row) {
                                  matching = row.number(0);
                                  return false;
                              }),
                 qPrintable(engine.lastErrorText()));
        QFETCH(bool, differs);
        QCOMPARE(matching, differs ? 1 : 0);
    }

    // A second engine is given to a Database, and the store's functions read and
    // write through it alone, transactions included.
    void theStoreWorksThroughAnEngineItWasGiven()
    {
        // The wrapper forwards to t's engine, so both databases work on one store.
        TestDatabase t;
        // seen keeps a reference to the wrapper because ownership moves into other when it is
        // opened.
        auto forwarding = std::make_unique<ForwardingEngine>(*t.db.engine());
        ForwardingEngine& seen = *forwarding;
        Database other;
        other.open(std::move(forwarding));
        QVERIFY(other.isConnected());
        // other has no handle of its own, yet it still counts as connected.
        QVERIFY(!other.handle());

        // writeWageRow must open exactly one write transaction through the given engine and send
        // at least one text naming paywage through it.
        QVERIFY(writeWageRow(other, u"小张"_s, u"2012-05"_s, 350000));
        QCOMPARE(seen.transactions, 1);
        QVERIFY(!seen.texts.filter(u"paywage"_s).isEmpty());
        // What went through the given engine is in the file.
        const QList<WageRow> wages = readWageRows(t.db, u"小张"_s);
        QCOMPARE(wages.size(), 1);
        QCOMPARE(wages.constFirst().fen, 350000);

        QVERIFY(addTestRecord(t.db, u"小张"_s, u"2012/05/07"_s, u"3"_s));
        // Cleared so that the next assertion sees only what readTexts sends, which must be exactly
        // the one SELECT it was given, with no extra statements.
        seen.texts.clear();
        QStringList days;
        QVERIFY(readTexts(other, {u"who"_s, u"SELECT mydate FROM who WHERE myname = ?"_s, {u"小张"_s}}, {u"mydate"_s},
                          [&](const QStringList& texts) { days << texts.at(0); }));
        QCOMPARE(days, QStringList{u"2012/05/07"_s});
        QCOMPARE(seen.texts, QStringList{u"SELECT mydate FROM who WHERE myname = ?"_s});
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
