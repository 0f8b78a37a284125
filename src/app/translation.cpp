/*
 * Installs the translators of an interface language into the application and takes them out again.
 * install() records the language as current, then loads Qt's base translation from Qt's
 * translation folder. For a language other than Chinese it also loads the program's own
 * translation from the resources. A translator is installed only when its load succeeded.
 */
#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace velmora {

InterfaceTranslators::~InterfaceTranslators()
{
    remove();
}

void InterfaceTranslators::remove()
{
    for (auto* translator : {m_program.get(), m_qt.get()}) {
        if (translator)
            QCoreApplication::removeTranslator(translator);
    }
    m_program.reset();
    m_qt.reset();
}

bool InterfaceTranslators::install(InterfaceLanguage language)
{
    // Taking out the earlier pair first keeps at most one pair installed when the language
    // changes.
    remove();
    setCurrentLanguage(language);
    const QString locale = localeNameOf(language);
    m_qt = std::make_unique<QTranslator>();
    if (m_qt->load(u"qtbase_"_s + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qt.get());
    if (language == InterfaceLanguage::Chinese)
        return true;
    m_program = std::make_unique<QTranslator>();
    if (!m_program->load(u":/i18n/velmora_"_s + locale + u".qm"_s))
        return false;
    QCoreApplication::installTranslator(m_program.get());
    return true;
}

} // namespace velmora
