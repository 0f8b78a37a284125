#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

class Database;

// The roster is kept as one text in `namess.namelists`: every name followed by
// CR LF, in roster order. Names are kept exactly as typed; pieces between two
// CR LFs that are empty are not names.

// The stored name list text. A text without any CR LF (the built-in "小张")
// is one name, so CR LF is appended to it.
QString readNameList(Database& database);
// The same, or nothing when the table could not be read (the failure was
// reported): a list that shows the roster then keeps what it shows.
std::optional<QString> readNameListIfReadable(Database& database);
// Stores the whole text as the new name list (an empty text is stored as NULL).
// Returns whether it was committed.
bool writeNameList(Database& database, const QString& text);

// One change of the roster made against what is stored now, not against a list
// read earlier (another running copy may have added names meanwhile): reads the
// stored names, lets `change` apply its one change, and writes the result, all in
// one transaction. `change` returns false when there is nothing to change.
// Returns whether a change was committed.
bool changeNameList(Database& database, const std::function<bool(QStringList& names)>& change);

// Where the name the editor shows at `row` stands in the stored names: that row
// when it holds the name, otherwise the name's first place; -1 when it is gone.
qsizetype storedPlaceOf(const QStringList& names, int row, const QString& name);

// The names of a name list text, in order, empty pieces skipped.
QStringList namesOf(const QString& nameListText);
// The name list text of the names: each followed by CR LF, empty names skipped.
QString nameListText(const QStringList& names);
// The text with one more name at the end.
QString withNameAdded(const QString& nameListText, const QString& name);

// The key names compare by wherever the program matches one name with another:
// ASCII letters folded to lower case, all else as it is (the file's NOCASE
// comparison of `who.myname`).
QString nameFoldKey(const QString& name);

// The roster's spelling of `name`: the name itself when the roster has it as
// typed, else the first roster name with the same nameFoldKey(); nothing when
// the roster has no such name.
std::optional<QString> rosterSpellingOf(const QStringList& roster, const QString& name);

} // namespace velmora
