/*
 * Checks that the interface's texts follow the chosen language. It checks that the committed
 * English translation is complete and uses Latin typography, and that windows, Qt's own buttons,
 * backup messages, pay statements, new files and report pages change with the language. It also
 * checks that no English caption is clipped. Each test installs its language through the shared
 * InterfaceTranslators, and cleanup puts Chinese back so a row's language does not reach the next
 * one. Clipping is measured in a child run of this same executable: main sees the report variable
 * and runs measureWindows instead of the tests, and reportAt starts that run once per screen ratio
 * and caches its lines.
 */
#include "access/loginwindow.h"
#include "app/screenfont.h"
#include "app/translation.h"
#include "apptestfixture.h"
#include "backup/backupcopy.h"
#include "backup/backupwindow.h"
#include "calendar/daycell.h"
#include "holidays/holidaysettingswindow.h"
#include "legend/legend.h"
#include "legend/legendeditor.h"
#include "overview/overviewwindow.h"
#include "pay/paysettingswindow.h"
#include "pay/paystatement.h"
#include "pay/paystatementwindow.h"
#include "report/reportbuilder.h"
#include "roster/namelist.h"
#include "roster/namelisteditor.h"
#include "statistics/picturebutton.h"
#include "statistics/reportview.h"
#include "statistics/statisticswindow.h"
#include "store/interfacelanguage.h"
#include "welcome/welcomepanel.h"
#include "welcome/welcomesettings.h"
#include "welcome/welcomesettingswindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextStream>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace velmora;

// Registers InterfaceLanguage so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(velmora::InterfaceLanguage)

namespace {

// One message of a Qt Linguist .ts file, together with the name of the context it sits in.
struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type; // the translation's type attribute: "unfinished", "vanished", …
};

// Reads the file in document order. A name element sets the context for the messages after it,
// each message element starts a new record, and the record is appended only when its translation
// element is reached, so a message without one is dropped. If the file will not open, it sets
// error and returns an empty list. On malformed XML it sets error but returns what was read so
// far. It never clears error, so callers check it after each call.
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
            // The type attribute is read first because readElementText moves the reader past the
            // start element and its attributes.
            message.type = xml.attributes().value(u"type"_s).toString();
            // A plural message keeps its forms in <numerusform> children.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Every caption of the window that is wider than the room its control gives it:
// labels, buttons and check boxes, the items of combo boxes and the titles of
// group boxes. `checked` counts the captions measured.
QStringList clippedTexts(QWidget* window, int* checked)
{
    QStringList clipped;
    // Each clipped caption becomes one line giving the object name, the text without ampersands,
    // the width needed and the width available, e.g. okButton "Cancel" needs 52 px, has 40.
    const auto report = [&clipped](QWidget* control, const QString& text, int needed, int room) {
        clipped << u"%1 \"%2\" needs %3 px, has %4"_s.arg(control->objectName(), text).arg(needed).arg(room);
    };
    // Every ampersand is removed before measuring, since mnemonic markers are not drawn. Hidden
    // controls and empty texts are not counted in checked. The room is the contents rectangle, so
    // a caption exactly as wide as that room passes.
    const auto check = [&](QWidget* control, QString text) {
        text.remove(u'&');
        if (!control->isVisible() || text.isEmpty())
            return;
        ++*checked;
        const int needed = control->fontMetrics().horizontalAdvance(text);
        if (needed > control->contentsRect().width())
            report(control, text, needed, control->contentsRect().width());
    };
    // Wrapping labels are skipped because they spread a long text over lines instead of clipping
    // it.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap())
            continue;
        // Links are underlined rich text.
        check(label, label->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                                         : label->text());
    }
    // QAbstractButton covers push buttons, check boxes and radio buttons alike.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button, button->text());
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        if (!box->isVisible())
            continue;
        // The option is filled as the box would paint itself, so the style returns the same
        // edit-field rectangle. That rectangle, not the whole box, is the room, because the arrow
        // takes part of the width. Every item is counted, empty ones included.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        const int room =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
        for (int item = 0; item < box->count(); ++item) {
            const QString text = box->itemText(item);
            ++*checked;
            const int needed = box->fontMetrics().horizontalAdvance(text);
            if (needed > room)
                report(box, text, needed, room);
        }
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (!box->isVisible() || box->title().isEmpty())
            continue;
        ++*checked;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.lineWidth = 1;
        // A title counts as clipped when the style's label rectangle reaches outside the box. A
        // label spanning x 8..130 in a 120 px box is reported as needing 131 px, having 120.
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (!box->rect().contains(label))
            report(box, box->title(), label.right() + 1, box->width());
    }
    return clipped;
}

// ---- The windows in English, measured by a child run of this program --------
//
// The ratio of a screen is fixed when the application starts, so each ratio
// gets a child run with QT_SCALE_FACTOR set, which opens every window as the
// program would (its screen font included) and writes one line per window and
// per clipped caption. With a folder named, it also saves a picture of each.

const char* const kClipReport = "VELMORA_CLIP_REPORT";
// Read only by the child run; when unset or empty, no pictures are saved.
const char* const kPictureFolder = "VELMORA_PICTURE_FOLDER";

// The windows measured at each ratio. Each name is the first field of the child run's report
// lines, so it must match the name measureWindows passes to measure.
const QStringList& measuredWindows()
{
    static const QStringList windows = {
        u"welcome panel"_s, u"calendar"_s, u"statistics"_s,       u"statistics range"_s, u"login"_s,
        u"names"_s,         u"legend"_s,   u"welcome settings"_s, u"holidays"_s,         u"pay settings"_s,
        u"pay statement"_s, u"overview"_s, u"backup"_s,
    };
    return windows;
}

// Builds the windows that open on their own. It returns nullptr for the welcome panel, calendar,
// both statistics views and backup, because measureWindows reaches those through the main window.
// The pay statement and overview open on May 2012.
std::unique_ptr<QWidget> separateWindow(AppTestFixture& app, const QString& window)
{
    AppContext& context = app.context();
    const QString person = u"小张"_s;
    if (window == u"login"_s)
        return std::make_unique<LoginWindow>(context, [] {});
    if (window == u"names"_s)
        return std::make_unique<NameListEditor>(context.database, context.dialogs, nullptr, nullptr);
    if (window == u"legend"_s)
        return std::make_unique<LegendEditor>(context, app.window->legend(), nullptr);
    if (window == u"welcome settings"_s)
        return std::make_unique<WelcomeSettingsWindow>(context, app.find<WelcomePanel>(u"外形框1"_s));
    if (window == u"holidays"_s)
        return std::make_unique<HolidaySettingsWindow>(context);
    if (window == u"pay settings"_s)
        return std::make_unique<PaySettingsWindow>(context, app.window->legend(), person);
    if (window == u"pay statement"_s)
        return std::make_unique<PayStatementWindow>(context, app.window->legend(), person, QDate(2012, 5, 1));
    if (window == u"overview"_s)
        return std::make_unique<OverviewWindow>(context, app.window->legend(), nullptr, QDate(2012, 5, 1));
    return nullptr;
}

// Runs in the child process. It installs English, applies the screen font and measures the windows
// in a fixed order. Its result is the process's exit code: 0 on success, otherwise a code for the
// step that failed (2 translators, 3 report file, 6 empty roster, 7 click not showing the month
// grid, 4 no statistics window, 5 no backup window). reportAt turns any nonzero exit into a
// failure.
int measureWindows(const QString& reportPath, const QString& pictureFolder)
{
    InterfaceTranslators translators;
    if (!translators.install(InterfaceLanguage::English))
        return 2;
    useScreenFont();
    QFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 3;
    QTextStream report(&file);
    // Each window writes a header line of name, "#measured" with its count and its title,
    // separated by tabs, then one line per clipped caption. processEvents lets the layout settle
    // after show before sizes are read.
    const auto measure = [&](const QString& name, QWidget* window) {
        window->show();
        QCoreApplication::processEvents();
        int checked = 0;
        const QStringList clipped = clippedTexts(window, &checked);
        report << name << u"\t#measured "_s << checked << u'\t' << window->windowTitle() << u'\n';
        for (const QString& line : clipped)
            report << name << u'\t' << line << u'\n';
        if (!pictureFolder.isEmpty())
            window->grab().save(pictureFolder + u'/' + QString(name).replace(u' ', u'-') + u".png"_s);
    };

    AppTestFixture app;
    app.start();
    measure(u"welcome panel"_s, app.window.get());
    // A click on the first name shows the month grid in place of the panel.
    auto* roster = app.find<QListWidget>(u"超级列表框1"_s);
    if (!roster || roster->count() == 0)
        return 6;
    // Clicks the centre of the first item's rectangle in viewport coordinates. This needs the
    // fixture's file to hold at least one name.
    QTest::mouseClick(roster->viewport(), Qt::LeftButton, {}, roster->visualItemRect(roster->item(0)).center());
    if (app.window->selectedName().isEmpty() || app.find(u"外形框1"_s)->isVisible())
        return 7;
    measure(u"calendar"_s, app.window.get());
    app.find<QPushButton>(u"按钮2"_s)->click();
    // The statistics window is looked for among the main window's children after the button click.
    auto* statistics = app.window->findChild<StatisticsWindow*>();
    if (!statistics)
        return 4;
    measure(u"statistics"_s, statistics);
    statistics->findChild<PictureButton*>(u"超级按钮5"_s)->click(); // shows the range panel
    measure(u"statistics range"_s, statistics);
    statistics->close();
    app.window->openBackupWindow();
    if (!app.window->backupWindow())
        return 5;
    measure(u"backup"_s, app.window->backupWindow());
    app.window->backupWindow()->close();
    // Windows already measured above come back as nullptr and are skipped. Each separate window is
    // destroyed when its unique_ptr leaves the loop body.
    for (const QString& name : measuredWindows()) {
        if (std::unique_ptr<QWidget> window = separateWindow(app, name))
            measure(name, window.get());
    }
    return 0;
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, so a row that installed English does not
    // leave it for the next.
    void cleanup() { m_translators.install(InterfaceLanguage::Chinese); }

    void everyTextHasEnglish();
    void englishTextsUseEnglishTypography_data();
    void englishTextsUseEnglishTypography();
    void payStatementCountsDaysInEnglish_data();
    void payStatementCountsDaysInEnglish();
    void newFileTakesTheInterfaceLanguagesTexts_data();
    void newFileTakesTheInterfaceLanguagesTexts();
    void windowTextsFollowLanguage_data();
    void windowTextsFollowLanguage();
    void qtButtonsFollowLanguage_data();
    void qtButtonsFollowLanguage();
    void monthsShowInTheInterfaceLanguage_data();
    void monthsShowInTheInterfaceLanguage();
    void backupTextsFollowLanguage_data();
    void backupTextsFollowLanguage();
    void nothingClippedInEnglish_data();
    void nothingClippedInEnglish();
    void englishPageIsUtf8();
    void longReportDatesFollowLanguage_data();
    void longReportDatesFollowLanguage();

private:
    // The child run's report at a ratio, run once: its lines, or why it failed.
    const QStringList& reportAt(const QString& ratio, QString* failure);

    // Shared by every test; each test installs the language it needs before building anything.
    InterfaceTranslators m_translators;
    // The child run's report lines per ratio string, filled once by reportAt.
    QHash<QString, QStringList> m_reports;
    // The failure text per ratio, empty after a good run. It is kept beside m_reports so a failed
    // run is not started again for later rows.
    QHash<QString, QString> m_failures;
};

// The texts of the code as lupdate finds them today against the committed
// translation: a new or changed text without English fails here.
void TestTranslation::everyTextHasEnglish()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString fresh = folder.filePath(u"fresh_en.ts"_s);
    // lupdate writes a fresh .ts file without locations, so the comparison rests only on contexts
    // and sources. It gets two minutes to finish.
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
    // The floor guards against an lupdate run that found almost nothing and would otherwise pass
    // vacuously.
    QVERIFY(found.size() > 50);

    // Keys join context and source with the unit separator U+001F, so "ab"+"c" and "a"+"bc" give
    // different keys.
    QHash<QString, TsMessage> translated;
    for (const TsMessage& message : committed)
        translated.insert(message.context + u'\x1f' + message.source, message);
    QStringList missing;
    for (const TsMessage& message : found) {
        const auto it = translated.constFind(message.context + u'\x1f' + message.source);
        // A text counts as missing if the committed file lacks it, marks it with any type such as
        // unfinished or vanished, or gives a blank translation.
        if (it == translated.cend() || !it->type.isEmpty() || it->translation.trimmed().isEmpty())
            missing << message.context + u": "_s + message.source;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(u"without English:\n"_s + missing.join(u'\n')));
}

// The English texts are set in Latin punctuation: the CJK fonts draw full-width
// brackets, quotes and commas, which stand out in English. A few words are
// fixed across the whole program.
void TestTranslation::englishTextsUseEnglishTypography_data()
{
    // Each row names one rule, applied to every translation in the committed file.
    QTest::addColumn<QString>("rule");
    QTest::newRow("no full-width punctuation") << u"full-width"_s;
    QTest::newRow("one ellipsis character") << u"ellipsis"_s;
    QTest::newRow("an en dash between years") << u"year range"_s;
    QTest::newRow("make-up workday") << u"workday"_s;
    QTest::newRow("password") << u"password"_s;
}

void TestTranslation::englishTextsUseEnglishTypography()
{
    QFETCH(QString, rule);
    QString error;
    const QList<TsMessage> messages = readTs(QStringLiteral(VELMORA_TS_FILE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(messages.size() > 50);
    // CJK brackets, quotes, commas, stops, colons, the ideographic space and similar marks; any
    // one of them in an English text fails the full-width rule.
    static const QString fullWidth = u"（）【】「」『』“”‘’《》，。：；！？、～\u3000"_s;
    // Matches two years from 1900 to 2099 joined by an ASCII hyphen, as in 2004-2026; the
    // year-range rule rejects that in favour of an en dash.
    static const QRegularExpression yearRange(u"\\b(19|20)\\d\\d-(19|20)\\d\\d\\b"_s);
    QStringList wrong;
    // checked proves each rule met at least one text. For the year, workday and password rules it
    // counts only messages whose source holds the matching Chinese text, so a rule that finds none
    // fails.
    int checked = 0;
    for (const TsMessage& message : messages) {
        const QString& english = message.translation;
        bool fails = false;
        if (rule == u"full-width"_s) {
            fails = std::any_of(english.begin(), english.end(), [](QChar c) { return fullWidth.contains(c); });
            ++checked;
        } else if (rule == u"ellipsis"_s) {
            // The command line's usage lines keep the usual "[OPTIONS...]".
            fails = english.contains(u"……"_s) ||
                    (english.contains(u"..."_s) && message.context != u"velmora::CommandLine"_s);
            ++checked;
        } else if (rule == u"year range"_s) {
            fails = english.contains(yearRange);
            checked += message.source.contains(u"2004–2026"_s) ? 1 : 0;
        } else if (rule == u"workday"_s) {
            if (message.source.contains(u"调休上班"_s) || message.source.contains(u"补班"_s)) {
                fails = !english.contains(u"make-up workday"_s, Qt::CaseInsensitive);
                ++checked;
            }
            // Besides requiring "make-up workday", this rejects "working day" in every English
            // text, not only in those whose source names the make-up workday.
            fails = fails || english.contains(u"working day"_s, Qt::CaseInsensitive);
        } else if (rule == u"password"_s) {
            if (message.source == u"密码"_s) {
                // Exact match: a source that is exactly that word must translate as "Password" and
                // nothing else.
                fails = english != u"Password"_s;
                ++checked;
            }
        }
        if (fails)
            wrong << message.context + u": "_s + english;
    }
    QVERIFY2(checked > 0, qPrintable(rule));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestTranslation::payStatementCountsDaysInEnglish_data()
{
    // Count 1 and count 2 test the singular "day" against the plural "days". The amounts are count
    // × -20.00 yuan.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("statusLine");
    QTest::addColumn<QString>("chineseLine");
    QTest::newRow("one") << 1 << u"Late 1 day × (+1 day, each -20.00 yuan) -20.00 yuan\n"_s
                         << u"迟到 1 天 × (+1 天,每次 -20.00 元) -20.00 元\n"_s;
    QTest::newRow("two") << 2 << u"Late 2 days × (+1 day, each -20.00 yuan) -40.00 yuan\n"_s
                         << u"迟到 2 天 × (+1 天,每次 -20.00 元) -40.00 元\n"_s;
}

void TestTranslation::payStatementCountsDaysInEnglish()
{
    QFETCH(int, count);
    QFETCH(QString, statusLine);
    QFETCH(QString, chineseLine);
    pay::PayStatement statement;
    statement.name = u"小张"_s;
    statement.month = QDate(2026, 5, 1);
    statement.hasWage = true;
    // Money is in fen, hundredths of a yuan. 500000 fen is 5000.00 yuan, fixedFen -2000 prints as
    // -20.00 and dayHundredths 100 as "+1 day".
    statement.wage.fen = 500000;
    statement.wage.fromMonth = statement.month;
    pay::PayLine late;
    late.kind = pay::PayLine::Kind::Status;
    late.status = 8;
    late.caption = u"迟到"_s;
    late.count = count;
    late.rule.dayHundredths = 100;
    late.rule.fixedFen = -2000;
    // amountFen is set here rather than computed. With count 2 it is -4000 fen, which the data row
    // expects as -40.00 yuan.
    late.amountFen = -2000 * count;
    statement.lines = {late};
    pay::PayLine unrecorded;
    unrecorded.kind = pay::PayLine::Kind::Unrecorded;
    // The unrecorded line carries only a count. The English text must put "1 day" or "2 days"
    // before "paid with the monthly wage".
    unrecorded.count = count;
    statement.lines << unrecorded;

    // The Chinese text is checked before English is installed.
    QVERIFY2(pay::statementText(statement).contains(chineseLine), qPrintable(pay::statementText(statement)));
    QVERIFY(m_translators.install(InterfaceLanguage::English));
    // The caption is stored data, not a translated text, so it is replaced by hand before the
    // English statement is built.
    late.caption = u"Late"_s;
    statement.lines[0] = late;
    const QString english = pay::statementText(statement);
    QVERIFY2(english.contains(statusLine), qPrintable(english));
    const QString unrecordedLine =
        count == 1 ? u" 1 day, paid with the monthly wage\n"_s : u" 2 days, paid with the monthly wage\n"_s;
    QVERIFY2(english.contains(unrecordedLine), qPrintable(english));
}

// A file the program makes gets its legend captions, sample name and welcome
// text in the interface's language; they are the user's own data from then on.
void TestTranslation::newFileTakesTheInterfaceLanguagesTexts_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("welcomeStart");
    QTest::newRow("Chinese") << InterfaceLanguage::Chinese
                             << QStringList{u"正常上班"_s, u"休假"_s,     u"请假"_s,     u"缺勤"_s,
                                            u"代班"_s,     u"普通加班"_s, u"节日加班"_s, u"迟到"_s}
                             << u"小张\r\n"_s << u"欢迎使用 Velmora"_s;
    QTest::newRow("English") << InterfaceLanguage::English
                             << QStringList{u"Worked"_s, u"Day off"_s,  u"Leave"_s,   u"Absent"_s,
                                            u"Cover"_s,  u"Overtime"_s, u"Hol. OT"_s, u"Late"_s}
                             << u"Alex\r\n"_s << u"Welcome to Velmora"_s;
}

void TestTranslation::newFileTakesTheInterfaceLanguagesTexts()
{
    QFETCH(InterfaceLanguage, language);
    QFETCH(QStringList, captions);
    QFETCH(QString, names);
    QFETCH(QString, welcomeStart);
    // The language is installed before the fixture starts, because the new file's texts are fixed
    // when it is created.
    QVERIFY(m_translators.install(language));
    AppTestFixture app;
    app.start();
    Legend legend;
    applyLegendRows(app.database(), legend);
    QStringList stored;
    // Captions are read for status 1 through kStatusCount and compared in order to the row's list.
    for (int status = 1; status <= Legend::kStatusCount; ++status)
        stored << legend.captionOfStatus(status);
    QCOMPARE(stored, captions);
    // The name list is stored as the sample name followed by CRLF.
    QCOMPARE(readNameList(app.database()), names);
    const QString welcome = readWelcomeSettings(app.database()).text;
    QVERIFY2(welcome.startsWith(welcomeStart), qPrintable(welcome));
    if (language == InterfaceLanguage::English)
        QVERIFY2(!welcome.contains(QRegularExpression(u"[\\x{4e00}-\\x{9fff}]"_s)), qPrintable(welcome));
}

void TestTranslation::windowTextsFollowLanguage_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const auto en = InterfaceLanguage::English;
    const auto zh = InterfaceLanguage::Chinese;
    // Rows pair each control, named by objectName, in both languages. The close button keeps its
    // mnemonic ampersand in both forms.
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
    // The control is expected to be a button or a label. Its text is compared as set, ampersands
    // included.
    QWidget* control = app.find(name);
    QVERIFY2(control, qPrintable(name));
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    else
        QCOMPARE(qobject_cast<QLabel*>(control)->text(), text);
    // Both languages share the same title prefix.
    QCOMPARE(app.window->windowTitle().startsWith(u"Velmora v6.0"_s), true);
}

// The month selector shows each month in the interface's language; the month it
// reads back is the same whichever language shows it.
void TestTranslation::monthsShowInTheInterfaceLanguage_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QString>("first");   // the list's first item
    QTest::addColumn<QString>("january"); // the item picked
    QTest::newRow("English") << InterfaceLanguage::English << u"2009-01"_s << u"2012-01"_s;
    QTest::newRow("Chinese") << InterfaceLanguage::Chinese << u"2009年01月"_s << u"2012年01月"_s;
}

void TestTranslation::monthsShowInTheInterfaceLanguage()
{
    QFETCH(InterfaceLanguage, language);
    QFETCH(QString, first);
    QFETCH(QString, january);
    QVERIFY(m_translators.install(language));
    AppTestFixture app;
    app.start();
    auto* selector = app.find<QComboBox>(u"组合框1"_s);
    QVERIFY(selector);
    // The first item is January 2009, in ISO form in English and in the Chinese year-month form
    // otherwise.
    QCOMPARE(selector->itemText(0), first);
    const int index = selector->findText(january);
    QVERIFY(index >= 0);
    selector->setCurrentIndex(index);
    // setCurrentIndex emits currentIndexChanged but not activated, which Qt sends only for a
    // user's choice. Emitting it by hand runs the path a real pick would.
    emit selector->activated(index);
    QCOMPARE(app.window->shownMonthText(), u"2012年01月"_s);
    // January 2012 begins on a Sunday, the seventh cell.
    auto* sunday = app.find<DayCell>(u"dayCell7"_s);
    QVERIFY(sunday);
    QCOMPARE(sunday->caption(), u"1"_s);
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
    // A standard button box takes its texts from Qt's own translations. Ampersands are dropped
    // because a translation may add a mnemonic.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text().remove(u'&'), ok);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), cancel);
}

void TestTranslation::backupTextsFollowLanguage_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QString>("refusal"); // how a restore from a missing file begins
    QTest::newRow("English") << InterfaceLanguage::English << u"Backups"_s << u"Backup and Restore"_s
                             << QStringList{u"Back Up Now"_s, u"Restore Selected"_s}
                             << QStringList{u"Date"_s, u"People"_s, u"Records"_s} << u"Cannot restore from "_s;
    QTest::newRow("Chinese") << InterfaceLanguage::Chinese << u"备份与恢复"_s << u"备份与恢复"_s
                             << QStringList{u"立即备份"_s, u"恢复所选"_s}
                             << QStringList{u"日期"_s, u"人数"_s, u"记录数"_s} << u"不能用 "_s;
}

void TestTranslation::backupTextsFollowLanguage()
{
    QFETCH(InterfaceLanguage, language);
    QFETCH(QString, link);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, headings);
    QFETCH(QString, refusal);
    QVERIFY(m_translators.install(language));
    AppTestFixture app;
    app.start();
    auto* linkLabel = app.find<QLabel>(u"备份与恢复链接"_s);
    QVERIFY(linkLabel);
    // The link label holds HTML, so only its plain text is compared.
    QCOMPARE(QTextDocumentFragment::fromHtml(linkLabel->text()).toPlainText(), link);

    app.window->openBackupWindow();
    BackupWindow* window = app.window->backupWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE((QStringList{window->backupButton()->text(), window->restoreButton()->text()}), buttons);
    QStringList shownHeadings;
    for (int column = 0; column < window->list()->columnCount(); ++column)
        shownHeadings << window->list()->horizontalHeaderItem(column)->text();
    QCOMPARE(shownHeadings, headings);

    // The copying code's messages follow too; the database stays as it was.
    AppContext& context = app.context();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString error;
    // No backup file exists in a fresh temporary folder, so the restore must refuse. Its error is
    // compared by its opening words only, in the interface's language.
    QVERIFY(!restoreBackup(context.database, context.database.filePath(), context.settings.databaseKey(nullptr).value_or(QString()),
                           folder.filePath(u"missing.dat"_s), folder.path(), context.clock, &error));
    QVERIFY2(error.startsWith(refusal), qPrintable(error));
    // A refused restore must leave the program's connection open.
    QVERIFY(context.database.isConnected());
}

const QStringList& TestTranslation::reportAt(const QString& ratio, QString* failure)
{
    // The first call for a ratio runs the child and stores both its lines and its failure. Later
    // calls only read these, so a failed run fails every row at that ratio with the same text.
    if (!m_reports.contains(ratio)) {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"report.txt"_s);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kClipReport), path);
        environment.insert(u"QT_SCALE_FACTOR"_s, ratio);
        // The offscreen platform lets the child lay out and paint windows without a display.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(environment);
        // The child is this same executable with no arguments; main sees the report variable and
        // measures instead of testing.
        child.start(QCoreApplication::applicationFilePath(), {});
        QString problem;
        QFile file(path);
        // Checks run in order: the five-minute timeout, then a crash or nonzero exit with the
        // child's stderr, then a missing report. The first that applies becomes the failure.
        if (!child.waitForFinished(300000))
            problem = u"the child run did not finish"_s;
        else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            problem = u"the child run failed with %1: %2"_s.arg(child.exitCode())
                          .arg(QString::fromLocal8Bit(child.readAllStandardError()));
        else if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            problem = u"no report"_s;
        m_failures.insert(ratio, problem);
        // The report is read here while the temporary folder still exists, since the folder is
        // removed at the end of this block. Empty lines are dropped.
        m_reports.insert(ratio, problem.isEmpty() ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                  : QStringList{});
    }
    *failure = m_failures.value(ratio);
    return m_reports[ratio];
}

void TestTranslation::nothingClippedInEnglish_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("titleEnd"); // empty: the title is not checked
    // Every window gets a row at ratio 1 and another at ratio 2, so each ratio's single child run
    // serves all its rows. Titles are checked only for the statistics views and backup.
    for (const QString& ratio : {u"1"_s, u"2"_s}) {
        for (const QString& window : measuredWindows()) {
            QString titleEnd;
            if (window.startsWith(u"statistics"_s))
                titleEnd = u" - Report"_s;
            else if (window == u"backup"_s)
                titleEnd = u"Backup and Restore"_s;
            QTest::addRow("%s at %s", qPrintable(window), qPrintable(ratio)) << window << ratio << titleEnd;
        }
    }
}

void TestTranslation::nothingClippedInEnglish()
{
    QFETCH(QString, window);
    QFETCH(QString, ratio);
    QFETCH(QString, titleEnd);
    QString failure;
    const QStringList& lines = reportAt(ratio, &failure);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    int measured = 0;
    QStringList clipped;
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        // Only lines whose first field is this row's window are used.
        if (fields.first() != window)
            continue;
        if (fields.value(1).startsWith(u"#measured "_s)) {
            // "#measured " is ten characters, so mid(10) leaves the count. A header
            // "calendar\t#measured 42\t…" gives 42.
            measured = fields.value(1).mid(10).toInt();
            if (!titleEnd.isEmpty())
                QVERIFY2(fields.value(2).endsWith(titleEnd), qPrintable(fields.value(2)));
        } else {
            clipped << fields.mid(1).join(u' ');
        }
    }
    // A window missing from the report, or one with no visible caption, leaves measured at 0. The
    // row fails here instead of passing with nothing checked.
    QVERIFY2(measured > 0, "the window was not measured");
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u'\n')));
}

// The English page says so in UTF-8; the Chinese page keeps its "gb2312" head.
void TestTranslation::englishPageIsUtf8()
{
    ReportContent content;
    content.name = u"小张"_s;
    // The two rows use a zero-padded and an unpadded date. English must show them as 2012-05-07
    // and 2012-5-8, and weekday 1 as "(Mon)".
    content.rows.append({u"2012年05月07"_s, 1, 1, u"备注"_s, QString(), QDate(2012, 5, 7)});
    content.rows.append({u"2012年5月8日"_s, 2, 1, QString(), QString(), QDate(2012, 5, 8)});
    content.tallies[0] = 2;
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
    QVERIFY(english.contains(u"Total(2 days)"_s));
    QVERIFY2(english.contains(u">2012-05-07<"_s), qPrintable(english));
    QVERIFY(english.contains(u">2012-5-8<"_s));
    QVERIFY(!english.contains(u"2012年"_s));
    ReportContent oneDay = content;
    oneDay.rows.removeLast();
    // Dropping the second row must change the total to the singular "1 day".
    QVERIFY(reportPage(oneDay).contains(u"Total(1 day)"_s));
    QVERIFY(writeReportPage(path, english));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The English page is written as plain UTF-8 bytes and decodes back unchanged.
    QCOMPARE(bytes, english.toUtf8());
    QCOMPARE(decodeReportPage(bytes), english);

    QVERIFY(m_translators.install(InterfaceLanguage::Chinese));
    const QString chinese = reportPage(content);
    QVERIFY(chinese.contains(u"charset=gb2312"_s));
    QVERIFY(chinese.contains(u">日期<img"_s));
    QVERIFY(chinese.contains(u"MyDate"_s));
    QVERIFY(chinese.contains(u"(星期一)"_s));
    QVERIFY(chinese.contains(u">2012年05月07<"_s));
    QVERIFY(chinese.contains(u">2012年5月8日<"_s));
    QVERIFY(writeReportPage(path, chinese));
    // The same QFile is reopened; it was closed after the English read.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray chineseBytes = file.readAll();
    // The Chinese page is not stored as UTF-8 bytes, yet decodeReportPage must return the same
    // text.
    QVERIFY(chineseBytes != chinese.toUtf8());
    QCOMPARE(decodeReportPage(chineseBytes), chinese);
}

int main(int argc, char* argv[])
{
    // QApplication comes first in both modes, because the child run builds widgets.
    QApplication app(argc, argv);
    // With the report variable set, this process is the child run. Its exit code is
    // measureWindows' result and the tests never run here.
    if (qEnvironmentVariableIsSet(kClipReport))
        return measureWindows(qEnvironmentVariable(kClipReport), qEnvironmentVariable(kPictureFolder));
    TestTranslation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

// A long report's rows after the page's table are laid out by the view: their
// dates follow the language as the page's do.
void TestTranslation::longReportDatesFollowLanguage_data()
{
    QTest::addColumn<InterfaceLanguage>("language");
    QTest::addColumn<QString>("lastDate");
    QTest::newRow("English") << InterfaceLanguage::English << u"2012-02-29"_s;
    QTest::newRow("Chinese") << InterfaceLanguage::Chinese << u"2012年02月29日"_s;
}

void TestTranslation::longReportDatesFollowLanguage()
{
    QFETCH(InterfaceLanguage, language);
    QFETCH(QString, lastDate);
    QVERIFY(m_translators.install(language));
    ReportContent content;
    content.name = u"小张"_s;
    // Every day from 1 January to 29 February 2012, a leap year, gives 31 + 29 = 60 rows, each
    // dated in the Chinese form.
    for (QDate day(2012, 1, 1); day <= QDate(2012, 2, 29); day = day.addDays(1))
        content.rows.append({day.toString(u"yyyy年MM月dd日"_s), day.dayOfWeek(), 1, QString(), QString(), day});
    content.tallies[0] = int(content.rows.size());
    // The rows must outnumber kTallyRowSpan, so that some fall after the page's table and are laid
    // out by the view itself.
    QVERIFY(content.rows.size() > kTallyRowSpan);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(u"temp.htm"_s);
    QVERIFY(writeReportPage(path, reportPage(content)));
    ReportView view;
    view.resize(800, 600);
    view.showReport(path, content);
    const QString text = view.document()->toPlainText();
    QVERIFY2(text.contains(lastDate), qPrintable(text.right(200)));
    // In English "2012年" must appear nowhere; in Chinese it must appear.
    QCOMPARE(text.contains(u"2012年"_s), language == InterfaceLanguage::Chinese);
}

#include "tst_translation.moc"
