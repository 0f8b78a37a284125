/*
 * Checks the export helpers against fixed inputs: how a person's name becomes part of a file name,
 * how text is cut and measured for workbook cells, how a colour is packed, and how extensions map
 * to formats. The PartialFile tests run in a throwaway folder. reserve makes a side file whose
 * name encodedName gives, the test writes it, and publish puts it in the target's place. The
 * target must keep its old bytes until publish, and a file reserved but never published must be
 * gone once its PartialFile is destroyed.
 */
#include "formats/exportformat.h"
#include "formats/partialfile.h"
#include "formats/workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestFormats : public QObject {
    Q_OBJECT
private slots:
    // Slashes, backslashes and control characters each become one underscore, so "../../etc/小李"
    // keeps its dots but can no longer name another folder; dots, spaces and CJK text pass
    // through.
    void fileNamePartKeepsTheNameOutOfPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << u"小李"_s << u"小李"_s;
        QTest::newRow("slash") << u"../../etc/小李"_s << u".._.._etc_小李"_s;
        QTest::newRow("backslash") << u"a\\b"_s << u"a_b"_s;
        QTest::newRow("controls") << u"a\nb\tc\u0001"_s << u"a_b_c_"_s;
        QTest::newRow("dots and spaces stay") << u"王 阿姨.2"_s << u"王 阿姨.2"_s;
    }
    void fileNamePartKeepsTheNameOutOfPaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, part);
        QCOMPARE(fileNamePart(name), part);
    }

    // Both the QString and the raw UTF-8 entry points must stop at kMaxCellChars characters:
    // kMaxCellChars + 5 CJK characters come back exactly kMaxCellChars long.
    void cellTextIsCutToWhatACellHolds()
    {
        const QString longText = QString(kMaxCellChars + 5, u'字');
        QCOMPARE(QString::fromUtf8(workbookCellText(longText)).size(), kMaxCellChars);
        QCOMPARE(QString::fromUtf8(workbookCellUtf8(longText.toUtf8())).size(), kMaxCellChars);
        // A short text in many bytes (three per character) is not cut.
        const QString shortText = QString(kMaxCellChars / 2, u'字');
        QCOMPARE(workbookCellUtf8(shortText.toUtf8()), shortText.toUtf8());
        QCOMPARE(workbookCellText(u"备注"_s), u"备注"_s.toUtf8());
    }

    // A wide character counts 2, so "星期一" is 6; with several lines only the widest counts, so
    // "ab\n星期一\nx" is 6, not the sum of its lines.
    void textWidthCountsWideCharactersTwiceOnTheWidestLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("latin") << u"abc"_s << 3;
        QTest::newRow("chinese") << u"星期一"_s << 6;
        QTest::newRow("lines") << u"ab\n星期一\nx"_s << 6;
        QTest::newRow("last line widest") << u"a\nabcd"_s << 4;
    }
    void textWidthCountsWideCharactersTwiceOnTheWidestLine()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(workbookTextWidth(text), width);
        QCOMPARE(workbookUtf8Width(text.toUtf8()), width);
    }

    // The red byte lands highest: red 0x12, green 0x34 and blue 0x56 give 0x123456.
    void colourIsRedGreenBlue()
    {
        QCOMPARE(workbookColour(QColor(0x12, 0x34, 0x56)), 0x123456u);
    }

    void partialFileAppearsOnlyWhenPublished()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"表.xlsx"_s);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        {
            PartialFile partial(target);
            QString reason;
            QVERIFY(partial.reserve(&reason));
            QFile file(QFile::decodeName(partial.encodedName()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("new");
            file.close();
            QCOMPARE(readAll(target), QByteArray("old"));
            QVERIFY(partial.publish(&reason));
        }
        QCOMPARE(readAll(target), QByteArray("new"));
        // Hidden files are listed too, so a leftover side file would show up even if its name
        // starts with a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"表.xlsx"_s});
    }

    void partialFileNeverPublishedLeavesNothing()
    {
        QTemporaryDir dir;
        {
            PartialFile partial(dir.filePath(u"a.xlsx"_s));
            QString reason;
            QVERIFY(partial.reserve(&reason));
        }
        // The PartialFile left scope unpublished, so the reserved file must have been removed with
        // it.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void partialFileInAMissingFolderSaysWhy()
    {
        QTemporaryDir dir;
        PartialFile partial(dir.filePath(u"missing/a.xlsx"_s));
        QString reason;
        QVERIFY(!partial.reserve(&reason));
        QVERIFY(!reason.isEmpty());
    }

    void formatsReadBackTheirExtension()
    {
        for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx, ExportFormat::Pdf}) {
            // The lookup ignores case, so "CSV" reads back as well as "csv"; an unknown extension
            // such as "xls" gives no format.
            QCOMPARE(exportFormatOf(extensionOf(format)), std::optional<ExportFormat>(format));
            QCOMPARE(exportFormatOf(extensionOf(format).toUpper()), std::optional<ExportFormat>(format));
        }
        QCOMPARE(exportFormatOf(u"xls"_s), std::nullopt);
    }

private:
    // An unreadable file reads as empty, so a missing target fails the comparison instead of
    // stopping the test.
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
