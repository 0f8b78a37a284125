#include "settings.h"

#include "options.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {
const QString kDatabasePassword = u"database/password"_s;
const QString kHelpPage = u"welcome/helpPage"_s;
const QString kHomePage = u"welcome/homePage"_s;
const QString kMoreSoftware = u"welcome/moreSoftwarePage"_s;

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
    return stored.isEmpty() ? fallback : stored;
}

QString Settings::databasePassword() const
{
    return value(kDatabasePassword, optionItem(kDatabaseKeyItem));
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

void Settings::setDatabasePassword(const QString& password)
{
    m_settings.setValue(kDatabasePassword, password);
}
void Settings::setHelpPageUrl(const QString& url)
{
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

bool Settings::writeDefaults()
{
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
