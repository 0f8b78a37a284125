/*
 * Gives the texts a new file starts with. Under Chinese these are the built-in texts as they are.
 * Under any other language the same texts are returned with the eight legend captions, the sample
 * name and the welcome text replaced by their translations in the "NewFile" context.
 * QT_TRANSLATE_NOOP only marks the strings for the translation tools; QCoreApplication::translate
 * looks them up at run time.
 */
#include "app/newfiletexts.h"

#include "store/interfacelanguage.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::StringLiterals;

namespace velmora {

schema::NewFileTexts newFileTexts()
{
    schema::NewFileTexts texts = schema::builtinNewFileTexts();
    if (currentLanguage() == InterfaceLanguage::Chinese)
        return texts;
    static const std::array<const char*, 8> captions = {
        QT_TRANSLATE_NOOP("NewFile", "正常上班"), QT_TRANSLATE_NOOP("NewFile", "休假"),
        QT_TRANSLATE_NOOP("NewFile", "请假"),     QT_TRANSLATE_NOOP("NewFile", "缺勤"),
        QT_TRANSLATE_NOOP("NewFile", "代班"),     QT_TRANSLATE_NOOP("NewFile", "普通加班"),
        QT_TRANSLATE_NOOP("NewFile", "节日加班"), QT_TRANSLATE_NOOP("NewFile", "迟到"),
    };
    // Entry i of the array replaces caption i, so the array's order is the order of
    // texts.captions.
    for (size_t i = 0; i < captions.size(); ++i)
        texts.captions[i] = QCoreApplication::translate("NewFile", captions[i]);
    texts.sampleName = QCoreApplication::translate("NewFile", "小张");
    // Line by line, joined as the welcome text is stored: with CR LF.
    static const std::array<const char*, 4> welcome = {
        QT_TRANSLATE_NOOP("NewFile", "欢迎使用 Velmora 保姆考勤管理(单机版)。"),
        QT_TRANSLATE_NOOP("NewFile", "点击左侧的姓名,即可查看和记录该人员每天的考勤;"),
        QT_TRANSLATE_NOOP("NewFile", "点击日期格选择考勤状态或填写备注,点击上方图例可修改颜色和文字;"),
        QT_TRANSLATE_NOOP("NewFile", "\"统计表\"按月、按周或任意时间段统计考勤,并可打印或保存为图片。"),
    };
    QStringList lines;
    for (const char* line : welcome)
        lines << QCoreApplication::translate("NewFile", line);
    texts.welcomeText = lines.join(u"\r\n"_s);
    return texts;
}

} // namespace velmora
