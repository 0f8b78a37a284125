#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace velmora {

struct AppContext;
class Legend;
class LinkLabel;
class PaySettingsWindow;
class StatisticsWindow;

// Puts two links into the statistics window, in the strip below its report view
// that no other control uses, and keeps them there when the window is resized:
// "工资单" opens the pay statement of the chosen person for the month the window
// shows, "工资设置" the wages and pay rules.
void addPayControls(StatisticsWindow* window, AppContext& context, const Legend& legend,
                    std::function<QString()> selectedName);

// Opens "工资设置" owned by `owner` (the main window) with `person` chosen. There
// is one such window at a time: asking again brings the open one to the front.
PaySettingsWindow* openPaySettings(QWidget* owner, AppContext& context, const Legend& legend, const QString& person);

// The two links of a statistics window, for tests.
LinkLabel* payStatementLink(StatisticsWindow* window);
LinkLabel* paySettingsLink(StatisticsWindow* window);

} // namespace velmora
