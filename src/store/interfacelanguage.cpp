/*
 * Picks the interface language from an explicit choice or from the locale variables, read through
 * an EnvironmentReader so that callers can supply their own, and holds the chosen language in one
 * file-level variable.
 */
#include "store/interfacelanguage.h"

#include <QByteArray>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {
InterfaceLanguage g_current = InterfaceLanguage::Chinese;
} // namespace

QString readProcessEnvironment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

InterfaceLanguage systemLanguage(const EnvironmentReader& environment)
{
    // The first set variable decides alone: LANGUAGE=fr with LANG=en_US gives Chinese, not
    // English.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = environment(name).trimmed();
        // Only LANGUAGE's first colon-separated entry counts, so "en:zh" gives English.
        if (qstrcmp(name, "LANGUAGE") == 0)
            value = value.section(u':', 0, 0).trimmed();
        if (value.isEmpty())
            continue;
        return value.startsWith(u"en"_s, Qt::CaseInsensitive) ? InterfaceLanguage::English : InterfaceLanguage::Chinese;
    }
    return InterfaceLanguage::Chinese;
}

InterfaceLanguage chooseLanguage(const QString& choice, const EnvironmentReader& environment)
{
    const QString wanted = choice.trimmed().toLower();
    if (wanted == u"zh"_s)
        return InterfaceLanguage::Chinese;
    if (wanted == u"en"_s)
        return InterfaceLanguage::English;
    return systemLanguage(environment);
}

InterfaceLanguage currentLanguage()
{
    return g_current;
}

void setCurrentLanguage(InterfaceLanguage language)
{
    g_current = language;
}

QString localeNameOf(InterfaceLanguage language)
{
    return language == InterfaceLanguage::English ? u"en"_s : u"zh_CN"_s;
}

} // namespace velmora
