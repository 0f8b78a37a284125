#include "options.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// The items sit between two markers so that they can be found (and changed) in the
// program file without rebuilding it. Items hold no comma and no brace.
const QString kOptionList =
    u"Velmora built-in options; edit only between the markers.\r\n"
    u"特征文本_1{每天,确认添加,0,id,velmora.invalid,操作员,统计报表,切换帐本,我的编号,470586,who,100}特征文本_2"_s;

QStringList itemsOf(const QString& listText)
{
    static const QRegularExpression pattern(u"特征文本_1\\{(.*?)\\}特征文本_2"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(listText);
    return match.hasMatch() ? match.captured(1).split(u',') : QStringList();
}

QString itemAt(const QStringList& items, int n)
{
    return n >= 1 && n <= items.size() ? items.at(n - 1) : QString();
}

} // namespace

QString optionItem(int n)
{
    // Read once; the list never changes while the program runs.
    static const QStringList items = itemsOf(kOptionList);
    return itemAt(items, n);
}

QString optionItemOf(const QString& listText, int n)
{
    return itemAt(itemsOf(listText), n);
}

} // namespace velmora
