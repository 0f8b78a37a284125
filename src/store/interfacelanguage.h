#pragma once

#include <QString>

#include <functional>

// The language of the windows, pages and files the program shows. Chinese is the
// program's own language (its texts are written in it); English comes from the
// translation built into the program.

namespace velmora {

enum class InterfaceLanguage { Chinese, English };

// Reads one environment variable; empty when it is not set.
using EnvironmentReader = std::function<QString(const char* name)>;
// The process's own environment.
QString readProcessEnvironment(const char* name);

// The system's UI language as the usual variables give it: the first of
// LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set. English
// when it starts with "en"; Chinese for everything else, as no other translation
// exists ("C", "POSIX" and none at all included).
InterfaceLanguage systemLanguage(const EnvironmentReader& environment);

// The user's choice ("zh", "en" or "system", the last also for anything else)
// over the system's language.
InterfaceLanguage chooseLanguage(const QString& choice, const EnvironmentReader& environment);

// The language the running program uses, set once at start; Chinese until then.
InterfaceLanguage currentLanguage();
void setCurrentLanguage(InterfaceLanguage language);

// The Qt locale name of a language: "zh_CN" or "en".
QString localeNameOf(InterfaceLanguage language);

} // namespace velmora
