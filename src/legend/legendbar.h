#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace velmora {

struct AppContext;
class Legend;
class LegendEditor;
class LegendLabel;

// The main window's legend row: eight labels, 标签Q1 to 标签Q8, that show the
// live legend and stay in front of whatever else the window holds. A left or a
// right press on any of them opens the legend editor, one at a time.
class LegendBar : public QObject {
    Q_OBJECT
public:
    // The labels become children of `window`, at their places on its form.
    LegendBar(AppContext& context, Legend& legend, QWidget* window);

    LegendLabel* label(int status) const; // status 1..8

    // Opens the editor, or brings the open one to the front.
    void openEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLegend();
    void watchSibling(QObject* child);
    void scheduleRaise();
    void raiseLabels();

    AppContext& m_context;
    Legend& m_legend;
    QWidget* m_window;
    QList<LegendLabel*> m_labels;
    QPointer<LegendEditor> m_editor;
    bool m_raiseScheduled = false;
};

} // namespace velmora
