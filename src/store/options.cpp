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

const QStringList& optionItems()
{
    static const QStringList items = [] {
        static const QRegularExpression pattern(u"特征文本_1\\{(.*?)\\}特征文本_2"_s,
                                                QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = pattern.match(kOptionList);
        const QString itemText = match.hasMatch() ? match.captured(1) : QString();
        return itemText.split(u',');
    }();
    return items;
}

} // namespace

QString optionItem(int n)
{
    const QStringList& items = optionItems();
    if (n < 1 || n > items.size())
        return {};
    return items.at(n - 1);
}

} // namespace velmora
