#pragma once

#include "holidays/holidaycalendar.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora {

struct AppContext;

// "节假日设置": the user's own holiday days, which win over the bundled official
// schedules. Lists them, adds, changes and removes one at a time, and imports the
// all-day events of an iCalendar file. Every change is stored at once.
class HolidaySettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit HolidaySettingsWindow(AppContext& context, QWidget* parent = nullptr);

    // The kinds as the window offers them, in the order of its kind box.
    static QString kindCaption(HolidayKind kind); // "法定节假日", "调休上班", "普通日"

    QTableWidget* list() const { return m_list; }
    int rowOfDate(const QDate& date) const; // -1 when the list has no such date

    void addEntry();
    void changeEntry();
    void removeEntry();
    void importFile();
    // Removes every day the import chosen in the import list brought.
    void removeImport();
    QComboBox* importList() const { return m_importBox; }

signals:
    // The user's days changed; windows that show them refill.
    void holidaysChanged();

private:
    void reload(const QDate& selectDate = {});
    void showSelected();
    HolidayEntry formEntry() const;
    QDate selectedDate() const;
    bool confirmReplace(const QDate& date, const QDate& except);

    AppContext& m_context;
    QList<HolidayEntry> m_entries;
    QTableWidget* m_list = nullptr;
    QDateEdit* m_dateEdit = nullptr;
    QComboBox* m_kindBox = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_importBox = nullptr;
    QWidget* m_importRow = nullptr;
};

} // namespace velmora
