#pragma once

#include <QString>

namespace velmora {

// Item n (counted from 1) of the program's built-in option list; empty when the
// list has fewer items. Item 10 is the default database password, item 11 the
// attendance table's name, item 12 the note entry's delay in milliseconds.
QString optionItem(int n);

// Item n of an option list text: the items stand between "特征文本_1{" and
// "}特征文本_2", separated by commas. Empty when there is no such item.
QString optionItemOf(const QString& listText, int n);

} // namespace velmora
