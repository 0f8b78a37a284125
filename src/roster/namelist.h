#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class Database;

// The roster is kept as one text in `namess.namelists`: every name followed by
// CR LF, in roster order. Names are kept exactly as typed; pieces between two
// CR LFs that are empty are not names.

// The stored name list text. A text without any CR LF (the built-in "小张")
// is one name, so CR LF is appended to it.
QString readNameList(Database& database);
// Stores the whole text as the new name list (an empty text is stored as NULL).
void writeNameList(Database& database, const QString& text);

// The names of a name list text, in order, empty pieces skipped.
QStringList namesOf(const QString& nameListText);
// The name list text of the names: each followed by CR LF, empty names skipped.
QString nameListText(const QStringList& names);
// The text with one more name at the end.
QString withNameAdded(const QString& nameListText, const QString& name);

} // namespace velmora
