/*
 * Keeps the welcome panel's text and link switches in the one row of table otherss, with CR LF
 * line ends when stored and LF when shown. It also turns a link address into a URL. A "velmora:"
 * address must name a file listed under the :/guide resource. Those files are copied into the data
 * folder's guide/ folder, and the local copy is opened, in the English variant when one ships.
 */
#include "welcome/welcomesettings.h"

#include "base/atomicfile.h"
#include "store/interfacelanguage.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kShippedPages = u":/guide"_s;
const QString kPageScheme = u"velmora:"_s;

QString storedForm(const QString& text)
{
    QString stored = text;
    // Changes CR LF and lone CR into LF first, so the final pass does not double any CR. For
    // example, "a\r\nb\rc" is stored as "a\r\nb\r\nc".
    stored.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return stored.replace(u"\n"_s, u"\r\n"_s);
}

QString shownForm(const QString& stored)
{
    QString text = stored;
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

// Copies every shipped page into `folder`, leaving files that are already the same.
bool extractShippedPages(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QStringList pages = QDir(kShippedPages).entryList(QDir::Files);
    for (const QString& page : pages) {
        QFile source(kShippedPages + u'/' + page);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray content = source.readAll();
        // `folder` ends with a slash, so the file name is appended directly.
        const QString target = folder + page;
        if (!fileHolds(target, content) && !writeFileWhole(target, content))
            return false;
    }
    return true;
}

} // namespace

QString pageInLanguage(const QString& page, InterfaceLanguage language)
{
    if (language != InterfaceLanguage::English)
        return page;
    const qsizetype dot = page.lastIndexOf(u'.');
    // A page without a dot only gets the suffix: "notes" becomes "notes_en".
    const QString english = dot < 0 ? QString(page + u"_en"_s) : QString(page.left(dot) + u"_en"_s + page.mid(dot));
    return QFile::exists(kShippedPages + u'/' + english) ? english : page;
}

WelcomeSettings readWelcomeSettings(Database& database)
{
    Recordset row(database);
    row.openTable(schema::otherss);
    WelcomeSettings settings;
    settings.text = shownForm(row.readText(u"jieshao"_s));
    // Any nonzero number in set1 to set3 turns the link on; writing stores only 1 or 0.
    settings.showHelp = row.readNumber(u"set1"_s) != 0;
    settings.showHome = row.readNumber(u"set2"_s) != 0;
    settings.showMore = row.readNumber(u"set3"_s) != 0;
    row.close();
    return settings;
}

bool writeWelcomeSettings(Database& database, const WelcomeSettings& settings)
{
    Recordset row(database);
    if (!row.openTable(schema::otherss))
        return false;
    // A file that lost its settings row gets one again rather than losing the save.
    if (row.recordCount() == 0)
        row.addNew();
    row.writeText(u"jieshao"_s, storedForm(settings.text));
    row.writeNumber(u"set1"_s, settings.showHelp ? 1 : 0);
    row.writeNumber(u"set2"_s, settings.showHome ? 1 : 0);
    row.writeNumber(u"set3"_s, settings.showMore ? 1 : 0);
    const bool stored = row.update();
    row.close();
    return stored;
}

QUrl welcomePageUrl(const QString& address, const QString& dataFolder)
{
    const QString trimmed = address.trimmed();
    // The prefix is matched case-insensitively, so "VELMORA:guide.html" is a shipped page too. Any
    // other text goes to QUrl::fromUserInput.
    if (!trimmed.startsWith(kPageScheme, Qt::CaseInsensitive))
        return QUrl::fromUserInput(trimmed);

    const QString reference = trimmed.mid(kPageScheme.size());
    const qsizetype hash = reference.indexOf(u'#');
    // "guide.html#top" gives page "guide.html" and fragment "top". Only the page is checked
    // against the shipped list.
    const QString page = hash < 0 ? reference : reference.left(hash);
    // Only a page that ships with the program, never a path the settings file makes up.
    if (page.isEmpty() || page.contains(u'/') || page.contains(u'\\') ||
        !QDir(kShippedPages).entryList(QDir::Files).contains(page))
        return {};
    if (dataFolder.isEmpty())
        return {};
    // The data folder is joined without a separator, so it must already end with one.
    const QString folder = dataFolder + u"guide/"_s;
    if (!extractShippedPages(folder))
        return {};
    QUrl url = QUrl::fromLocalFile(folder + pageInLanguage(page, currentLanguage()));
    if (hash >= 0)
        url.setFragment(reference.mid(hash + 1));
    return url;
}

} // namespace velmora
