/*
 * Builds the fixed-size window for wages and pay rules and keeps it in step with the database and
 * the legend. The left box lists the chosen person's wages by starting month, each joined with the
 * rest-day rule of that same month, and saves or removes a wage together with its rule in one
 * write transaction. The right box holds each status's day effect and fixed amount, the monthly
 * pay days and the pay for each unused rest day; all are read with parseHundredths and stored in
 * one transaction. After each successful write the view is read back from the database and
 * payChanged is emitted, and a legend change relabels the captions and the rest-status list.
 */
#include "pay/paysettingswindow.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "legend/legend.h"
#include "pay/money.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/restdaystore.h"
#include "widgets/formcontrols.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace velmora {

PaySettingsWindow::PaySettingsWindow(AppContext& context, const Legend& legend, const QString& person, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context), m_legend(legend)
{
    setObjectName(u"PaySettingsWindow"_s);
    // Deleted on close; openPaySettings looks only at visible windows, so a closed window is never
    // brought back.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("工资设置"));
    setFixedSize(640, 480);
    // The tables are prepared before buildForm and selectPerson read names, wages and rules from
    // the database.
    pay::ensurePayTables(m_context.database);
    createRestDayTables(m_context.database);
    buildForm();
    // This must run after buildForm, because it needs m_person and m_wages; it shows the wages
    // even when the name is not in the list.
    selectPerson(person);
    showRules();
    connect(&m_legend, &Legend::changed, this, &PaySettingsWindow::showCaptions);
}

void PaySettingsWindow::buildForm()
{
    auto* wageBox = placeOnForm(new QGroupBox(tr("月工资"), this), u"工资框"_s, QRect(12, 8, 300, 460));
    formLabel(wageBox, u"工资人员标签"_s, tr("姓名"), QRect(12, 26, 40, 22));
    m_person = placeOnForm(new QComboBox(wageBox), u"工资人员"_s, QRect(56, 26, 230, 22));
    // The names are added before the signal is connected, so adding them does not call showWages
    // while m_wages does not exist yet.
    m_person->addItems(namesOf(readNameList(m_context.database)));
    connect(m_person, &QComboBox::currentIndexChanged, this, &PaySettingsWindow::showWages);

    m_wages = placeOnForm(new QTableWidget(0, 3, wageBox), u"工资列表"_s, QRect(12, 56, 274, 220));
    m_wages->setHorizontalHeaderLabels({tr("起始月份"), tr("月工资(元)"), tr("月休")});
    m_wages->horizontalHeader()->setStretchLastSection(true);
    m_wages->verticalHeader()->hide();
    m_wages->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_wages->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wages->setEditTriggers(QAbstractItemView::NoEditTriggers);

    formLabel(wageBox, u"工资月份标签"_s, tr("从(YYYY-MM)"), QRect(12, 288, 100, 22));
    m_wageMonth = placeOnForm(new QLineEdit(wageBox), u"工资月份"_s, QRect(116, 288, 170, 22));
    m_wageMonth->setText(pay::monthText(m_context.clock.today()));
    formLabel(wageBox, u"工资金额标签"_s, tr("月工资(元)"), QRect(12, 318, 100, 22));
    m_wageAmount = placeOnForm(new QLineEdit(wageBox), u"工资金额"_s, QRect(116, 318, 170, 22));
    m_wageAmount->setPlaceholderText(tr("例如 5000 或 4850.50"));
    formLabel(wageBox, u"月休天数标签"_s, tr("每月月休(天)"), QRect(12, 348, 100, 22));
    m_restDays = placeOnForm(new QLineEdit(wageBox), u"月休天数"_s, QRect(116, 348, 170, 22));
    m_restDays->setPlaceholderText(tr("例如 4;空着表示不计月休"));
    formLabel(wageBox, u"月休状态标签"_s, tr("算作月休的状态"), QRect(12, 378, 100, 22));
    m_restStatus = placeOnForm(new QComboBox(wageBox), u"月休状态"_s, QRect(116, 378, 170, 22));
    QPushButton* save = formButton(wageBox, u"保存工资"_s, tr("保存工资"), QRect(12, 416, 130, 27));
    QPushButton* remove = formButton(wageBox, u"删除工资"_s, tr("删除选中的工资"), QRect(156, 416, 130, 27));
    connect(save, &QPushButton::clicked, this, &PaySettingsWindow::saveWage);
    connect(remove, &QPushButton::clicked, this, &PaySettingsWindow::removeSelectedWage);

    auto* ruleBox = placeOnForm(new QGroupBox(tr("考勤规则(每出现一天)"), this), u"规则框"_s, QRect(324, 8, 304, 460));
    formLabel(ruleBox, u"规则天数标题"_s, tr("日工资的天数"), QRect(110, 22, 90, 20));
    formLabel(ruleBox, u"规则金额标题"_s, tr("另加金额(元)"), QRect(204, 22, 90, 20));
    // One row per status from 1 to kStatusCount, each placed 30 pixels below the last and stored
    // at index status - 1.
    for (int status = 1; status <= pay::kStatusCount; ++status) {
        const int top = 44 + (status - 1) * 30;
        const QString number = QString::number(status);
        m_captions[size_t(status - 1)] = formLabel(ruleBox, u"规则名称"_s + number, QString(), QRect(12, top, 94, 22));
        m_days[size_t(status - 1)] =
            placeOnForm(new QLineEdit(ruleBox), u"规则天数"_s + number, QRect(110, top, 86, 22));
        m_fixed[size_t(status - 1)] =
            placeOnForm(new QLineEdit(ruleBox), u"规则金额"_s + number, QRect(204, top, 86, 22));
    }
    formLabel(ruleBox, u"计薪天数标签"_s, tr("每月计薪天数"), QRect(12, 292, 94, 22));
    m_payDays = placeOnForm(new QLineEdit(ruleBox), u"计薪天数"_s, QRect(110, 292, 86, 22));
    formLabel(ruleBox, u"未休月休标签"_s, tr("未休月休每天"), QRect(12, 322, 94, 22));
    m_unusedRestPay = placeOnForm(new QLineEdit(ruleBox), u"未休月休计酬"_s, QRect(110, 322, 86, 22));
    formLabel(ruleBox, u"未休月休单位"_s, tr("天日工资"), QRect(204, 322, 90, 22));
    formLabel(ruleBox, u"规则说明"_s, tr("日工资 = 月工资 ÷ 计薪天数,四舍五入到分"), QRect(12, 352, 280, 22));
    QPushButton* saveRulesButton = formButton(ruleBox, u"保存规则"_s, tr("保存规则"), QRect(12, 416, 130, 27));
    connect(saveRulesButton, &QPushButton::clicked, this, &PaySettingsWindow::saveRules);
    // showCaptions also fills the rest-status list; on this first call the list is empty, so
    // kDefaultRestStatus becomes the choice.
    showCaptions();
}

void PaySettingsWindow::selectPerson(const QString& name)
{
    // When the name is not found, the current index stays as it is: the first name after filling,
    // or none when the list is empty.
    const int index = m_person->findText(name, Qt::MatchExactly);
    if (index >= 0)
        m_person->setCurrentIndex(index);
    showWages();
}

QString PaySettingsWindow::person() const
{
    return m_person->currentText();
}

void PaySettingsWindow::showWages()
{
    const QList<pay::Wage> wages = pay::readWages(m_context.database, person());
    const QList<RestDayRule> rests = readRestDayRules(m_context.database, person());
    m_wages->setRowCount(int(wages.size()));
    for (int row = 0; row < wages.size(); ++row) {
        m_wages->setItem(row, 0, new QTableWidgetItem(pay::monthText(wages[row].fromMonth)));
        auto* amount = new QTableWidgetItem(pay::formatHundredths(wages[row].fen));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_wages->setItem(row, 1, amount);
        QString rest;
        // A wage and a rest rule are matched only by an equal starting month; when several rules
        // match, the last one's text is shown.
        for (const RestDayRule& rule : rests) {
            if (rule.fromMonth == wages[row].fromMonth)
                rest = tr("%1 天(%2)").arg(QString::number(rule.allowedDays), m_legend.captionOfStatus(rule.restStatus));
        }
        m_wages->setItem(row, 2, new QTableWidgetItem(rest));
    }
    m_wages->resizeColumnToContents(0);
}

void PaySettingsWindow::showRules()
{
    const pay::PayRules rules = pay::readPayRules(m_context.database);
    // Entry i of the rules fills the fields at the same index, that is, status i + 1.
    for (size_t i = 0; i < rules.size(); ++i) {
        m_days[i]->setText(pay::formatDays(rules[i].dayHundredths));
        m_fixed[i]->setText(pay::formatHundredths(rules[i].fixedFen));
    }
    m_payDays->setText(pay::formatDays(pay::readPayDays(m_context.database)));
    m_unusedRestPay->setText(pay::formatDays(readUnusedRestPay(m_context.database)));
}

void PaySettingsWindow::showCaptions()
{
    for (int status = 1; status <= pay::kStatusCount; ++status)
        m_captions[size_t(status - 1)]->setText(m_legend.captionOfStatus(status));
    // The chosen status survives the rebuild: index 2 means status 3, and an empty list falls back
    // to kDefaultRestStatus.
    const int restStatus = m_restStatus->currentIndex() >= 0 ? m_restStatus->currentIndex() + 1 : kDefaultRestStatus;
    m_restStatus->clear();
    for (int status = 1; status <= pay::kStatusCount; ++status)
        m_restStatus->addItem(u"%1 %2"_s.arg(status).arg(m_legend.captionOfStatus(status)));
    m_restStatus->setCurrentIndex(restStatus - 1);
}

void PaySettingsWindow::tell(const QString& message)
{
    m_context.dialogs.inform(message, tr("提示"));
}

bool PaySettingsWindow::saveWage()
{
    if (person().isEmpty()) {
        tell(tr("请先在名单中添加人员"));
        return false;
    }
    const std::optional<QDate> month = pay::parseMonth(m_wageMonth->text().trimmed());
    if (!month) {
        tell(tr("起始月份应写成 YYYY-MM,例如 2026-05"));
        m_wageMonth->setFocus();
        return false;
    }
    const std::optional<qint64> fen = pay::parseHundredths(m_wageAmount->text().trimmed(), false, pay::kMaxMoneyFen);
    if (!fen) {
        tell(tr("月工资应为不带符号的元数,最多两位小数,不超过 10000000,例如 5000 或 4850.50"));
        m_wageAmount->setFocus();
        return false;
    }
    const QString restText = m_restDays->text().trimmed();
    bool restRead = true;
    // An empty field means no rest days are counted; it is read as 0 only to pass the range check.
    // toInt fails on "4.5" or "abc", which sets restRead to false.
    const int restDays = restText.isEmpty() ? 0 : restText.toInt(&restRead);
    if (!restRead || restDays < 0 || restDays > kMaxRestDays) {
        tell(tr("每月月休应为 0 到 31 的整数,例如 4;不计月休时空着"));
        m_restDays->setFocus();
        return false;
    }
    // The wage and its rest days are stored together: a month's row is one contract.
    const RestDayRule rest{*month, restDays, m_restStatus->currentIndex() + 1};
    // An empty rest field removes any rule stored for that month instead of writing one, and a
    // failure of either step makes the result false.
    const bool stored = m_context.database.writeTransaction([&] {
        return pay::writeWage(m_context.database, person(), {*month, *fen}) &&
               (restText.isEmpty() ? removeRestDayRule(m_context.database, person(), *month)
                                   : writeRestDayRule(m_context.database, person(), rest));
    });
    if (!stored) {
        tell(tr("工资无法写入数据库"));
        return false;
    }
    showWages();
    emit payChanged();
    return true;
}

bool PaySettingsWindow::removeSelectedWage()
{
    const int row = m_wages->currentRow();
    // With no row selected, or a row without a month item, nothing happens and the result is
    // false.
    if (row < 0 || !m_wages->item(row, 0))
        return false;
    // The month is parsed back from the text that showWages wrote with monthText.
    const std::optional<QDate> month = pay::parseMonth(m_wages->item(row, 0)->text());
    if (!month ||
        !m_context.dialogs.ask(tr("删除 %1 从 %2 起的工资?").arg(person(), m_wages->item(row, 0)->text()), tr("询问")))
        return false;
    const bool removed = m_context.database.writeTransaction([&] {
        // The rest rule of the same month is removed along with the wage, just as saveWage stores
        // the two together.
        return pay::removeWage(m_context.database, person(), *month) &&
               removeRestDayRule(m_context.database, person(), *month);
    });
    if (!removed) {
        tell(tr("工资无法从数据库删除"));
        return false;
    }
    showWages();
    emit payChanged();
    return true;
}

bool PaySettingsWindow::saveRules()
{
    pay::PayRules rules{};
    // Every status is read before anything is written, so one bad field stores no rule at all;
    // focus goes to the amount field only when the day field was valid.
    for (int status = 1; status <= pay::kStatusCount; ++status) {
        const size_t i = size_t(status - 1);
        const std::optional<qint64> days =
            pay::parseHundredths(m_days[i]->text().trimmed(), true, pay::kMaxEffectHundredths);
        const std::optional<qint64> fixed = pay::parseHundredths(m_fixed[i]->text().trimmed(), true, pay::kMaxMoneyFen);
        if (!days || !fixed) {
            tell(tr("“%1”的规则不对:天数和金额应为数字,可带正负号,最多两位小数(例如 -1、1.5、-20)")
                     .arg(m_legend.captionOfStatus(status)));
            (days ? m_fixed[i] : m_days[i])->setFocus();
            return false;
        }
        rules[i] = {*days, *fixed};
    }
    // Unsigned, from kMinPayDays up to kMaxPayDays hundredths: "21.75" is read as 2175. The
    // monthly wage is divided by this value, as the label says.
    const std::optional<qint64> payDays = pay::parseHundredths(m_payDays->text().trimmed(), false, pay::kMaxPayDays);
    if (!payDays || *payDays < pay::kMinPayDays) {
        tell(tr("每月计薪天数应在 1 到 31 之间,最多两位小数,例如 21.75 或 26"));
        m_payDays->setFocus();
        return false;
    }
    const std::optional<qint64> unusedRestPay =
        pay::parseHundredths(m_unusedRestPay->text().trimmed(), false, kMaxUnusedRestPay);
    if (!unusedRestPay) {
        tell(tr("未休月休每天的计酬应为 0 到 10 天日工资,最多两位小数,例如 1 或 1.5"));
        m_unusedRestPay->setFocus();
        return false;
    }
    // All three are stored in one transaction. showRules then reads them back, so each field shows
    // the stored value in its own format: "1.50" comes back as "1.5", and an amount of "20" comes
    // back as "20.00".
    const bool stored = m_context.database.writeTransaction([&] {
        return pay::writePayRules(m_context.database, rules) && pay::writePayDays(m_context.database, *payDays) &&
               writeUnusedRestPay(m_context.database, *unusedRestPay);
    });
    if (!stored) {
        tell(tr("规则无法写入数据库"));
        return false;
    }
    showRules();
    emit payChanged();
    return true;
}

} // namespace velmora
