#pragma once

#include "store/interfacelanguage.h"

#include <QTranslator>

#include <memory>

namespace velmora {

// The translators of one language: the program's own texts and Qt's (the
// dialogs' buttons). Chinese needs no translation of the program's texts, which
// are written in it, but Qt's buttons still need theirs.
class InterfaceTranslators {
public:
    // Installs the translators of the language into the application and makes it
    // the current language. Returns false when the program's translation is
    // missing (the program then shows its Chinese texts).
    bool install(InterfaceLanguage language);
    ~InterfaceTranslators();

private:
    void remove();
    std::unique_ptr<QTranslator> m_program;
    std::unique_ptr<QTranslator> m_qt;
};

} // namespace velmora
