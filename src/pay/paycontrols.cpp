#include "pay/paycontrols.h"

#include "base/appcontext.h"
#include "base/clock.h"
#include "pay/paysettingswindow.h"
#include "pay/paystatement.h"
#include "pay/paystatementwindow.h"
#include "statistics/statisticswindow.h"
#include "widgets/linklabel.h"
#include "widgets/windowfront.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

const QString kStatementLink = u"工资单链接"_s;
const QString kSettingsLink = u"工资设置链接"_s;
const QString kRestLeftLabel = u"月休剩余"_s;
// The strip below the report view is as high as the view's distance to the
// bottom edge.
constexpr int kStripHeight = 16;

// Keeps the links in the bottom strip and opens the windows.
class PayControls : public QObject {
public:
    PayControls(StatisticsWindow* window, AppContext& context, const Legend& legend,
                std::function<QString()> selectedName)
        : QObject(window), m_window(window), m_form(window->form()), m_context(context), m_legend(legend),
          m_selectedName(std::move(selectedName))
    {
        m_statementLink = makeLink(kStatementLink, m_statementText);
        m_settingsLink = makeLink(kSettingsLink, m_settingsText);
        connect(m_statementLink, &LinkLabel::activated, this, &PayControls::openStatement);
        connect(m_settingsLink, &LinkLabel::activated, this, &PayControls::openSettings);
        m_restLeft = new QLabel(m_form);
        m_restLeft->setObjectName(kRestLeftLabel);
        QFont font = m_restLeft->font();
        font.setPixelSize(12);
        m_restLeft->setFont(font);
        m_restLeft->show();
        connect(window, &StatisticsWindow::shownChanged, this, &PayControls::showRestDaysLeft);
        showRestDaysLeft();
        place();
        m_form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The form is compared by the pointer kept here: while the window is
        // being destroyed it is no longer a StatisticsWindow to ask.
        if (watched == m_form && event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    LinkLabel* makeLink(const QString& name, const QString& text)
    {
        auto* link = new LinkLabel(text, m_form);
        link->setObjectName(name);
        QFont font = link->font();
        font.setPixelSize(12);
        link->setFont(font);
        link->show();
        return link;
    }

    void place()
    {
        const int top = m_form->height() - kStripHeight;
        // A longer caption (English) widens its link, never a shorter one.
        const int statementWidth = std::max(48, m_statementLink->fontMetrics().horizontalAdvance(m_statementText) + 2);
        const int settingsWidth = std::max(64, m_settingsLink->fontMetrics().horizontalAdvance(m_settingsText) + 2);
        m_statementLink->setGeometry(16, top, statementWidth, kStripHeight);
        m_settingsLink->setGeometry(16 + statementWidth + 12, top, settingsWidth, kStripHeight);
        const int restLeft = m_settingsLink->geometry().right() + 1 + 24;
        m_restLeft->setGeometry(restLeft, top, std::max(0, m_restLeft->sizeHint().width()), kStripHeight);
    }

    // The chosen person's rest days left in the month shown, when rest days are set.
    void showRestDaysLeft()
    {
        const QString name = m_selectedName();
        const QDate month = m_window->shownMonth().isValid() ? m_window->shownMonth() : m_context.clock.today();
        const std::optional<int> left =
            name.isEmpty() ? std::nullopt : pay::restDaysLeft(m_context.database, name, month);
        m_restLeft->setText(left ? QCoreApplication::translate("PayControls", "月休剩余 %1 天")
                                       .arg(std::max(0, *left))
                                 : QString());
        place();
    }

    void openStatement()
    {
        const QString name = m_selectedName();
        if (name.isEmpty())
            return;
        auto* statement = new PayStatementWindow(m_context, m_legend, name, m_window->shownMonth(), m_window);
        statement->show();
    }

    void openSettings()
    {
        // Owned by the main window, so that the window opened from there and this
        // link are one and the same.
        QWidget* owner = m_window->parentWidget() ? m_window->parentWidget()->window() : m_window;
        PaySettingsWindow* settings = openPaySettings(owner, m_context, m_legend, m_selectedName());
        connect(settings, &PaySettingsWindow::payChanged, this, &PayControls::showRestDaysLeft, Qt::UniqueConnection);
    }

    const QString m_statementText = QCoreApplication::translate("PayControls", "工资单");
    const QString m_settingsText = QCoreApplication::translate("PayControls", "工资设置");
    StatisticsWindow* m_window;
    QWidget* m_form;
    AppContext& m_context;
    const Legend& m_legend;
    std::function<QString()> m_selectedName;
    LinkLabel* m_statementLink = nullptr;
    LinkLabel* m_settingsLink = nullptr;
    QLabel* m_restLeft = nullptr; // "月休剩余 N 天"
};

} // namespace

void addPayControls(StatisticsWindow* window, AppContext& context, const Legend& legend,
                    std::function<QString()> selectedName)
{
    new PayControls(window, context, legend, std::move(selectedName));
}

PaySettingsWindow* openPaySettings(QWidget* owner, AppContext& context, const Legend& legend, const QString& person)
{
    // One window at a time: asking again brings it to the front. A closed one
    // may linger until its deletion and does not count.
    for (PaySettingsWindow* open : owner->findChildren<PaySettingsWindow*>()) {
        if (open->isVisible()) {
            bringToFront(open);
            return open;
        }
    }
    auto* settings = new PaySettingsWindow(context, legend, person, owner);
    settings->show();
    return settings;
}

LinkLabel* payStatementLink(StatisticsWindow* window)
{
    return window->findChild<LinkLabel*>(kStatementLink);
}

LinkLabel* paySettingsLink(StatisticsWindow* window)
{
    return window->findChild<LinkLabel*>(kSettingsLink);
}

} // namespace velmora
