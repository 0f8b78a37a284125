/*
 * Tests the legend model and how it loads from and writes to storage. Covered are parsing status
 * text, mapping statuses to colours and back, the caption length test, applying stored rows over
 * the legend, and refreshing the per-status bitmap files in a data folder. Storage tests build a
 * LegendStore, change rows through storeLegendRow and read them back with applyLegendRows or
 * refreshLegend. Image files are compared byte for byte with encodeBmp24 of the expected picture.
 */
#include "legend/bmpimage.h"
#include "legend/legend.h"
#include "legend/legendpainter.h"
#include "legend/wincolour.h"
#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"
#include "testfolders.h"

#include "testdatabase.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// A fresh built-in database and an empty data folder.
struct LegendStore : TestDatabase {
    // The base TestDatabase is built before this member initializer runs, so folders already holds
    // its root here.
    QString dataFolder = folders.root() + u"data/"_s;

    // The constructor body runs after dataFolder is set and creates the folder on disk, so
    // refreshLegend finds it present.
    LegendStore() { QDir().mkpath(dataFolder); }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList captionsOf(const Legend& legend)
{
    QStringList captions;
    // Statuses run from 1 to kStatusCount; status 0 has no caption here.
    for (int n = 1; n <= Legend::kStatusCount; ++n)
        captions << legend.captionOfStatus(n);
    return captions;
}

const QStringList kBuiltinCaptions{u"正常上班"_s, u"休假"_s,     u"请假"_s,     u"缺勤"_s,
                                   u"代班"_s,     u"普通加班"_s, u"节日加班"_s, u"迟到"_s};

} // namespace

class TestLegend : public QObject {
    Q_OBJECT
private slots:
    void colourOfStatus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status"); // 0: white
        QTest::newRow("0") << u"0"_s << 0;
        QTest::newRow("9") << u"9"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << u"abc"_s << 0;
        QTest::newRow("3.7 reads as 3") << u"3.7"_s << 3;
        QTest::newRow("3") << u"3"_s << 3;
        QTest::newRow("leading blank") << u" 3"_s << 3;
        QTest::newRow("-3") << u"-3"_s << 0;
        QTest::newRow("lowest") << u"1"_s << 1;
        QTest::newRow("highest") << u"8"_s << 8;
        // A two-digit number is read whole, so 18 falls outside 1..8 instead of matching status 1
        // by its first digit.
        QTest::newRow("18 is not 1") << u"18"_s << 0;
    }
    void colourOfStatus()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        Legend legend;
        // Eight colours that differ from each other and from white.
        for (int n = 1; n <= Legend::kStatusCount; ++n)
            legend.setEntry(n, {u"状态"_s, QColor(n * 20, 0, 255 - n)});
        // A 0 in the table means the text names no status from 1 to 8, so white is expected.
        const QColor expected = status == 0 ? QColor(255, 255, 255) : QColor(status * 20, 0, 255 - status);
        QCOMPARE(legend.colourOfStatus(text), expected);
    }

    void statusNumberOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("digits") << u"7"_s << 7;
        // Together these rows describe a leading-number parse: optional blanks and sign, digits up
        // to the first non-digit, a fraction cut toward zero, and 0 when no ASCII digit leads.
        QTest::newRow("fraction truncated") << u"3.7"_s << 3;
        QTest::newRow("negative fraction toward zero") << u"-3.7"_s << -3;
        QTest::newRow("plus sign") << u"+4"_s << 4;
        QTest::newRow("blanks, then trailing letters") << u"  12abc"_s << 12;
        QTest::newRow("letters first") << u"a3"_s << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("full-width digit is no digit") << u"３"_s << 0;
    }
    void statusNumberOf()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(velmora::statusNumberOf(text), number);
    }

    void statusOfColour_data()
    {
        QTest::addColumn<QColor>("shared"); // the colour given to statuses 2 and 5
        QTest::addColumn<QColor>("asked");
        QTest::addColumn<int>("status");
        // Statuses 2 and 5 share the colour, and the lower number wins. The white row shows that
        // white is an ordinary colour here, not one kept for status 0. The alpha row shows that
        // only red, green and blue are compared.
        QTest::newRow("two statuses, lower wins") << QColor(1, 2, 3) << QColor(1, 2, 3) << 2;
        QTest::newRow("white status is found") << QColor(255, 255, 255) << QColor(255, 255, 255) << 2;
        QTest::newRow("no status of that colour") << QColor(1, 2, 3) << QColor(1, 2, 4) << 0;
        QTest::newRow("alpha is not part of a colour") << QColor(1, 2, 3) << QColor(1, 2, 3, 100) << 2;
    }
    void statusOfColour()
    {
        QFETCH(QColor, shared);
        QFETCH(QColor, asked);
        QFETCH(int, status);
        Legend legend;
        legend.setEntry(2, {u"甲"_s, shared});
        legend.setEntry(5, {u"乙"_s, shared});
        // Entry 7 is then looked up with its default colour. That lookup returns 7 only if no
        // lower status holds the same colour.
        QCOMPARE(legend.statusOfColour(asked), status);
        // Unshared colours still find their own status.
        QCOMPARE(legend.statusOfColour(legend.entry(7).colour), 7);
    }

    void builtinRowsReplaceInitialLegend()
    {
        LegendStore store;
        Legend legend;
        // Before any load the legend is the file's built-in one, status for status.
        QCOMPARE(captionsOf(legend), kBuiltinCaptions);
        QSignalSpy changed(&legend, &Legend::changed);
        // The spy is connected before the rows are applied, so any change signal from the load is
        // counted. The captions match the built-in list both before and after, so a fresh database
        // stores the same captions.
        applyLegendRows(store.db, legend);
        QCOMPARE(captionsOf(legend), kBuiltinCaptions);
        QCOMPARE(legend.entry(2).colour, QColor(255, 255, 128));
        QCOMPARE(legend.entry(6).colour, QColor(0, 136, 255));
        QVERIFY(changed.count() >= 1);
        QVERIFY(store.errors.isEmpty());
    }

    void lengthTest_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("passes");
        // One CJK character passes, one ASCII letter fails and two ASCII letters pass, so the test
        // is not a plain count of characters. An empty caption fails.
        QTest::newRow("one Chinese character") << u"班"_s << true;
        QTest::newRow("one ASCII letter") << u"x"_s << false;
        QTest::newRow("two ASCII letters") << u"ab"_s << true;
        QTest::newRow("empty") << QString() << false;
    }
    void lengthTest()
    {
        QFETCH(QString, caption);
        QFETCH(bool, passes);
        QCOMPARE(captionPassesLengthTest(caption), passes);

        // Through the table: a failing row leaves caption and colour as shown.
        LegendStore store;
        // The stored colour 0x123456 reads back as red 0x56, green 0x34, blue 0x12: the low byte
        // of the stored number is red.
        QVERIFY(storeLegendRow(store.db, 4, 0x123456, caption));
        Legend legend;
        // Taken before the load, so a failing row is compared with what the legend held until
        // then.
        const Legend::Entry before = legend.entry(4);
        applyLegendRows(store.db, legend);
        if (passes) {
            QCOMPARE(legend.entry(4).caption, caption);
            QCOMPARE(legend.entry(4).colour, QColor(0x56, 0x34, 0x12));
        } else {
            QCOMPARE(legend.entry(4).caption, before.caption);
            QCOMPARE(legend.entry(4).colour, before.colour);
        }
        // Row 5 of a fresh database still loads its caption, so a failing row does not stop the
        // rows after it.
        QCOMPARE(legend.entry(5).caption, u"代班"_s); // the other rows still load
    }

    void failingRowKeepsEarlierLoad()
    {
        LegendStore store;
        Legend legend;
        applyLegendRows(store.db, legend);
        QCOMPARE(legend.entry(4).caption, u"缺勤"_s);

        // The single ASCII letter makes row 4 fail. Row 5's 0x0000FF has red in its low byte, so
        // status 5 becomes (255, 0, 0).
        QVERIFY(storeLegendRow(store.db, 4, 0x00FF00, u"x"_s));
        QVERIFY(storeLegendRow(store.db, 5, 0x0000FF, u"新班"_s));
        applyLegendRows(store.db, legend);
        // Row 4 fails: what the first load put there stays, not the initial "上半天".
        QCOMPARE(legend.entry(4).caption, u"缺勤"_s);
        QCOMPARE(legend.entry(4).colour, QColor(192, 192, 192));
        QCOMPARE(legend.entry(5).caption, u"新班"_s);
        QCOMPARE(legend.entry(5).colour, QColor(255, 0, 0));
    }

    void refreshWritesMissingImages()
    {
        LegendStore store;
        Legend legend;
        refreshLegend(store.db, legend, store.dataFolder);
        // The loop starts at 0, so the status-0 image is written as well and matches
        // builtinStatusImage(0) like the others.
        for (int n = 0; n <= Legend::kStatusCount; ++n) {
            const QByteArray bytes = fileBytes(legendImageFile(store.dataFolder, n));
            QCOMPARE(bytes.size(), 2550);
            QCOMPARE(bytes, encodeBmp24(builtinStatusImage(n)));
        }
        QCOMPARE(captionsOf(legend), kBuiltinCaptions);
    }

    void refreshRemakesImagesThatDifferFromTheLegend()
    {
        LegendStore store;
        Legend legend;
        refreshLegend(store.db, legend, store.dataFolder);

        // Another database's image, a damaged one, an empty one and a missing one.
        const QString three = legendImageFile(store.dataFolder, 3);
        QVERIFY(writeFile(three, encodeBmp24(drawLegendLabel(u"别的"_s, QColor(1, 2, 3)))));
        const QString five = legendImageFile(store.dataFolder, 5);
        QVERIFY(writeFile(five, QByteArray("not a bitmap")));
        const QString one = legendImageFile(store.dataFolder, 1);
        QVERIFY(writeFile(one, QByteArray()));
        const QString zero = legendImageFile(store.dataFolder, 0);
        QVERIFY(QFile::remove(zero));
        // Taken before the refresh, so an unchanged time shows file 2 was not rewritten.
        const QDateTime untouched = QFileInfo(legendImageFile(store.dataFolder, 2)).lastModified();

        // Each of those four files must come back as the drawing of its status in the live legend.
        QVERIFY(refreshLegend(store.db, legend, store.dataFolder));
        for (int n = 1; n <= Legend::kStatusCount; ++n)
            QCOMPARE(fileBytes(legendImageFile(store.dataFolder, n)),
                     encodeBmp24(drawLegendLabel(legend.captionOfStatus(n), legend.entry(n).colour)));
        // Image 0 is not drawn from the legend; it comes from builtinStatusImage(0).
        QCOMPARE(fileBytes(zero), encodeBmp24(builtinStatusImage(0)));
        QCOMPARE(fileBytes(three).size(), 2550);
        // An image that already matches is left alone.
        QCOMPARE(QFileInfo(legendImageFile(store.dataFolder, 2)).lastModified(), untouched);
    }

    void refreshLoadsLegendWhenImagesCannotBeWritten()
    {
        LegendStore store;
        // This folder is never created, so every image write fails.
        const QString missingFolder = store.folders.root() + u"no-such-folder/"_s;
        Legend legend;
        // The return value is not checked here. The point is that the legend still loads and the
        // store records no error.
        refreshLegend(store.db, legend, missingFolder);
        QVERIFY(!QFile::exists(legendImageFile(missingFolder, 1)));
        QCOMPARE(captionsOf(legend), kBuiltinCaptions);
        QVERIFY(store.errors.isEmpty());
    }
};

QTEST_MAIN(TestLegend)
#include "tst_legend.moc"
