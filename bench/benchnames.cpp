/*
 * Generates the roster names and notes of the generated databases. staffNames picks one of four
 * name shapes by the person's number and keeps that number in every name, so the names stay
 * distinct. randomNote draws a length band and a script, appends whole pieces from the fixed
 * tables through pick until the length is reached, then cuts back to it. All randomness comes from
 * the caller's generator, so the same generator state gives the same note.
 */
#include "benchnames.h"

#include <array>

using namespace Qt::StringLiterals;

namespace velmora::bench {
namespace {

template <size_t N> const QString& pick(const std::array<QString, N>& items, std::mt19937_64& random)
{
    // One draw from the generator gives an index in 0..N-1, each entry equally likely.
    return items[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

const std::array<QString, 12> kChinesePieces = {
    u"今天准时到岗,"_s,          u"下午带孩子去医院复查。"_s, u"请假半天,家里有事"_s, u"买菜报销四十二元;"_s,
    u"老人血压正常,"_s,          u"周末加班打扫全屋卫生。"_s, u"王喆代班,"_s,         u"堃堃发烧 38.5℃,"_s,
    u"迟到二十分钟(地铁故障)"_s, u"工资已结清。"_s,           u"接送上学放学,"_s,     u"做了晚饭和明天的早餐。"_s,
};
const std::array<QString, 10> kLatinPieces = {
    u"On time. "_s,
    u"Took the children to school & back; "_s,
    u"Doctor's appointment <2 pm>, "_s,
    u"Überstunden: 2 h. "_s,
    u"Ironing and laundry done. "_s,
    u"Paid 42 € for groceries; receipt in the drawer. "_s,
    u"Late because of the bus strike. "_s,
    u"Covered for Anna O'Brien. "_s,
    u"Sick day — fever. "_s,
    u"Garden watered, windows cleaned. "_s,
};
const std::array<QString, 10> kEmoji = {
    u"😀"_s, u"👍"_s, u"🏥"_s, u"🚌"_s, u"🍲"_s, u"🧹"_s, u"👶🏻"_s, u"🎉"_s, u"❤️"_s, u"🌧️"_s,
};

} // namespace

QStringList staffNames(int count)
{
    static const std::array<QString, 6> surnames = {u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s};
    static const std::array<QString, 6> givenNames = {u"秀英"_s, u"喆"_s, u"桂芳"_s, u"镕"_s, u"丽娟"_s, u"昇"_s};
    static const std::array<QString, 4> latinNames = {u"Anna O'Brien"_s, u"María José Núñez"_s, u"Łucja Kowalska"_s,
                                                      u"Nguyễn Thị Lan"_s};
    static const std::array<QString, 3> otherNames = {u"Ольга Петрова"_s, u"さくら 山田"_s, u"김민지"_s};
    QStringList names;
    names.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const QString number = QString::number(i).rightJustified(4, u'0');
        // The shape cycles with i: i = 5 gives case 1, surnames[5] and givenNames[5 / 6 % 6 = 0],
        // so "杨秀英0005"; i = 12 gives "员工0012".
        switch (i % 4) {
        case 0:
            names << u"员工"_s + number;
            break;
        case 1:
            names << surnames[size_t(i % 6)] + givenNames[size_t(i / 6 % 6)] + number;
            break;
        case 2:
            // i = 6 gives latinNames[6 / 4 % 4 = 1] and the plain number: "María José Núñez 6".
            names << latinNames[size_t(i / 4 % 4)] + u' ' + QString::number(i);
            break;
        default:
            names << otherNames[size_t(i / 4 % 3)] + u' ' + QString::number(i);
            break;
        }
    }
    return names;
}

QString randomNote(std::mt19937_64& random)
{
    // Mostly short notes, some of a few lines, now and then a long account.
    const int band = std::uniform_int_distribution<int>(0, 19)(random);
    // Bands 0–11 (60%) give 3–20 units, 12–17 (30%) give 20–80, and 18–19 (10%) give 80–400.
    const int length = band < 12   ? std::uniform_int_distribution<int>(3, 20)(random)
                       : band < 18 ? std::uniform_int_distribution<int>(20, 80)(random)
                                   : std::uniform_int_distribution<int>(80, 400)(random);
    const int script = std::uniform_int_distribution<int>(0, 3)(random);
    QString note;
    note.reserve(length + 40);
    // Lengths count UTF-16 units, so an emoji counts as two or more. Whole pieces overshoot the
    // length, which the extra 40 reserved units absorb.
    while (note.size() < length) {
        switch (script) {
        case 0:
            note += pick(kChinesePieces, random);
            break;
        case 1:
            note += pick(kLatinPieces, random);
            break;
        case 2:
            note += pick(kEmoji, random);
            break;
        default: {
            const int kind = std::uniform_int_distribution<int>(0, 2)(random);
            note += kind == 0   ? pick(kChinesePieces, random)
                    : kind == 1 ? pick(kLatinPieces, random)
                                : pick(kEmoji, random);
            break;
        }
        }
    }
    // Cut at a whole character, never between the halves of a surrogate pair.
    qsizetype cut = length;
    if (cut < note.size() && note.at(cut).isLowSurrogate())
        ++cut;
    note.truncate(cut);
    // A note that trims to nothing becomes a single emoji, so no note is blank.
    return note.trimmed().isEmpty() ? pick(kEmoji, random) : note;
}

} // namespace velmora::bench
