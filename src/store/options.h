#pragma once

#include <QString>

namespace velmora {

// The items of the built-in option list that the program reads.
inline constexpr int kDatabaseKeyItem = 10;     // the default database password
inline constexpr int kAttendanceTableItem = 11; // the attendance table's name
inline constexpr int kNoteDelayItem = 12;       // the note entry's delay in milliseconds

// Item n (counted from 1) of the program's built-in option list; empty when the
// list has fewer items.
QString optionItem(int n);

// Item n of an option list text: the items stand between "特征文本_1{" and
// "}特征文本_2", separated by commas. Empty when there is no such item.
QString optionItemOf(const QString& listText, int n);

} // namespace velmora
