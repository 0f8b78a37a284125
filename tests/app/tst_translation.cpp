#include "access/loginwindow.h"
#include "app/translation.h"
#include "apptestfixture.h"
#include "holidays/holidaysettingswindow.h"
#include "legend/legendeditor.h"
#include "overview/overviewwindow.h"
#include "pay/paysettingswindow.h"
#include "pay/paystatementwindow.h"
#include "report/reportbuilder.h"
#include "report/statisticswindow.h"
#include "roster/namelisteditor.h"
#include "store/interfacelanguage.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettingswindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace velmora;

Q_DECLARE_METATYPE(velmora::InterfaceLanguage)

namespace {

struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute: "unfinished", "vanished", …
};

QList<TsMessage> readTs(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_s + path;
        return {};
    }
    QList<TsMessage> messages;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name"_s) {
            context = xml.readElementText();
        } else if (xml.name() == u"message"_s) {
            message = TsMessage{context, {}, {}, {}};
        } else if (xml.name() == u"source"_s) {
            message.source = xml.readElementText();
        } else if (xml.name() == u"translation"_s) {
            message.type = xml.attributes().value(u"type"_s).toString();
            message.translation = xml.readElementText();
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Every label and button of the window whose text is wider than the control.
QStringList clippedTexts(QWidget* window)
{
    QStringList clipped;
    const auto check = [&clipped](QWidget* control, QString text) {
        text.remove(u'&');
        if (!control->isVisible() || text.isEmpty())
            return;
        const int needed = control->fontMetrics().horizontalAdvance(text);
        if (needed > control->contentsRect().width())
            clipped << u"%1 \"%2\" needs %3 px, has %4"_s.arg(control->objectName(), text)
                           .arg(needed)
                           .arg(control->contentsRect().width());
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        // Links are underlined rich text.
        check(label, label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                         : label->text());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button, button->text());
    return clipped;
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { m_translators.install(InterfaceLanguage::Chinese); }

    void everyTextHasEnglish();
    void windowTextsFollowLanguage_data();
    void windowTextsFollowLanguage();
    void qtButtonsFollowLanguage_data();
    void qtButtonsFollowLanguage();
    void nothingClippedInEnglish();
    void otherWindowsNotClippedInEnglish_data();
    void otherWindowsNotClippedInEnglish();
    void englishPageIsUtf8();

private:
    InterfaceTranslators m_translators;
};

// The texts of the code as lupdate finds them today against the committed
// translation: a new or changed text without English fails here.
void TestTranslation::everyTextHasEnglish()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fresh = folder.filePath(u"fresh_en.ts"_s);
    QProcess lupdate;
    lupdate.start(QStringLiteral(VELMORA_LUPDATE),
                  {u"-silent"_s, u"-locations"_s, u"none"_s, u"-source-language"_s, u"zh_CN"_s, u"-target-language"_s,
                   u"en"_s, QStringLiteral(VELMORA_SOURCE_DIR) + u"/src"_s, u"-ts"_s, fresh});
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);

    QString error;
    const QList<TsMessage> found = readTs(fresh, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<TsMessage> committed = readTs(QStringLiteral(VELMORA_TS_FILE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(found.size() > 50);

    QHash<QString, TsMessage> translated;
    for (const TsMessage& message : committed)
        translated.insert(message.context + u'\x1f' + message.source, message);
    QStringList missing;
    for (const TsMessage& message : found) {
        const auto it = translated.constFind(message.context + u'\x1f' + message.source);
        if (it == translated.cend() || !it->type.isEmpty() || it->translation.trimmed().isEmpty())
            missing << message.context + u": "_s + message.source;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(u"without English:\n"_s + missing.join(u'\n')));
}

void TestTranslation::windowTextsFollowLanguage_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const auto en = InterfaceLanguage::English;
    const auto zh = InterfaceLanguage::Chinese;
    QTest::newRow("en statistics") << en << u"按钮2"_s << u"Report"_s;
    QTest::newRow("en close") << en << u"按钮1"_s << u"&Exit"_s;
    QTest::newRow("en edit names") << en << u"按钮3"_s << u"Edit names"_s;
    QTest::newRow("en overview") << en << u"overviewButton"_s << u"Overview"_s;
    QTest::newRow("en Monday") << en << u"透明标签1"_s << u"Mon"_s;
    QTest::newRow("en Sunday") << en << u"透明标签7"_s << u"Sun"_s;
    QTest::newRow("zh statistics") << zh << u"按钮2"_s << u"统计表"_s;
    QTest::newRow("zh close") << zh << u"按钮1"_s << u"关闭(&E)"_s;
    QTest::newRow("zh edit names") << zh << u"按钮3"_s << u"编辑名单"_s;
    QTest::newRow("zh overview") << zh << u"overviewButton"_s << u"全员月表"_s;
    QTest::newRow("zh Monday") << zh << u"透明标签1"_s << u"星期一"_s;
    QTest::newRow("zh Sunday") << zh << u"透明标签7"_s << u"星期日"_s;
}

void TestTranslation::windowTextsFollowLanguage()
{
    QFETCH(InterfaceLanguage, language);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QVERIFY(m_translators.install(language));
    AppTestFixture app;
    app.start();
    QWidget* control = app.find(name);
    QVERIFY2(control, qPrintable(name));
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    else
        QCOMPARE(qobject_cast<QLabel*>(control)->text(), text);
    QCOMPARE(app.window->windowTitle().startsWith(u"Velmora v6.0"_s), true);
}

void TestTranslation::qtButtonsFollowLanguage_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << InterfaceLanguage::English << u"OK"_s << u"Cancel"_s;
    QTest::newRow("Chinese") << InterfaceLanguage::Chinese << u"确定"_s << u"取消"_s;
}

void TestTranslation::qtButtonsFollowLanguage()
{
    QFETCH(InterfaceLanguage, language);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QVERIFY(m_translators.install(language));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text().remove(u'&'), ok);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
}

void TestTranslation::nothingClippedInEnglish()
{
    QVERIFY(m_translators.install(InterfaceLanguage::English));
    AppTestFixture app;
    app.start();
    QStringList clipped = clippedTexts(app.window.get());
    app.window->setSelectedName(u"小张"_s);
    app.find<QPushButton>(u"按钮2"_s)->click();
    auto* statistics = app.window->findChild<StatisticsWindow*>();
    QVERIFY(statistics);
    QVERIFY(statistics->windowTitle().endsWith(u" - Report"_s));
    clipped << clippedTexts(statistics);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

void TestTranslation::otherWindowsNotClippedInEnglish_data()
{
    QTest::addColumn<QString>("window");
    for (const char* window :
         {"login", "names", "legend", "welcome settings", "holidays", "pay settings", "pay statement", "overview"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void TestTranslation::otherWindowsNotClippedInEnglish()
{
    QFETCH(QString, window);
    QVERIFY(m_translators.install(InterfaceLanguage::English));
    AppTestFixture app;
    app.start();
    AppContext& context = app.context();
    const QString person = u"小张"_s;
    std::unique_ptr<QWidget> shown;
    if (window == u"login"_s)
        shown = std::make_unique<LoginWindow>(context, [] {});
    else if (window == u"names"_s)
        shown = std::make_unique<NameListEditor>(context.database, context.dialogs, nullptr, nullptr);
    else if (window == u"legend"_s)
        shown = std::make_unique<LegendEditor>(context, app.window->legend(), nullptr);
    else if (window == u"welcome settings"_s)
        shown = std::make_unique<WelcomeSettingsWindow>(context, app.find<WelcomePanel>(u"外形框1"_s));
    else if (window == u"holidays"_s)
        shown = std::make_unique<HolidaySettingsWindow>(context);
    else if (window == u"pay settings"_s)
        shown = std::make_unique<PaySettingsWindow>(context, app.window->legend(), person);
    else if (window == u"pay statement"_s)
        shown = std::make_unique<PayStatementWindow>(context, app.window->legend(), person, QDate(2012, 5, 1));
    else
        shown = std::make_unique<OverviewWindow>(context, app.window->legend(), nullptr, QDate(2012, 5, 1));
    shown->show();
    const QStringList clipped = clippedTexts(shown.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

// The English page says so in UTF-8; the Chinese page keeps its "gb2312" head.
void TestTranslation::englishPageIsUtf8()
{
    ReportContent content;
    content.name = u"小张"_s;
    content.rows.append({u"2012年05月07"_s, 1, 1, u"备注"_s, QString()});
    content.tallies[0] = 1;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"temp.htm"_s);

    QVERIFY(m_translators.install(InterfaceLanguage::English));
    const QString english = reportPage(content);
    QVERIFY(english.contains(u"<meta charset=\"utf-8\">"_s));
    QVERIFY(!english.contains(u"gb2312"_s));
    QVERIFY(english.contains(u">Date<img"_s));
    QVERIFY(!english.contains(u"MyDate"_s));
    QVERIFY(english.contains(u"(Mon)"_s));
    QVERIFY(english.contains(u"Total(1 days)"_s));
    QVERIFY(writeReportPage(path, english));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QCOMPARE(bytes, english.toUtf8());
    QCOMPARE(decodeReportPage(bytes), english);

    QVERIFY(m_translators.install(InterfaceLanguage::Chinese));
    const QString chinese = reportPage(content);
    QVERIFY(chinese.contains(u"charset=gb2312"_s));
    QVERIFY(chinese.contains(u">日期<img"_s));
    QVERIFY(chinese.contains(u"MyDate"_s));
    QVERIFY(chinese.contains(u"(星期一)"_s));
    QVERIFY(writeReportPage(path, chinese));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray chineseBytes = file.readAll();
    QVERIFY(chineseBytes != chinese.toUtf8());
    QCOMPARE(decodeReportPage(chineseBytes), chinese);
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
