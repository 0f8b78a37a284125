/*
 * Reads and writes the program's INI settings through QSettings, falling back to built-in defaults
 * when a value is missing or empty. The database password and server string are also read straight
 * from the file's text in its [database] section, because QSettings would split or unescape their
 * commas, quotes and '='. databaseKey accepts a key only when that literal text and the QSettings
 * reading agree, and setDatabasePassword writes through QSettings and then rereads the literal
 * text to confirm it. databaseServer runs the server string through libpq only to refuse one that
 * carries a password.
 */
#include "settings.h"

#include "options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {
// QSettings stores a "section/name" key as "name=" under "[section]", so this key lands as
// "password=" in [database], where literalKeyInFile looks for it.
const QString kDatabasePassword = u"database/password"_s;
const QString kHelpPage = u"welcome/helpPage"_s;
const QString kHomePage = u"welcome/homePage"_s;
const QString kMoreSoftware = u"welcome/moreSoftwarePage"_s;
const QString kInterfaceLanguage = u"interface/language"_s;

// The welcome panel's links open the program's own pages by default; "velmora:"
// names a page shipped with the program (see the welcome panel).
const QString kDefaultHelpPage = u"velmora:guide.html"_s;
const QString kDefaultHomePage = u"velmora:about.html"_s;
const QString kDefaultMoreSoftware = u"velmora:guide.html#whatsnew"_s;
} // namespace

Settings::Settings(const QString& iniPath) : m_settings(iniPath, QSettings::IniFormat) {}

QString Settings::value(const QString& key, const QString& fallback) const
{
    const QString stored = m_settings.value(key).toString();
    // An empty stored value counts as unset, so a blanked page address falls back to its default.
    return stored.isEmpty() ? fallback : stored;
}

bool Settings::isStorableKey(const QString& key)
{
    // Surrounding spaces are refused because literalInDatabaseSection trims what it reads, and a
    // leading '@' is QSettings' prefix for typed values such as @ByteArray(...).
    if (key.isEmpty() || key != key.trimmed() || key.startsWith(u'@'))
        return false;
    for (const QChar c : key) {
        // The INI format splits at commas, escapes with backslashes, quotes with
        // double quotes and starts comments with semicolons.
        if (c.unicode() < 0x20 || c == u',' || c == u'\\' || c == u'"' || c == u';' || c == u'=' || c == u'#' ||
            c == u'\x7f')
            return false;
    }
    return true;
}

std::optional<QString> Settings::literalInDatabaseSection(const QString& name) const
{
    QFile file(m_settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Splitting at '\n' alone is enough: trimmed() below drops the '\r' of Windows line endings.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    bool inSection = false;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Any section header ends the [database] section; only an exact "[database]" line
            // starts it.
            inSection = line == u"[database]"_s;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // equals > 0 skips lines without '=' and lines that start with it. The first matching line
        // wins: "password = abc" gives "abc".
        if (inSection && equals > 0 && line.left(equals).trimmed() == name)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

std::optional<QString> Settings::databaseServer(QString* problem) const
{
    // Read as written: a connection string holds '=', commas and quotes that the
    // INI format would take apart.
    const QString conninfo = literalInDatabaseSection(u"server"_s).value_or(QString());
    if (conninfo.isEmpty())
        return conninfo;
    bool holdsPassword = false;
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &parseError);
    PQfreemem(parseError);
    if (!options) {
        // Its text is not repeated: it may hold a password in a form we cannot read.
        if (problem)
            *problem = QCoreApplication::translate("Settings", "%1 中 [database] server= 的连接串无法解析,请改正它。")
                           .arg(QDir::toNativeSeparators(m_settings.fileName()));
        return std::nullopt;
    }
    // The option array ends at an entry with a null keyword; a password keyword counts only when
    // it has a value.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val)
            holdsPassword = true;
    }
    PQconninfoFree(options);
    if (holdsPassword) {
        if (problem)
            *problem = QCoreApplication::translate(
                           "Settings", "%1 中 [database] server= 的连接串含有密码。密码不能写在这个文件里,"
                                       "请把它删掉,改写进 ~/.pgpass(权限 0600)。")
                           .arg(QDir::toNativeSeparators(m_settings.fileName()));
        return std::nullopt;
    }
    return conninfo;
}

std::optional<QString> Settings::databaseKey(QString* problem) const
{
    const std::optional<QString> literal = literalKeyInFile();
    // No password line, or an empty one, falls back to option item 10.
    if (!literal || literal->isEmpty())
        return optionItem(10);
    const QVariant parsed = m_settings.value(kDatabasePassword);
    // All three must hold: a storable key, one string as QSettings parses it, and that string
    // equal to the text. For example, "a,b" parses as a QStringList, so its type differs and the
    // key is refused.
    if (!isStorableKey(*literal) || parsed.typeId() != QMetaType::QString || parsed.toString() != *literal) {
        if (problem)
            *problem = QCoreApplication::translate(
                           "Settings", "%1 中的数据库密码含有逗号、反斜杠、引号、分号、等号、井号或首尾空格等字符,"
                                       "这个文件格式不能把它原样保存,程序不会用另一个密码打开或创建数据库。"
                                       "请把这一行改成只含字母和数字的密码(与数据库文件的密码相同)。")
                           .arg(QDir::toNativeSeparators(m_settings.fileName()));
        return std::nullopt;
    }
    return *literal;
}

QString Settings::helpPageUrl() const
{
    return value(kHelpPage, kDefaultHelpPage);
}
QString Settings::homePageUrl() const
{
    return value(kHomePage, kDefaultHomePage);
}
QString Settings::moreSoftwareUrl() const
{
    return value(kMoreSoftware, kDefaultMoreSoftware);
}

QString Settings::backupFolder() const
{
    return m_settings.value(u"backup/folder"_s).toString();
}

void Settings::setBackupFolder(const QString& folder)
{
    m_settings.setValue(u"backup/folder"_s, folder);
    m_settings.sync();
}

bool Settings::setDatabasePassword(const QString& password, QString* problem)
{
    if (!isStorableKey(password)) {
        if (problem)
            *problem = QCoreApplication::translate(
                "Settings", "数据库密码不能为空,也不能含有逗号、反斜杠、引号、分号、等号、井号或首尾空格:"
                            "设置文件不能把这样的密码原样保存。");
        return false;
    }
    m_settings.setValue(kDatabasePassword, password);
    m_settings.sync();
    // setValue has already run, so the object holds the new value even when this reports failure;
    // rereading the line proves the file gives the key back character for character.
    if (m_settings.status() != QSettings::NoError || literalKeyInFile() != password) {
        if (problem)
            *problem = QCoreApplication::translate("Settings", "无法把数据库密码写入 %1")
                           .arg(QDir::toNativeSeparators(m_settings.fileName()));
        return false;
    }
    return true;
}
void Settings::setHelpPageUrl(const QString& url)
{
    // Not synced here, unlike the backup folder and language; QSettings writes it at a later sync
    // or when it is destroyed.
    m_settings.setValue(kHelpPage, url);
}
void Settings::setHomePageUrl(const QString& url)
{
    m_settings.setValue(kHomePage, url);
}
void Settings::setMoreSoftwareUrl(const QString& url)
{
    m_settings.setValue(kMoreSoftware, url);
}

QString Settings::interfaceLanguage() const
{
    return value(kInterfaceLanguage, u"system"_s);
}

bool Settings::setInterfaceLanguage(const QString& choice)
{
    m_settings.setValue(kInterfaceLanguage, choice);
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

bool Settings::writeDefaults()
{
    // Keys already present keep their values, so a user's edits survive; only missing ones get
    // these defaults.
    const std::pair<QString, QString> defaults[] = {{kDatabasePassword, optionItem(kDatabaseKeyItem)},
                                                    {kHelpPage, kDefaultHelpPage},
                                                    {kHomePage, kDefaultHomePage},
                                                    {kMoreSoftware, kDefaultMoreSoftware}};
    for (const auto& [key, fallback] : defaults) {
        if (!m_settings.contains(key))
            m_settings.setValue(key, fallback);
    }
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

} // namespace velmora
