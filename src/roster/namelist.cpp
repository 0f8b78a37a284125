#include "roster/namelist.h"

#include "store/database.h"
#include "store/recordset.h"
#include "store/schema.h"

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kLineEnd = u"\r\n"_s;
const QString kColumn = u"namelists"_s;

} // namespace

QString readNameList(Database& database)
{
    return readNameListIfReadable(database).value_or(kLineEnd);
}

std::optional<QString> readNameListIfReadable(Database& database)
{
    Recordset names(database);
    if (!names.openTable(schema::namess))
        return std::nullopt;
    QString text = names.readText(kColumn);
    names.close();
    if (!text.contains(kLineEnd))
        text += kLineEnd;
    return text;
}

bool writeNameList(Database& database, const QString& text)
{
    Recordset names(database);
    if (!names.openTable(schema::namess))
        return false;
    // The built-in file always has the one row; should it be gone, make it
    // rather than drop the roster on the floor.
    if (names.recordCount() == 0)
        names.addNew();
    names.writeText(kColumn, text);
    const bool committed = names.update();
    names.close();
    return committed;
}

bool changeNameList(Database& database, const std::function<bool(QStringList& names)>& change)
{
    return database.writeTransaction([&] {
        // A roster that could not be read is never written back as an empty one.
        const std::optional<QString> stored = readNameListIfReadable(database);
        if (!stored)
            return false;
        QStringList names = namesOf(*stored);
        return change(names) && writeNameList(database, nameListText(names));
    });
}

qsizetype storedPlaceOf(const QStringList& names, int row, const QString& name)
{
    if (row >= 0 && row < names.size() && names.at(row) == name)
        return row;
    return names.indexOf(name);
}

QStringList namesOf(const QString& nameListText)
{
    return nameListText.split(kLineEnd, Qt::SkipEmptyParts);
}

QString nameListText(const QStringList& names)
{
    QString text;
    for (const QString& name : names) {
        if (!name.isEmpty())
            text += name + kLineEnd;
    }
    return text;
}

QString withNameAdded(const QString& nameListText, const QString& name)
{
    QString text = nameListText;
    // A text written by hand may lack the final CR LF; without it the new name
    // would run into the last one.
    if (!text.isEmpty() && !text.endsWith(kLineEnd))
        text += kLineEnd;
    return text + name + kLineEnd;
}

QString nameFoldKey(const QString& name)
{
    QString key = name;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

std::optional<QString> rosterSpellingOf(const QStringList& roster, const QString& name)
{
    if (roster.contains(name))
        return name;
    const QString key = nameFoldKey(name);
    for (const QString& known : roster) {
        if (nameFoldKey(known) == key)
            return known;
    }
    return std::nullopt;
}

} // namespace velmora
