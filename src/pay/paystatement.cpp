/*
 * Builds one person's pay statement for a month from the stored day records, wages, pay rules and
 * rest-day rule, and renders it as plain text, CSV or HTML. payStatementFor reads the month's
 * records and settings, turns any setting refused on reading into a refusal message, and hands
 * everything to buildPayStatement. That function counts the statuses, takes the wage in force,
 * derives the daily pay and fills the statement's lines with amounts in fen. The three renderers
 * only read the finished statement; when hasAmounts() is false they show noWageMessage, and the
 * day counts in place of amounts.
 */
#include "pay/paystatement.h"

#include "legend/legend.h"
#include "pay/money.h"
#include "report/periods.h"
#include "report/reportbuilder.h"
#include "store/statements.h"

#include <QCoreApplication>
#include <QMap>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora::pay {
namespace {

QString wageCaption()
{
    return QCoreApplication::translate("PayStatement", "月工资");
}

QString uncountedCaption()
{
    return QCoreApplication::translate("PayStatement", "未计入");
}

// A stored text as it may appear in one line of output: control characters,
// line breaks included, shown as "?".
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        // Other_Control covers CR, LF, tab and the other C0 and C1 codes; U+2028 and U+2029 are
        // not in that category, so they are tested by name.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'?';
    }
    return line;
}

QString ruleText(const PayRule& rule)
{
    // The count only picks the English singular for exactly one day; the days
    // themselves may have decimals.
    const int form = rule.dayHundredths == 100 || rule.dayHundredths == -100 ? 1 : 2;
    // Only a day count of exactly +1 or -1 (100 or -100 hundredths) takes form 1; 150 hundredths,
    // for example, takes form 2.
    QString text =
        QCoreApplication::translate("PayStatement", "%1 天", nullptr, form).arg(formatDays(rule.dayHundredths, true));
    // A fixed amount of zero adds nothing to the text; only a positive one gets an explicit "+"
    // prefix.
    if (rule.fixedFen != 0)
        text += QCoreApplication::translate("PayStatement", ",每次 ") + (rule.fixedFen > 0 ? u"+"_s : QString()) +
                formatHundredths(rule.fixedFen) + QCoreApplication::translate("PayStatement", " 元");
    return text;
}

// Amounts past this many fen (ten billion 元) are no wage of a household: a
// value edited by hand, which is refused rather than paid out.
constexpr __int128 kMaxStatementFen = 1'000'000'000'000;

bool outOfRange(__int128 fen)
{
    // The bound is symmetric and inclusive: exactly ±kMaxStatementFen still passes, and one fen
    // beyond it is refused.
    return fen > kMaxStatementFen || fen < -kMaxStatementFen;
}

QString outOfRangeMessage()
{
    return QCoreApplication::translate("PayStatement",
                                       "金额超出可计算的范围(超过 100 亿元),请在“工资设置”中检查规则和工资。");
}

// A text field a spreadsheet would run as a formula gets a leading apostrophe,
// so that it shows as the text it is. Amounts are numbers and keep their sign.
QString guardedText(const QString& text)
{
    // Only the first character is checked: "=SUM(A1)" becomes "'=SUM(A1)", while an empty text or
    // "a=b" is returned unchanged.
    if (!text.isEmpty() && (text.front() == u'=' || text.front() == u'+' || text.front() == u'-' ||
                            text.front() == u'@' || text.front() == u'\t' || text.front() == u'\r'))
        return u'\'' + text;
    return text;
}

QString csvField(const QString& text)
{
    // Quoting is used only when needed. Inner quotes are doubled, so 他说"好" becomes "他说""好""", and
    // a field holding a line break is kept inside one quoted cell.
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QString csvLine(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field);
    // Each row ends in CR LF, as CSV expects.
    return quoted.join(u',') + u"\r\n"_s;
}

} // namespace

QString payLineCaption(const PayLine& line)
{
    // Wage and Status lines show their stored caption, made one-line. The other kinds show a fixed
    // translated caption, and an Uncounted line also quotes the status text it was grouped by.
    switch (line.kind) {
    case PayLine::Kind::Uncounted:
        return uncountedCaption() + QCoreApplication::translate("PayStatement", "(状态 \"") +
               oneLine(line.statusText) + u"\")"_s;
    case PayLine::Kind::RestUnused:
        return QCoreApplication::translate("PayStatement", "未休月休");
    case PayLine::Kind::RestExcess:
        return QCoreApplication::translate("PayStatement", "超出月休");
    case PayLine::Kind::Unrecorded:
        return QCoreApplication::translate("PayStatement", "未记录");
    case PayLine::Kind::Wage:
    case PayLine::Kind::Status:
        break;
    }
    return oneLine(line.caption);
}

QString ruleDescription(const PayLine& line)
{
    // A rule of zero days and zero fixed amount means the day is already paid by the monthly wage.
    // Wage and Uncounted lines have no rule and get an empty text, which leaves the HTML rule cell
    // blank.
    switch (line.kind) {
    case PayLine::Kind::Status:
    case PayLine::Kind::RestUnused:
    case PayLine::Kind::RestExcess:
        if (line.rule.dayHundredths == 0 && line.rule.fixedFen == 0)
            return QCoreApplication::translate("PayStatement", "月工资已含");
        return ruleText(line.rule);
    case PayLine::Kind::Unrecorded:
        return QCoreApplication::translate("PayStatement", "按月工资计");
    case PayLine::Kind::Wage:
    case PayLine::Kind::Uncounted:
        break;
    }
    return QString();
}

bool hasFixedAmounts(const PayStatement& statement)
{
    // Every line is checked, whatever its kind.
    return std::any_of(statement.lines.cbegin(), statement.lines.cend(),
                       [](const PayLine& line) { return line.rule.fixedFen != 0; });
}

PayStatement buildPayStatement(const QString& name, QDate month, const QList<Wage>& wages, const PayRules& rules,
                               qint64 payDays, const QStringList& statusTexts, const Captions& captions,
                               const PayExtras& extras)
{
    // The month is normalised to its first day. A payDays value outside kMinPayDays…kMaxPayDays is
    // replaced by kDefaultPayDays rather than refused.
    PayStatement statement;
    statement.name = name;
    statement.month = QDate(month.year(), month.month(), 1);
    statement.payDays = payDays >= kMinPayDays && payDays <= kMaxPayDays ? payDays : kDefaultPayDays;
    statement.unrecordedDays = extras.unrecordedDays;
    statement.refusal = extras.refusal;

    // counts is indexed by status minus one. An empty text or "0" means no status and is skipped.
    // Any other text that is not status 1–8 is counted under its exact stored text; QMap keeps the
    // resulting lines in sorted text order.
    std::array<int, kStatusCount> counts{};
    QMap<QString, int> uncounted; // by stored text, in text order
    for (const QString& text : statusTexts) {
        const int status = statusNumberOf(text);
        if (status >= 1 && status <= kStatusCount)
            ++counts[size_t(status - 1)];
        else if (!text.isEmpty() && text != u"0"_s)
            ++uncounted[text];
    }

    // Without a wage in force, hasWage stays false and amountOf returns 0 for every line.
    const std::optional<Wage> wage = wageInForce(wages, statement.month);
    statement.hasWage = wage.has_value();
    if (wage)
        statement.wage = *wage;
    // The daily pay is rounded to the fen first and every line is worked out from
    // it, so that "2 天 × 229.89" reads 459.78 on the statement and the calculator.
    if (statement.hasWage) {
        // For example, 689670 fen with payDays 3000 gives 68967000 / 3000 = 22989. Every day-based
        // amount below multiplies this rounded value, never the raw wage.
        statement.dailyPayFen = roundedQuotient(__int128(statement.wage.fen) * 100, statement.payDays);
        // The Wage line carries the whole monthly wage as its amount, so the total starts from the
        // full wage and the status lines add to it or take from it.
        statement.lines.append({PayLine::Kind::Wage, 0, wageCaption(), QString(), 0, {}, statement.wage.fen});
    }
    // Every amount is worked out in 128 bits and checked against the largest
    // sensible sum before it is kept: nothing can wrap round.
    bool overflow = false;
    // The day part is rounded once over the whole count. Example: count 2, dayHundredths 100,
    // dailyPayFen 22989 gives 2 × 100 × 22989 / 100 = 45978 fen. Any fixed amount per occurrence
    // is then added unrounded. An out-of-range result sets overflow and yields 0; the refusal step
    // then clears all amounts.
    auto amountOf = [&](qint64 count, const PayRule& rule) -> qint64 {
        if (!statement.hasWage)
            return 0;
        const __int128 days = roundedQuotient(__int128(count) * rule.dayHundredths * statement.dailyPayFen, 100);
        const __int128 amount = days + __int128(count) * rule.fixedFen;
        if (outOfRange(amount)) {
            overflow = true;
            return 0;
        }
        return qint64(amount);
    };
    // All eight statuses get a line, in status order, even when their count is zero.
    for (int status = 1; status <= kStatusCount; ++status) {
        PayLine line{
            PayLine::Kind::Status,     status, captions[size_t(status - 1)], QString(), counts[size_t(status - 1)],
            rules[size_t(status - 1)], 0};
        line.amountFen = amountOf(line.count, line.rule);
        statement.lines.append(line);
    }
    if (extras.restDays) {
        RestDayUse use;
        use.rule = *extras.restDays;
        // The clamp only keeps the index inside counts; the lines keep the stored restStatus.
        use.taken = counts[size_t(std::clamp(use.rule.restStatus, 1, kStatusCount) - 1)];
        statement.restDays = use;
        if (use.left() > 0) {
            // Unused rest days are paid by the stored unusedRestPay, placed as the rule's first
            // field with no fixed amount.
            PayLine line{PayLine::Kind::RestUnused, use.rule.restStatus, QString(), QString(), use.left(),
                         PayRule{extras.unusedRestPay, 0}, 0};
            line.amountFen = amountOf(line.count, line.rule);
            statement.lines.append(line);
        } else if (use.left() < 0) {
            // Each rest day beyond the allowance costs one day's pay: -100 hundredths. With 2
            // excess days and dailyPayFen 22989 the amount is -45978.
            PayLine line{PayLine::Kind::RestExcess, use.rule.restStatus, QString(), QString(), -use.left(),
                         PayRule{-100, 0}, 0};
            line.amountFen = amountOf(line.count, line.rule);
            statement.lines.append(line);
        }
    }
    // Unrecorded days keep a zero amount, because the monthly wage already pays them.
    if (extras.unrecordedDays > 0)
        statement.lines.append(
            {PayLine::Kind::Unrecorded, 0, QString(), QString(), extras.unrecordedDays, {}, 0});
    // Uncounted lines also keep a zero amount; they only show which stored texts were not counted.
    for (auto it = uncounted.cbegin(); it != uncounted.cend(); ++it)
        statement.lines.append({PayLine::Kind::Uncounted, 0, uncountedCaption(), it.key(), it.value(), {}, 0});
    // The sum is taken in 128 bits and checked, like each line amount.
    __int128 total = 0;
    for (const PayLine& line : std::as_const(statement.lines))
        total += line.amountFen;
    if (overflow || outOfRange(total)) {
        // A refusal passed in through extras is kept; the range message is used only when there is
        // none.
        if (statement.refusal.isEmpty())
            statement.refusal = outOfRangeMessage();
    }
    // Under any refusal, every amount and the total are zeroed so that no partial pay is shown;
    // the day counts stay.
    if (!statement.refusal.isEmpty()) {
        for (PayLine& line : statement.lines)
            line.amountFen = 0;
        total = 0;
    }
    statement.totalFen = qint64(total);
    return statement;
}

QStringList monthStatusTexts(Database& database, const QString& name, QDate month)
{
    // One text per fetched record, including empty texts and "0".
    QStringList texts;
    const QList<ReportRecord> records =
        fetchRecords(database, dayListQuery(database, name, monthDayKeys(month.year(), month.month())));
    texts.reserve(records.size());
    for (const ReportRecord& record : records)
        texts.append(record.statusText);
    return texts;
}

Captions storedCaptions(Database& database)
{
    // A fresh Legend filled from the stored legend rows, so the captions do not depend on any
    // legend open in a window.
    Legend legend;
    applyLegendRows(database, legend);
    Captions captions;
    for (int status = 1; status <= kStatusCount; ++status)
        captions[size_t(status - 1)] = legend.captionOfStatus(status);
    return captions;
}

namespace {

QString refusedRulesMessage(const QList<int>& statuses, const Captions& captions)
{
    QStringList names;
    for (int status : statuses)
        names << oneLine(captions[size_t(status - 1)]);
    return QCoreApplication::translate("PayStatement",
                                       "“%1”的工资规则超出允许的范围(每天最多 ±100 天、±1000 万元),无法计算工资。"
                                       "请在“工资设置”中改正后再看。")
        .arg(names.join(u"、"_s));
}

} // namespace

std::optional<int> restDaysLeft(Database& database, const QString& name, QDate month)
{
    // Returns nullopt when no rest-day rule is in force for the month. The result can be negative
    // when more rest days were taken than allowed. Unlike buildPayStatement, rest days are counted
    // here by comparing status numbers directly, with no clamping.
    const std::optional<RestDayRule> rule = restDayRuleInForce(readRestDayRules(database, name), month);
    if (!rule)
        return std::nullopt;
    int taken = 0;
    for (const QString& text : monthStatusTexts(database, name, month))
        taken += statusNumberOf(text) == rule->restStatus ? 1 : 0;
    return rule->allowedDays - taken;
}

PayStatement payStatementFor(Database& database, const QString& name, QDate month, const Captions& captions)
{
    // A record whose text is empty or "0" is not a recorded day. Days are collected in a set by
    // dayKey, so several records on one day count once. The unrecorded count is the month's length
    // minus that set's size.
    const QDate first(month.year(), month.month(), 1);
    const QList<ReportRecord> records =
        fetchRecords(database, dayListQuery(database, name, monthDayKeys(first.year(), first.month())));
    QStringList texts;
    QSet<QString> recordedDays;
    for (const ReportRecord& record : records) {
        texts.append(record.statusText);
        if (!record.statusText.isEmpty() && record.statusText != u"0"_s)
            recordedDays.insert(record.dayKey);
    }
    PayExtras extras;
    extras.unrecordedDays = first.daysInMonth() - int(recordedDays.size());
    int refusedRest = 0;
    extras.restDays = restDayRuleInForce(readRestDayRules(database, name, &refusedRest), first);
    extras.unusedRestPay = readUnusedRestPay(database);
    int refusedWages = 0;
    const QList<Wage> wages = readWages(database, name, &refusedWages);
    QList<int> refusedRules;
    const PayRules rules = readPayRules(database, &refusedRules);
    // Only one refusal message is kept, in this order of priority: refused pay rules, then refused
    // wages, then a refused rest-day setting.
    if (!refusedRules.isEmpty())
        extras.refusal = refusedRulesMessage(refusedRules, captions);
    else if (refusedWages > 0)
        extras.refusal = QCoreApplication::translate("PayStatement",
                                                     "%1 的月工资有超出允许范围的记录(0 到 1000 万元或月份不对),"
                                                     "无法计算工资。请在“工资设置”中改正后再看。")
                             .arg(oneLine(name));
    else if (refusedRest > 0)
        extras.refusal = QCoreApplication::translate("PayStatement",
                                                     "%1 的月休设置超出允许的范围(每月 0 到 31 天,状态 1 到 8),"
                                                     "无法计算工资。请在“工资设置”中改正后再看。")
                             .arg(oneLine(name));
    return buildPayStatement(name, first, wages, rules, readPayDays(database), texts, captions,
                             extras);
}

QString statementMonthText(QDate month)
{
    // The month is padded to two digits, so month 3 shows as "03".
    return QCoreApplication::translate("PayStatement", "%1年%2月")
        .arg(month.year())
        .arg(month.month(), 2, 10, QChar(u'0'));
}

QString noWageMessage(const PayStatement& statement)
{
    // A refusal message takes the place of the no-wage message.
    if (!statement.refusal.isEmpty())
        return statement.refusal;
    return QCoreApplication::translate(
               "PayStatement",
               "%1 在 %2 没有设置工资,无法计算本月工资。请在“工资设置”中设置从该月或更早月份起的月工资。")
        .arg(oneLine(statement.name), statementMonthText(statement.month));
}

namespace {

// "月休 4 天(休假),已休 2 天,剩余 2 天"
QString restDaysText(const PayStatement& statement, const QString& restCaption)
{
    // The caller must have checked statement.restDays. The remaining count is shown as at least
    // zero; any excess appears as its own RestExcess line.
    const RestDayUse& rest = *statement.restDays;
    return QCoreApplication::translate("PayStatement", "月休 %1 天(%2),已休 %3 天,剩余 %4 天")
        .arg(QString::number(rest.rule.allowedDays), oneLine(restCaption), QString::number(rest.taken),
             QString::number(std::max(0, rest.left())));
}

QString restCaptionOf(const PayStatement& statement)
{
    // Gives the caption of the Status line for the rest status, or an empty text when restStatus
    // matches none of the statuses 1–8.
    for (const PayLine& line : statement.lines) {
        if (line.kind == PayLine::Kind::Status && statement.restDays && line.status == statement.restDays->rule.restStatus)
            return line.caption;
    }
    return QString();
}

} // namespace

QString statementText(const PayStatement& statement)
{
    QString text;
    text += QCoreApplication::translate("PayStatement", "工资单 %1 %2\n")
                .arg(oneLine(statement.name), statementMonthText(statement.month));
    // Without amounts, only the message and each non-Wage line's caption and day count are
    // written.
    if (!statement.hasAmounts()) {
        text += noWageMessage(statement) + u'\n';
        for (const PayLine& line : statement.lines) {
            if (line.kind != PayLine::Kind::Wage)
                text += QCoreApplication::translate("PayStatement", "%1 %n 天\n", nullptr, line.count)
                            .arg(payLineCaption(line));
        }
        return text;
    }
    // The wage, the pay days and the daily pay are written first, so that each line can be checked
    // against the daily pay.
    text += QCoreApplication::translate("PayStatement", "工资标准 %1 元/月(%2 起)\n")
                .arg(formatHundredths(statement.wage.fen), monthText(statement.wage.fromMonth));
    text += QCoreApplication::translate("PayStatement", "计薪天数 %1 天\n").arg(formatDays(statement.payDays));
    text += QCoreApplication::translate("PayStatement", "日工资 %1 元(各项按此日工资计算)\n")
                .arg(formatHundredths(statement.dailyPayFen));
    if (statement.restDays)
        text += restDaysText(statement, restCaptionOf(statement)) + u'\n';
    for (const PayLine& line : statement.lines) {
        switch (line.kind) {
        case PayLine::Kind::Wage:
            text += QCoreApplication::translate("PayStatement", "%1 %2 元\n")
                        .arg(line.caption, formatHundredths(line.amountFen));
            break;
        case PayLine::Kind::Status:
        case PayLine::Kind::RestUnused:
        case PayLine::Kind::RestExcess:
            if (line.rule.dayHundredths == 0 && line.rule.fixedFen == 0) {
                text += QCoreApplication::translate("PayStatement", "%1 %n 天,月工资已含\n", nullptr, line.count)
                            .arg(payLineCaption(line));
                break;
            }
            // One multi-argument arg(): a caption holding "%2" stays as it is.
            text += QCoreApplication::translate("PayStatement", "%1 %n 天 × (%2) %3 元\n", nullptr, line.count)
                        .arg(payLineCaption(line), ruleText(line.rule), formatHundredths(line.amountFen));
            break;
        case PayLine::Kind::Unrecorded:
            text += QCoreApplication::translate("PayStatement", "%1 %n 天,按月工资计\n", nullptr, line.count)
                        .arg(payLineCaption(line));
            break;
        case PayLine::Kind::Uncounted:
            text += QCoreApplication::translate("PayStatement", "%1 %n 天 %2 元\n", nullptr, line.count)
                        .arg(payLineCaption(line), formatHundredths(line.amountFen));
            break;
        }
    }
    // totalFen is the sum of the line amounts worked out in buildPayStatement.
    text += QCoreApplication::translate("PayStatement", "合计 %1 元\n").arg(formatHundredths(statement.totalFen));
    return text;
}

QString statementCsv(const PayStatement& statement)
{
    // "每次金额(元)" only when a rule has a fixed amount: otherwise a column of 0.00.
    const bool fixedColumn = hasFixedAmounts(statement);
    // Index 6 is the "每次金额" column; it is removed from every row, the header included, so that all
    // rows keep the same width.
    auto row = [fixedColumn](QStringList fields) {
        if (!fixedColumn)
            fields.removeAt(6);
        return csvLine(fields);
    };
    QString csv = row(
        {QCoreApplication::translate("PayStatement", "姓名"), QCoreApplication::translate("PayStatement", "月份"),
         QCoreApplication::translate("PayStatement", "项目"), QCoreApplication::translate("PayStatement", "状态"),
         QCoreApplication::translate("PayStatement", "天数"),
         QCoreApplication::translate("PayStatement", "每天折算(天)"),
         QCoreApplication::translate("PayStatement", "每次金额(元)"),
         QCoreApplication::translate("PayStatement", "金额(元)")});
    // The name is guarded once and reused in every row; the month text is a number format and
    // needs no guard.
    const QString name = guardedText(statement.name);
    const QString month = monthText(statement.month);
    // When hasAmounts() is false, every amount cell is left empty rather than showing 0.00.
    auto amount = [&statement](qint64 fen) { return statement.hasAmounts() ? formatHundredths(fen) : QString(); };
    for (const PayLine& line : statement.lines) {
        switch (line.kind) {
        case PayLine::Kind::Wage:
            csv += row({name, month, guardedText(line.caption), QString(), QString(), QString(), QString(),
                        amount(line.amountFen)});
            break;
        case PayLine::Kind::Status:
            // The stored caption is guarded. The status number, count and rule values are written
            // as numbers and are not guarded.
            csv += row({name, month, guardedText(line.caption), QString::number(line.status),
                        QString::number(line.count), formatDays(line.rule.dayHundredths),
                        formatHundredths(line.rule.fixedFen), amount(line.amountFen)});
            break;
        case PayLine::Kind::RestUnused:
        case PayLine::Kind::RestExcess:
            // Rest lines have no fixed amount, so their "每次金额" cell stays empty.
            csv += row({name, month, payLineCaption(line), QString::number(line.status), QString::number(line.count),
                        formatDays(line.rule.dayHundredths), QString(), amount(line.amountFen)});
            break;
        case PayLine::Kind::Unrecorded:
            csv += row({name, month, payLineCaption(line), QString(), QString::number(line.count), QString(),
                        QString(), amount(line.amountFen)});
            break;
        case PayLine::Kind::Uncounted:
            // The stored status text is guarded but kept whole; csvField quotes it if it holds a
            // comma, a quote or a line break.
            csv += row({name, month, uncountedCaption(), guardedText(line.statusText), QString::number(line.count),
                        QString(), QString(), amount(line.amountFen)});
            break;
        }
    }
    // The total row names whether a wage was set, and its amount cell follows the same rule as the
    // other rows.
    csv += row({name, month,
                statement.hasAmounts() ? QCoreApplication::translate("PayStatement", "合计")
                                       : QCoreApplication::translate("PayStatement", "合计(未设置工资)"),
                QString(), QString(), QString(), QString(), amount(statement.totalFen)});
    return csv;
}

QString statementHtml(const PayStatement& statement)
{
    // Text from the store is escaped with toHtmlEscaped. The translated strings carry the markup
    // themselves and are inserted as they are.
    QString html = QCoreApplication::translate(
        "PayStatement", "<html><head><meta charset=\"utf-8\"><title>工资单</title></head><body>");
    html += QCoreApplication::translate("PayStatement", "<h2>工资单</h2><p>姓名:<b>%1</b> 月份:<b>%2</b></p>")
                .arg(statement.name.toHtmlEscaped(), statementMonthText(statement.month));
    if (!statement.hasAmounts())
        html += u"<p><font color=\"#C00000\">%1</font></p>"_s.arg(noWageMessage(statement).toHtmlEscaped());
    else
        html += QCoreApplication::translate("PayStatement",
                                            "<p>工资标准 %1 元/月(%2 起) 计薪天数 %3 天 日工资 <b>%4</b> 元"
                                            "(各项按此日工资计算)</p>")
                    .arg(formatHundredths(statement.wage.fen), monthText(statement.wage.fromMonth),
                         formatDays(statement.payDays), formatHundredths(statement.dailyPayFen));
    if (statement.restDays)
        html += u"<p>%1</p>"_s.arg(restDaysText(statement, restCaptionOf(statement)).toHtmlEscaped());
    html += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"_s;
    html += QCoreApplication::translate("PayStatement",
                                        "<tr><th>项目</th><th>天数</th><th>规则</th><th>金额(元)</th></tr>");
    for (const PayLine& line : statement.lines) {
        // The Wage line has no day count, so its count cell is left empty.
        const QString count = line.kind == PayLine::Kind::Wage ? QString() : QString::number(line.count);
        const QString amount = statement.hasAmounts() ? formatHundredths(line.amountFen) : QString();
        html += u"<tr><td>%1</td><td align=\"right\">%2</td><td>%3</td><td align=\"right\">%4</td></tr>"_s.arg(
            payLineCaption(line).toHtmlEscaped(), count, ruleDescription(line).toHtmlEscaped(), amount);
    }
    // The total row is written only when the statement has amounts.
    if (statement.hasAmounts())
        html += QCoreApplication::translate(
                    "PayStatement", "<tr><td><b>合计</b></td><td></td><td></td><td align=\"right\"><b>%1</b></td></tr>")
                    .arg(formatHundredths(statement.totalFen));
    html += u"</table></body></html>"_s;
    return html;
}

} // namespace velmora::pay
