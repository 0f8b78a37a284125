/*
 * Checks how the roster text in the namess table turns into names and back, with CR LF after each
 * name. readNameList and namesOf read the text, and nameListText, withNameAdded and writeNameList
 * build and store it. The tests also check how rosterSpellingOf and nameFoldKey match a typed name
 * against the roster. OpenDatabase reads the column with SQLite directly, so a test sees the exact
 * stored text and can tell NULL from empty.
 */
#include "roster/namelist.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testdatabase.h"
#include "testfolders.h"

#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

struct OpenDatabase : TestDatabase {
    // What the file holds, read past the access layer: "<null>" for NULL.
    QStringList storedTexts()
    {
        QStringList values;
        sqlite3_stmt* stmt = nullptr;
        // ORDER BY id keeps the rows in insertion order, so a test can see whether one row or
        // several are stored.
        sqlite3_prepare_v2(db.handle(), "SELECT namelists FROM namess ORDER BY id", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // NULL is reported apart from an empty string, which emptiedListIsStoredAsNull relies
            // on.
            values << (sqlite3_column_type(stmt, 0) == SQLITE_NULL
                           ? u"<null>"_s
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
        }
        sqlite3_finalize(stmt);
        return values;
    }
};

} // namespace

class TestNameList : public QObject {
    Q_OBJECT
private slots:
    void builtInRosterIsOneName()
    {
        OpenDatabase t;
        // A fresh test database holds the built-in roster: one name followed by CR LF.
        QCOMPARE(readNameList(t.db), u"小张\r\n"_s);
        QCOMPARE(namesOf(readNameList(t.db)), QStringList{u"小张"_s});
    }

    // Whatever is stored reads back as these names, in this order.
    void storedTextGivesNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QStringList>("names");
        // Reading changes only two cases. A lone name with no CR LF gains one, and nothing stored
        // reads as a single CR LF, which namesOf turns into no names.
        QTest::newRow("one name without CR LF") << u"小张"_s << u"小张\r\n"_s << QStringList{u"小张"_s};
        QTest::newRow("empty pieces") << u"\r\n小张\r\n\r\n小李\r\n"_s << u"\r\n小张\r\n\r\n小李\r\n"_s
                                      << QStringList{u"小张"_s, u"小李"_s};
        QTest::newRow("two equal names") << u"小张\r\n小张\r\n"_s << u"小张\r\n小张\r\n"_s
                                         << QStringList{u"小张"_s, u"小张"_s};
        QTest::newRow("last without CR LF")
            << u"小张\r\n小李"_s << u"小张\r\n小李"_s << QStringList{u"小张"_s, u"小李"_s};
        // Only the pair CR LF separates names.
        QTest::newRow("lone LF is part of a name") << u"a\nb\r\n"_s << u"a\nb\r\n"_s << QStringList{u"a\nb"_s};
        QTest::newRow("empty") << QString() << u"\r\n"_s << QStringList{};
    }
    void storedTextGivesNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QFETCH(QStringList, names);
        OpenDatabase t;
        writeNameList(t.db, stored);
        QCOMPARE(readNameList(t.db), read);
        QCOMPARE(namesOf(readNameList(t.db)), names);
        QVERIFY(t.errors.isEmpty());
    }

    void namesAreStoredExactly_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("apostrophes and quotes")
            << QStringList{u"O'Brien"_s, u"x' or '1'='1"_s, u"\"阿梅\""_s, u"Robert'); DROP TABLE who;--"_s};
        QTest::newRow("spaces kept") << QStringList{u" 小张"_s, u"小 李 "_s, u"   "_s};
        QTest::newRow("any script") << QStringList{u"Ngọc Anh"_s, u"Мария"_s, u"镕喆堃昇"_s, u"😀"_s};
    }
    void namesAreStoredExactly()
    {
        QFETCH(QStringList, names);
        OpenDatabase t;
        writeNameList(t.db, nameListText(names));
        // The stored text is the names joined by CR LF with one more CR LF at the end.
        QCOMPARE(t.storedTexts(), QStringList{names.join(u"\r\n"_s) + u"\r\n"_s});
        QCOMPARE(namesOf(readNameList(t.db)), names);
        QVERIFY(t.errors.isEmpty());
    }

    void emptiedListIsStoredAsNull()
    {
        OpenDatabase t;
        // An empty list gives an empty text, which is stored as NULL rather than as an empty
        // string.
        writeNameList(t.db, nameListText({}));
        QCOMPARE(t.storedTexts(), QStringList{u"<null>"_s});
        QVERIFY(namesOf(readNameList(t.db)).isEmpty());
        // and a new roster starts from there
        writeNameList(t.db, withNameAdded(readNameList(t.db), u"小王"_s));
        QCOMPARE(namesOf(readNameList(t.db)), QStringList{u"小王"_s});
    }

    void nameListTextSkipsEmptyNames()
    {
        // Null and empty strings are dropped. Names made only of spaces are kept, as
        // namesAreStoredExactly shows.
        QCOMPARE(nameListText({u"小张"_s, QString(), u"小李"_s, u""_s}), u"小张\r\n小李\r\n"_s);
        QCOMPARE(nameListText({}), QString());
    }

    void addingANameEndsTheLastOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("built-in") << u"小张\r\n"_s << u"小张\r\n小王\r\n"_s;
        QTest::newRow("empty roster") << u"\r\n"_s << u"\r\n小王\r\n"_s;
        // A missing final CR LF is supplied before the new name is appended.
        QTest::newRow("last name unterminated") << u"小张\r\n小李"_s << u"小张\r\n小李\r\n小王\r\n"_s;
    }
    void addingANameEndsTheLastOne()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(withNameAdded(before, u"小王"_s), after);
    }

    // One rule matches a typed name with the roster everywhere: ASCII letters
    // in either case, everything else exactly, the roster's own spelling first.
    void rosterSpellingOfATypedName_data()
    {
        QTest::addColumn<QStringList>("roster");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("spelling"); // empty: not on the roster

        const QStringList roster{u"小张"_s, u"Xiao Li"_s, u"O'Brien"_s, u"Émile"_s};
        QTest::newRow("as typed") << roster << u"小张"_s << u"小张"_s;
        QTest::newRow("other letter case") << roster << u"XIAO LI"_s << u"Xiao Li"_s;
        QTest::newRow("apostrophe") << roster << u"o'brien"_s << u"O'Brien"_s;
        // Case folding covers ASCII letters only, so an accented capital and its lower-case form
        // stay different.
        QTest::newRow("letters beyond ASCII keep their case") << roster << u"émile"_s << QString();
        QTest::newRow("blank around the name") << roster << u" 小张"_s << QString();
        QTest::newRow("not on the roster") << roster << u"王五"_s << QString();
        // An exact spelling wins even though a case-folded match comes earlier in the roster.
        QTest::newRow("exact spelling before another case")
            << QStringList{u"XIAO"_s, u"xiao"_s} << u"xiao"_s << u"xiao"_s;
        // With no exact match, the first case-folded entry in roster order is returned.
        QTest::newRow("first of two spellings") << QStringList{u"XIAO"_s, u"xiao"_s} << u"Xiao"_s << u"XIAO"_s;
    }
    void rosterSpellingOfATypedName()
    {
        QFETCH(QStringList, roster);
        QFETCH(QString, typed);
        QFETCH(QString, spelling);
        QCOMPARE(rosterSpellingOf(roster, typed).value_or(QString()), spelling);
        // nameFoldKey must agree with rosterSpellingOf: the typed and found names have equal keys
        // whenever a spelling was found.
        QCOMPARE(nameFoldKey(typed) == nameFoldKey(spelling), !spelling.isEmpty());
    }

    void writingWithoutARowMakesOne()
    {
        OpenDatabase t;
        // With the row gone, the first write must insert one. The second write must update it
        // rather than add another.
        QVERIFY(t.exec(u"DELETE FROM namess"_s));
        writeNameList(t.db, u"小张\r\n小李\r\n"_s);
        QCOMPARE(t.storedTexts(), QStringList{u"小张\r\n小李\r\n"_s});
        writeNameList(t.db, u"小李\r\n"_s);
        QCOMPARE(t.storedTexts(), QStringList{u"小李\r\n"_s}); // still one row
    }

    void closedDatabaseReadsAnEmptyRoster()
    {
        // A default-constructed Database that is never opened.
        Database closed;
        QVERIFY(namesOf(readNameList(closed)).isEmpty());
        writeNameList(closed, u"小张\r\n"_s); // nothing to write to, and no crash
    }
};

QTEST_GUILESS_MAIN(TestNameList)
#include "tst_namelist.moc"
