#pragma once

#include "pay/paystore.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

struct AppContext;
class Legend;

// "工资设置": the monthly wages of each person with the month they apply from,
// the pay rule of each of the eight statuses (captions from the live legend) and
// the number of paid days in a month. Non-modal; closing it destroys it. Every
// change is stored when its button is pressed; a value that does not read is
// told to the user and nothing is stored.
class PaySettingsWindow : public QWidget {
    Q_OBJECT
public:
    PaySettingsWindow(AppContext& context, const Legend& legend, const QString& person, QWidget* parent = nullptr);

    void selectPerson(const QString& name);
    QString person() const;

    // The buttons' actions. Each returns whether something was stored.
    bool saveWage();           // "保存工资": the month, amount and rest days typed, for the chosen person
    bool removeSelectedWage(); // "删除工资": the wage selected in the list
    bool saveRules();          // "保存规则": the eight rules, the pay days and the unused rest days' pay

signals:
    void payChanged(); // a wage, a rule or the pay days were stored

private:
    void buildForm();
    void showWages();
    void showRules();
    void showCaptions();
    void tell(const QString& message);

    AppContext& m_context;
    const Legend& m_legend;

    QComboBox* m_person = nullptr;                       // 工资人员
    QTableWidget* m_wages = nullptr;                     // 工资列表
    QLineEdit* m_wageMonth = nullptr;                    // 工资月份
    QLineEdit* m_wageAmount = nullptr;                   // 工资金额
    std::array<QLabel*, pay::kStatusCount> m_captions{}; // 规则名称1 … 8
    std::array<QLineEdit*, pay::kStatusCount> m_days{};  // 规则天数1 … 8
    std::array<QLineEdit*, pay::kStatusCount> m_fixed{}; // 规则金额1 … 8
    QLineEdit* m_payDays = nullptr;                      // 计薪天数
    QLineEdit* m_restDays = nullptr;                     // 月休天数
    QComboBox* m_restStatus = nullptr;                   // 月休状态
    QLineEdit* m_unusedRestPay = nullptr;                // 未休月休计酬
};

} // namespace velmora
