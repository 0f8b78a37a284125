#include "pay/paystatement.h"

#include "legend/legend.h"
#include "pay/money.h"
#include "report/periods.h"
#include "report/reportbuilder.h"
#include "store/statements.h"

#include <QCoreApplication>
#include <QMap>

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
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'?';
    }
    return line;
}

QString ruleText(const PayRule& rule)
{
    QString text = formatDays(rule.dayHundredths, true) + QCoreApplication::translate("PayStatement", " 天");
    if (rule.fixedFen != 0)
        text += QCoreApplication::translate("PayStatement", ",每次 ") + (rule.fixedFen > 0 ? u"+"_s : QString()) +
                formatHundredths(rule.fixedFen) + QCoreApplication::translate("PayStatement", " 元");
    return text;
}

// A text field a spreadsheet would run as a formula gets a leading apostrophe,
// so that it shows as the text it is. Amounts are numbers and keep their sign.
QString guardedText(const QString& text)
{
    if (!text.isEmpty() && (text.front() == u'=' || text.front() == u'+' || text.front() == u'-' ||
                            text.front() == u'@' || text.front() == u'\t' || text.front() == u'\r'))
        return u'\'' + text;
    return text;
}

QString csvField(const QString& text)
{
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
    return quoted.join(u',') + u"\r\n"_s;
}

QString lineCaption(const PayLine& line)
{
    if (line.kind == PayLine::Kind::Uncounted)
        return uncountedCaption() + QCoreApplication::translate("PayStatement", "(状态 \"") + oneLine(line.statusText) +
               u"\")"_s;
    return oneLine(line.caption);
}

} // namespace

PayStatement buildPayStatement(const QString& name, QDate month, const QList<Wage>& wages, const PayRules& rules,
                               qint64 payDays, const QStringList& statusTexts, const Captions& captions)
{
    PayStatement statement;
    statement.name = name;
    statement.month = QDate(month.year(), month.month(), 1);
    statement.payDays = payDays >= kMinPayDays && payDays <= kMaxPayDays ? payDays : kDefaultPayDays;

    std::array<int, kStatusCount> counts{};
    QMap<QString, int> uncounted; // by stored text, in text order
    for (const QString& text : statusTexts) {
        const int status = statusNumberOf(text);
        if (status >= 1 && status <= kStatusCount)
            ++counts[size_t(status - 1)];
        else if (!text.isEmpty() && text != u"0"_s)
            ++uncounted[text];
    }

    const std::optional<Wage> wage = wageInForce(wages, statement.month);
    statement.hasWage = wage.has_value();
    if (wage)
        statement.wage = *wage;
    // Daily pay = wage ÷ pay days, kept exact: wage × 100 / payDays fen.
    const __int128 wageFen = statement.wage.fen;
    if (statement.hasWage) {
        statement.dailyPayFen = roundedQuotient(wageFen * 100, statement.payDays);
        statement.lines.append({PayLine::Kind::Wage, 0, wageCaption(), QString(), 0, {}, statement.wage.fen});
    }
    for (int status = 1; status <= kStatusCount; ++status) {
        PayLine line{
            PayLine::Kind::Status,     status, captions[size_t(status - 1)], QString(), counts[size_t(status - 1)],
            rules[size_t(status - 1)], 0};
        if (statement.hasWage) {
            // count × days × wage / payDays (days and payDays both in hundredths),
            // plus count × the fixed amount, rounded once.
            const __int128 numerator = __int128(line.count) * line.rule.dayHundredths * wageFen +
                                       __int128(line.count) * line.rule.fixedFen * statement.payDays;
            line.amountFen = roundedQuotient(numerator, statement.payDays);
        }
        statement.lines.append(line);
    }
    for (auto it = uncounted.cbegin(); it != uncounted.cend(); ++it)
        statement.lines.append({PayLine::Kind::Uncounted, 0, uncountedCaption(), it.key(), it.value(), {}, 0});
    for (const PayLine& line : std::as_const(statement.lines))
        statement.totalFen += line.amountFen;
    return statement;
}

QStringList monthStatusTexts(Database& database, const QString& name, QDate month)
{
    QStringList texts;
    const QList<ReportRecord> records =
        fetchRecords(database, dayListQuery(name, monthDayKeys(month.year(), month.month())));
    texts.reserve(records.size());
    for (const ReportRecord& record : records)
        texts.append(record.statusText);
    return texts;
}

Captions storedCaptions(Database& database)
{
    Legend legend;
    applyLegendRows(database, legend);
    Captions captions;
    for (int status = 1; status <= kStatusCount; ++status)
        captions[size_t(status - 1)] = legend.captionOfStatus(status);
    return captions;
}

PayStatement payStatementFor(Database& database, const QString& name, QDate month, const Captions& captions)
{
    return buildPayStatement(name, month, readWages(database, name), readPayRules(database), readPayDays(database),
                             monthStatusTexts(database, name, month), captions);
}

QString statementMonthText(QDate month)
{
    return QCoreApplication::translate("PayStatement", "%1年%2月")
        .arg(month.year())
        .arg(month.month(), 2, 10, QChar(u'0'));
}

QString noWageMessage(const PayStatement& statement)
{
    return QCoreApplication::translate(
               "PayStatement",
               "%1 在 %2 没有设置工资,无法计算本月工资。请在“工资设置”中设置从该月或更早月份起的月工资。")
        .arg(oneLine(statement.name), statementMonthText(statement.month));
}

QString statementText(const PayStatement& statement)
{
    QString text;
    text += QCoreApplication::translate("PayStatement", "工资单 %1 %2\n")
                .arg(oneLine(statement.name), statementMonthText(statement.month));
    if (!statement.hasWage) {
        text += noWageMessage(statement) + u'\n';
        for (const PayLine& line : statement.lines)
            text += QCoreApplication::translate("PayStatement", "%1 %2 天\n")
                        .arg(lineCaption(line), QString::number(line.count));
        return text;
    }
    text += QCoreApplication::translate("PayStatement", "工资标准 %1 元/月(%2 起)\n")
                .arg(formatHundredths(statement.wage.fen), monthText(statement.wage.fromMonth));
    text += QCoreApplication::translate("PayStatement", "计薪天数 %1 天\n").arg(formatDays(statement.payDays));
    text += QCoreApplication::translate("PayStatement", "日工资 %1 元\n").arg(formatHundredths(statement.dailyPayFen));
    for (const PayLine& line : statement.lines) {
        switch (line.kind) {
        case PayLine::Kind::Wage:
            text += QCoreApplication::translate("PayStatement", "%1 %2 元\n")
                        .arg(line.caption, formatHundredths(line.amountFen));
            break;
        case PayLine::Kind::Status:
            // One multi-argument arg(): a caption holding "%2" stays as it is.
            text += QCoreApplication::translate("PayStatement", "%1 %2 天 × (%3) %4 元\n")
                        .arg(lineCaption(line), QString::number(line.count), ruleText(line.rule),
                             formatHundredths(line.amountFen));
            break;
        case PayLine::Kind::Uncounted:
            text += QCoreApplication::translate("PayStatement", "%1 %2 天 %3 元\n")
                        .arg(lineCaption(line), QString::number(line.count), formatHundredths(line.amountFen));
            break;
        }
    }
    text += QCoreApplication::translate("PayStatement", "合计 %1 元\n").arg(formatHundredths(statement.totalFen));
    return text;
}

QString statementCsv(const PayStatement& statement)
{
    QString csv = csvLine(
        {QCoreApplication::translate("PayStatement", "姓名"), QCoreApplication::translate("PayStatement", "月份"),
         QCoreApplication::translate("PayStatement", "项目"), QCoreApplication::translate("PayStatement", "状态"),
         QCoreApplication::translate("PayStatement", "天数"),
         QCoreApplication::translate("PayStatement", "每天折算(天)"),
         QCoreApplication::translate("PayStatement", "每次金额(元)"),
         QCoreApplication::translate("PayStatement", "金额(元)")});
    const QString name = guardedText(statement.name);
    const QString month = monthText(statement.month);
    auto amount = [&statement](qint64 fen) { return statement.hasWage ? formatHundredths(fen) : QString(); };
    for (const PayLine& line : statement.lines) {
        switch (line.kind) {
        case PayLine::Kind::Wage:
            csv += csvLine({name, month, guardedText(line.caption), QString(), QString(), QString(), QString(),
                            amount(line.amountFen)});
            break;
        case PayLine::Kind::Status:
            csv += csvLine({name, month, guardedText(line.caption), QString::number(line.status),
                            QString::number(line.count), formatDays(line.rule.dayHundredths),
                            formatHundredths(line.rule.fixedFen), amount(line.amountFen)});
            break;
        case PayLine::Kind::Uncounted:
            csv += csvLine({name, month, uncountedCaption(), guardedText(line.statusText), QString::number(line.count),
                            QString(), QString(), amount(line.amountFen)});
            break;
        }
    }
    csv += csvLine({name, month,
                    statement.hasWage ? QCoreApplication::translate("PayStatement", "合计")
                                      : QCoreApplication::translate("PayStatement", "合计(未设置工资)"),
                    QString(), QString(), QString(), QString(), amount(statement.totalFen)});
    return csv;
}

QString statementHtml(const PayStatement& statement)
{
    QString html = QCoreApplication::translate(
        "PayStatement", "<html><head><meta charset=\"utf-8\"><title>工资单</title></head><body>");
    html += QCoreApplication::translate("PayStatement", "<h2>工资单</h2><p>姓名:<b>%1</b> 月份:<b>%2</b></p>")
                .arg(statement.name.toHtmlEscaped(), statementMonthText(statement.month));
    if (!statement.hasWage)
        html += u"<p><font color=\"#C00000\">%1</font></p>"_s.arg(noWageMessage(statement).toHtmlEscaped());
    else
        html += QCoreApplication::translate("PayStatement",
                                            "<p>工资标准 %1 元/月(%2 起) 计薪天数 %3 天 日工资 <b>%4</b> 元</p>")
                    .arg(formatHundredths(statement.wage.fen), monthText(statement.wage.fromMonth),
                         formatDays(statement.payDays), formatHundredths(statement.dailyPayFen));
    html += u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"_s;
    html += QCoreApplication::translate("PayStatement",
                                        "<tr><th>项目</th><th>天数</th><th>规则</th><th>金额(元)</th></tr>");
    for (const PayLine& line : statement.lines) {
        const QString count = line.kind == PayLine::Kind::Wage ? QString() : QString::number(line.count);
        const QString rule = line.kind == PayLine::Kind::Status ? ruleText(line.rule) : QString();
        const QString amount = statement.hasWage ? formatHundredths(line.amountFen) : QString();
        html += u"<tr><td>%1</td><td align=\"right\">%2</td><td>%3</td><td align=\"right\">%4</td></tr>"_s.arg(
            lineCaption(line).toHtmlEscaped(), count, rule.toHtmlEscaped(), amount);
    }
    if (statement.hasWage)
        html += QCoreApplication::translate(
                    "PayStatement", "<tr><td><b>合计</b></td><td></td><td></td><td align=\"right\"><b>%1</b></td></tr>")
                    .arg(formatHundredths(statement.totalFen));
    html += u"</table></body></html>"_s;
    return html;
}

} // namespace velmora::pay
