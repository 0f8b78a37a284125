#pragma once

#include "store/interfacelanguage.h"

#include <QString>
#include <QUrl>

namespace velmora {

class Database;

// The welcome panel's settings: its text and whether each of the three further
// links (help, home page, more software) shows. They live in the one row of
// table otherss and are applied at every start.
struct WelcomeSettings {
    QString text; // lines separated by "\n"; stored with CR LF
    bool showHelp = false;
    bool showHome = false;
    bool showMore = false;

    bool operator==(const WelcomeSettings&) const = default;
};

// An unreadable table gives an empty text with every link off.
WelcomeSettings readWelcomeSettings(Database& database);
// Returns false when the row could not be written (the error has been reported).
bool writeWelcomeSettings(Database& database, const WelcomeSettings& settings);

// The shipped page in the language: "guide.html" is "guide_en.html" in English when
// the program ships that page; a page without a translation stays as it is.
QString pageInLanguage(const QString& page, InterfaceLanguage language);

// The address a welcome link opens. "velmora:<page>[#fragment]" names a page
// shipped with the program: the shipped pages are copied to <dataFolder>guide/
// and the local file is returned. Any other address is taken as the user wrote it.
// An invalid URL means there is nothing to open.
QUrl welcomePageUrl(const QString& address, const QString& dataFolder);

} // namespace velmora
