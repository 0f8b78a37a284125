#include "app/screenfont.h"
#include "apptestfixture.h"
#include "legend/legendpainter.h"
#include "statistics/picturebutton.h"
#include "statistics/statisticswindow.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

// The windows at the device pixel ratios of common desktops: this program runs
// itself once per ratio with QT_SCALE_FACTOR set, as the program would start on
// such a screen, and saves pictures of the controls that show text.

namespace {

const char* const kGrabFolder = "VELMORA_GRAB_FOLDER";

// The controls whose text is measured, by window ("main", "statistics") and name,
// and whether they draw a 1-pixel frame around the caption.
struct Caption {
    const char* window;
    QString name;
    bool framed;
};

const QList<Caption>& captions()
{
    static const QList<Caption> list = {
        {"main", u"透明标签1"_s, false},       {"main", u"透明标签7"_s, false}, // weekday headings
        {"main", u"标签Q1"_s, true},           {"main", u"标签Q6"_s, true},     // legend labels
        {"main", u"dayCell10"_s, true},                                         // a day number
        {"statistics", u"透明标签4"_s, false},                                  // "请选择月份"
        {"statistics", u"透明标签1"_s, false},                                  // "请选择日期范围"
    };
    return list;
}

QString pictureName(const Caption& caption)
{
    return QString::fromLatin1(caption.window) + u'-' + caption.name + u".png"_s;
}

// The child: starts the program as main() does and saves the pictures.
int grabCaptions(const QString& folder)
{
    useScreenFont();
    AppTestFixture app;
    app.start();
    app.window->setSelectedName(u"小张"_s);
    app.window->grab().save(folder + u"/main.png"_s);
    app.find<QPushButton>(u"按钮2"_s)->click();
    auto* statistics = app.window->findChild<StatisticsWindow*>();
    if (!statistics)
        return 2;
    statistics->findChild<PictureButton*>(u"超级按钮5"_s)->click(); // shows the range panel
    statistics->grab().save(folder + u"/statistics.png"_s);
    for (const Caption& caption : captions()) {
        QWidget* window = qstrcmp(caption.window, "main") == 0 ? static_cast<QWidget*>(app.window.get()) : statistics;
        QWidget* control = window->findChild<QWidget*>(caption.name);
        if (!control || !control->isVisible() || !control->grab().save(folder + u'/' + pictureName(caption)))
            return 3;
    }
    // The family the application font resolved to, for the parent to check.
    QFile family(folder + u"/family.txt"_s);
    if (!family.open(QIODevice::WriteOnly))
        return 4;
    family.write(QFontInfo(QApplication::font()).family().toUtf8());
    return 0;
}

// Rows and columns holding text: dark pixels, inside the frame if there is one.
struct Ink {
    QRect box; // in device pixels, relative to the inside
    QSize inside;
};

Ink inkOf(const QImage& picture, bool framed, qreal ratio)
{
    const int frame = framed ? qCeil(ratio) : 0;
    const QRect inside = picture.rect().adjusted(frame, frame, -frame, -frame);
    Ink ink;
    ink.inside = inside.size();
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (std::max({colour.red(), colour.green(), colour.blue()}) < 100)
                ink.box |= QRect(x - inside.left(), y - inside.top(), 1, 1);
        }
    }
    return ink;
}

QString runChild(const QString& folder, const QString& ratio)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kGrabFolder), folder);
    environment.insert(u"QT_SCALE_FACTOR"_s, ratio);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000))
        return u"did not finish"_s;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return u"exit code %1: %2"_s.arg(child.exitCode()).arg(QString::fromLocal8Bit(child.readAllStandardError()));
    return {};
}

} // namespace

class TestScreenScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_one.isValid());
        const QString failure = runChild(m_one.path(), u"1"_s);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void captionsGrowWithTheRatio_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::newRow("125 %") << u"1.25"_s;
        QTest::newRow("150 %") << u"1.5"_s;
        QTest::newRow("200 %") << u"2"_s;
    }
    void captionsGrowWithTheRatio()
    {
        QFETCH(QString, ratio);
        const qreal scale = ratio.toDouble();
        QTemporaryDir scaled;
        const QString failure = runChild(scaled.path(), ratio);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        for (const Caption& caption : captions()) {
            const QString name = pictureName(caption);
            const QImage one(m_one.filePath(name));
            const QImage picture(scaled.filePath(name));
            QVERIFY2(!one.isNull() && !picture.isNull(), qPrintable(name));
            // The whole control grows with the ratio, ...
            QCOMPARE(picture.size(), (QSizeF(one.size()) * scale).toSize());
            const Ink small = inkOf(one, caption.framed, 1);
            const Ink large = inkOf(picture, caption.framed, scale);
            QVERIFY2(!small.box.isEmpty() && !large.box.isEmpty(), qPrintable(name));
            // ... so does the text in it, at least by the ratio (a bitmap strike
            // would keep its 12 pixels) ...
            const QString heights = u"%1: %2 → %3 px"_s.arg(name).arg(small.box.height()).arg(large.box.height());
            qInfo().noquote() << heights;
            QVERIFY2(large.box.height() >= qFloor(scale * small.box.height()), qPrintable(heights));
            // ... and nothing of it is cut off at the control's edges.
            const QRect inside(QPoint(0, 0), large.inside);
            QVERIFY2(inside.adjusted(1, 1, -1, -1).contains(large.box) || !caption.framed,
                     qPrintable(name + u" touches the frame"_s));
            QVERIFY2(large.box.top() > 0 && large.box.bottom() < inside.bottom(),
                     qPrintable(name + u" is cut at the top or bottom"_s));
        }
        QFile family(scaled.filePath(u"family.txt"_s));
        QVERIFY(family.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(family.readAll()), scalableFont().family());
    }

    void oneToOneKeepsTheBitmapFont()
    {
        QFile family(m_one.filePath(u"family.txt"_s));
        QVERIFY(family.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(family.readAll()), QFontInfo(legendFont()).family());
    }

private:
    QTemporaryDir m_one;
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kGrabFolder)) {
        QApplication app(argc, argv);
        return grabCaptions(qEnvironmentVariable(kGrabFolder));
    }
    QApplication app(argc, argv);
    TestScreenScale test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenscale.moc"
