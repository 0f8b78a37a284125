/*
 * Tests that writePayStatement turns a stored month's PayStatement into CSV, XLSX and PDF files.
 * Each test builds the same May statement through mayStatement on a fresh TestDatabase and writes
 * it into a QTemporaryDir. It then reads the file back with the helpers from filereaders.h:
 * cellsByOpenpyxl returns a JSON object whose "cells" are rows of {v, t, f} cell objects,
 * csvRowsByPython returns rows of strings, and pdfText returns plain text. The tests check the
 * amounts, that a name starting with '=' and holding quotes, a comma and a line break stays text,
 * and that a failed or repeated write leaves only the target in the folder.
 */
#include "filereaders.h"
#include "pay/money.h"
#include "pay/payexport.h"
#include "pay/paystatement.h"
#include "pay/paystore.h"
#include "testdatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// The name starts with '=' and holds a formula call, double quotes, a line break and a comma, so
// it tests formula neutralising, quoting and row splitting in one value.
const QString kHostileName = u"=HYPERLINK(\"http://x\",\"点我\")\n第二行, \"引号\""_s;

// A wage of 5000 from May 2026; in May 2 请假, 1 节日加班 and a status text
// that is no legend status.
pay::PayStatement mayStatement(TestDatabase& fixture, const QString& name)
{
    // The month is stored with two 请假 records, one 节日加班 record and a text "=1+1" that reads as no
    // status. Any failed write aborts the run, because every later check depends on this data.
    if (!pay::writeWage(fixture.db, name, {QDate(2026, 5, 1), 500000}) ||
        !addTestRecord(fixture.db, name, u"2026/05/04"_s, u"3"_s) ||
        !addTestRecord(fixture.db, name, u"2026/05/05"_s, u"3"_s) ||
        !addTestRecord(fixture.db, name, u"2026/05/01"_s, u"7"_s) ||
        !addTestRecord(fixture.db, name, u"2026/05/08"_s, u"=1+1"_s))
        qFatal("cannot store the month");
    // Expected result: a daily pay of 229.89, 请假 2 × −229.89 = −459.78, 节日加班 3 × 229.89 = 689.67,
    // and a total of 5000 − 459.78 + 689.67 = 5229.89.
    return pay::payStatementFor(fixture.db, name, QDate(2026, 5, 1), pay::storedCaptions(fixture.db));
}

// The row of the sheet whose first cell holds `caption`.
QJsonArray rowOf(const QJsonArray& cells, const QString& caption)
{
    // Each row is an array of cell objects, and its caption is the "v" of cell 0.
    for (const QJsonValue& row : cells) {
        // A short row or a missing cell yields an undefined value, whose toObject() is empty. The
        // comparison is then simply false and nothing crashes.
        if (row.toArray().at(0).toObject().value(u"v"_s).toString() == caption)
            return row.toArray();
    }
    // An empty array makes the callers' at(1) and at(5) read undefined cells. A missing row
    // therefore fails the comparison rather than the run.
    return {};
}

QString filesIn(const QString& folder)
{
    // Hidden entries are listed too, and "." and ".." are left out, so any leftover temporary file
    // shows up in the comma-joined result.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u',');
}

} // namespace

class TestPayExport : public QObject {
    Q_OBJECT

private slots:
    // Amounts are exact fen: the cell holds the double of the two-decimal text.
    void cellValuesAreTheDecimalAmounts_data()
    {
        // The amount in fen, the integer hundredths of a yuan.
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<double>("value");
        QTest::newRow("daily pay") << qint64(22989) << 229.89;
        QTest::newRow("negative") << qint64(-45977) << -459.77;
        QTest::newRow("one fen") << qint64(1) << 0.01;
        // 999999999 fen is the largest row; a double still holds 9999999.99 closely enough that
        // the exact comparison is meaningful.
        QTest::newRow("large") << qint64(999999999) << 9999999.99;
        QTest::newRow("zero") << qint64(0) << 0.0;
    }
    void cellValuesAreTheDecimalAmounts()
    {
        QFETCH(qint64, fen);
        QFETCH(double, value);
        // The comparison uses == rather than QCOMPARE's fuzzy double compare, so the cell must be
        // the very double that the two-decimal literal gives.
        QVERIFY(yuanCellValue(fen) == value); // exactly, not nearly
    }

    // The done-when month read back from the workbook by openpyxl: the wage, the
    // daily pay, each status line with its count and amount as numbers in a 0.00
    // format, the uncounted line and the total, which is the sum of the lines.
    void theWorkbookHoldsTheStatement()
    {
        // Each test gets its own database and temporary folder, so tests share no state.
        TestDatabase fixture;
        const pay::PayStatement statement = mayStatement(fixture, u"小张"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"工资单.xlsx"_s);
        const ExportOutcome outcome = writePayStatement(statement, ExportFormat::Xlsx, path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        // On failure the returned object is unused and the error text explains why the check after
        // it fails.
        const QJsonObject book = cellsByOpenpyxl(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The first sheet of the workbook must be named 工资单.
        QCOMPARE(book.value(u"sheets"_s).toArray().at(0).toString(), u"工资单"_s);
        const QJsonArray cells = book.value(u"cells"_s).toArray();

        // Header rows carry the caption in cell 0 and the value in cell 1.
        const QJsonArray daily = rowOf(cells, u"日工资(元)"_s);
        QVERIFY(daily.at(1).toObject().value(u"v"_s).toDouble() == 229.89);
        QCOMPARE(daily.at(1).toObject().value(u"f"_s).toString(), u"0.00"_s);
        // The stored wage of 500000 fen must read back as the number 5000.
        QVERIFY(rowOf(cells, u"工资标准(元/月)"_s).at(1).toObject().value(u"v"_s).toDouble() == 5000.0);
        QCOMPARE(rowOf(cells, u"姓名"_s).at(1).toObject().value(u"v"_s).toString(), u"小张"_s);

        struct Expected {
            QString caption;
            int count;
            double amount;
        };
        // A count of −1 marks the wage line, which has no count cell to check. 正常上班 has no record,
        // so it shows 0 days and 0.00.
        const QList<Expected> expected = {
            {u"月工资"_s, -1, 5000.0}, {u"请假"_s, 2, -459.78}, {u"节日加班"_s, 1, 689.67}, {u"正常上班"_s, 0, 0.0}};
        for (const Expected& line : expected) {
            const QJsonArray row = rowOf(cells, line.caption);
            QVERIFY2(!row.isEmpty(), qPrintable(line.caption));
            // Cell 2 is the day count; it must be stored as a number ("t" == "n"), not as text.
            if (line.count >= 0) {
                QCOMPARE(row.at(2).toObject().value(u"t"_s).toString(), u"n"_s);
                QCOMPARE(row.at(2).toObject().value(u"v"_s).toInt(), line.count);
            }
            // Cell 5 is the amount column of the statement table.
            const QJsonObject amount = row.at(5).toObject();
            QCOMPARE(amount.value(u"t"_s).toString(), u"n"_s);
            QVERIFY2(amount.value(u"v"_s).toDouble() == line.amount, qPrintable(line.caption));
            QCOMPARE(amount.value(u"f"_s).toString(), u"0.00"_s);
        }
        const QJsonArray uncounted = rowOf(cells, u"未计入"_s);
        // The uncounted status text keeps its exact characters, and cell 2 counts the one record
        // that had it.
        QCOMPARE(uncounted.at(1).toObject().value(u"v"_s).toString(), u"=1+1"_s);
        QCOMPARE(uncounted.at(1).toObject().value(u"t"_s).toString(), u"s"_s); // text, never a formula
        QCOMPARE(uncounted.at(2).toObject().value(u"v"_s).toInt(), 1);

        // The total is the sum of the lines' amounts, in whole fen.
        qint64 sumFen = 0;
        // Only rows after the 项目 header row belong to the line table; the header rows above it
        // also have a cell 1 value but are not lines.
        bool inTable = false;
        for (const QJsonValue& value : cells) {
            const QJsonArray row = value.toArray();
            const QString first = row.at(0).toObject().value(u"v"_s).toString();
            // The 项目 row is the table's column header, so counting starts with the row after it.
            if (first == u"项目"_s) {
                inTable = true;
                continue;
            }
            // The total row and cells with no value are skipped. Each amount is rounded back to
            // whole fen before adding, so summing doubles cannot drift, e.g. −459.78 × 100 →
            // −45978.
            if (inTable && first != u"合计"_s && row.size() > 5 && !row.at(5).toObject().value(u"v"_s).isNull())
                sumFen += qRound64(row.at(5).toObject().value(u"v"_s).toDouble() * 100);
        }
        const QJsonObject total = rowOf(cells, u"合计"_s).at(5).toObject();
        // 5229.89 is the total worked out in mayStatement; the sum of the line amounts must give
        // the same 522989 fen.
        QVERIFY(total.value(u"v"_s).toDouble() == 5229.89);
        QCOMPARE(total.value(u"f"_s).toString(), u"0.00"_s);
        QCOMPARE(sumFen, qint64(522989));
    }

    // The PDF, read back by pdftotext, has the statement's texts and amounts.
    void thePdfHoldsTheStatement()
    {
        TestDatabase fixture;
        const pay::PayStatement statement = mayStatement(fixture, u"小张"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"工资单.pdf"_s);
        const ExportOutcome outcome = writePayStatement(statement, ExportFormat::Pdf, path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        const QString text = pdfText(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The expected strings include the month heading, the amounts, and the wordings for a line
        // the wage covers (月工资已含) and for unrecorded days (未记录, 按月工资计).
        for (const QString& expected : {u"工资单"_s, u"小张"_s, u"2026年05月"_s, u"229.89"_s, u"请假"_s, u"-459.78"_s,
                                        u"节日加班"_s, u"689.67"_s, u"未计入"_s, u"5229.89"_s, u"月工资已含"_s,
                                        u"未记录"_s, u"按月工资计"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected + u" not in:\n"_s + text));
    }

    // A name that a spreadsheet would run, with quotes, a comma and a line break,
    // comes back as the text it is from every format and breaks no row.
    void aHostileNameStaysText_data()
    {
        QTest::addColumn<int>("format");
        // The format travels as an int because the data column type is int; ExportFormat(format)
        // turns it back.
        QTest::newRow("csv") << int(ExportFormat::Csv);
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx);
        QTest::newRow("pdf") << int(ExportFormat::Pdf);
    }
    void aHostileNameStaysText()
    {
        QFETCH(int, format);
        TestDatabase fixture;
        const pay::PayStatement statement = mayStatement(fixture, kHostileName);
        QTemporaryDir folder;
        // extensionOf gives the file suffix for the format.
        const QString path = folder.filePath(u"out."_s + extensionOf(ExportFormat(format)));
        const ExportOutcome outcome = writePayStatement(statement, ExportFormat(format), path);
        QVERIFY2(outcome.written(), qPrintable(outcome.error));
        QString error;
        switch (ExportFormat(format)) {
        case ExportFormat::Csv: {
            const QJsonArray rows = csvRowsByPython(path, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // A line break or comma in the name that split a row would change this count of 13
            // rows.
            QCOMPARE(rows.size(), 13); // header, wage, eight statuses, unrecorded, one uncounted, total
            for (qsizetype i = 1; i < rows.size(); ++i)
                QCOMPARE(rows.at(i).toArray().at(0).toString(), u"'"_s + kHostileName);
            // Row 11 is the uncounted line; its status text "=1+1" is expected with the same
            // apostrophe in column 3.
            QCOMPARE(rows.at(11).toArray().at(3).toString(), u"'=1+1"_s);
            // Row 4 is status 3, 请假; only text starting with a formula character gets the
            // apostrophe, so the minus sign of an amount stays as it is.
            QCOMPARE(rows.at(4).toArray().last().toString(), u"-459.78"_s); // amounts keep their sign
            QCOMPARE(rows.last().toArray().last().toString(), u"5229.89"_s);
            break;
        }
        case ExportFormat::Xlsx: {
            const QJsonArray cells = cellsByOpenpyxl(path, &error).value(u"cells"_s).toArray();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QJsonObject name = rowOf(cells, u"姓名"_s).at(1).toObject();
            QCOMPARE(name.value(u"v"_s).toString(), kHostileName);
            QCOMPARE(name.value(u"t"_s).toString(), u"s"_s);
            // No cell anywhere in the sheet may have type "f", the formula type.
            for (const QJsonValue& row : cells) {
                for (const QJsonValue& cell : row.toArray())
                    QVERIFY(cell.toObject().value(u"t"_s).toString() != u"f"_s);
            }
            break;
        }
        case ExportFormat::Pdf: {
            const QString text = pdfText(path, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // The name's line break may split it in the PDF text, so its two parts are looked for
            // separately.
            QVERIFY2(text.contains(u"=HYPERLINK(\"http://x\",\"点我\")"_s), qPrintable(text));
            QVERIFY2(text.contains(u"第二行, \"引号\""_s), qPrintable(text));
            QVERIFY2(text.contains(u"5229.89"_s), qPrintable(text));
            break;
        }
        }
    }

    // A file that cannot be written is told, and nothing is left beside it: here
    // the target's name is taken by a folder.
    void aFailedWriteLeavesNothing_data() { aHostileNameStaysText_data(); }
    void aFailedWriteLeavesNothing()
    {
        QFETCH(int, format);
        TestDatabase fixture;
        const pay::PayStatement statement = mayStatement(fixture, u"小张"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"out."_s + extensionOf(ExportFormat(format)));
        // A folder now takes the target's name, so opening the path as a file for writing must
        // fail.
        QVERIFY(QDir().mkdir(path));
        const ExportOutcome outcome = writePayStatement(statement, ExportFormat(format), path);
        QVERIFY(!outcome.written());
        // The error must begin with 无法写入文件, then the path in the platform's separators.
        QVERIFY2(outcome.error.startsWith(u"无法写入文件 "_s + QDir::toNativeSeparators(path)),
                 qPrintable(outcome.error));
        // The folder must hold only the target-named directory, so no temporary or partial file
        // may remain after the failure.
        QCOMPARE(filesIn(folder.path()), QFileInfo(path).fileName());
        QVERIFY(QFileInfo(path).isDir());
    }

    // A file already there is replaced by the whole new one.
    void anOldFileIsReplaced()
    {
        TestDatabase fixture;
        const pay::PayStatement statement = mayStatement(fixture, u"小张"_s);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"out.csv"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is far larger than the statement, so any stale bytes after the new content
        // would show in the whole-file comparison below.
        old.write(QByteArray(100000, 'x'));
        old.close();
        QVERIFY(writePayStatement(statement, ExportFormat::Csv, path).written());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must be exactly the UTF-8 byte order mark followed by statementCsv's text, with
        // nothing of the old content after it.
        QCOMPARE(file.readAll(), "\xEF\xBB\xBF" + pay::statementCsv(statement).toUtf8());
        // Replacing the file leaves no side file in the folder.
        QCOMPARE(filesIn(folder.path()), u"out.csv"_s);
    }
};

// QTEST_MAIN creates the application object that the Qt test runner uses to run the slots in
// order.
QTEST_MAIN(TestPayExport)
#include "tst_payexport.moc"
