#pragma once

#include "import/attendanceimport.h"

#include <QPointer>
#include <QUndoCommand>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QUndoStack;

namespace velmora {

struct AppContext;
class Legend;
class StatisticsWindow;

// An import as one step of the calendar's undo history: undo takes every record
// it added away and gives every day it replaced its earlier status and note;
// redo does the import again.
class ImportCommand : public QUndoCommand {
public:
    ImportCommand(Database& database, ImportChanges changes, std::function<void()> stored);
    void undo() override;
    void redo() override;

private:
    Database& m_database;
    ImportChanges m_changes;
    std::function<void()> m_stored;
    bool m_done = true; // the import is in the file when the command is pushed
};

// "导入考勤记录": a file chosen, its rows previewed (what is added, what changes a
// marked day, what stays, and every error with its line or cell), and the import
// stored on "导入" when no row has an error, after a backup copy of the file.
class ImportWindow : public QWidget {
    Q_OBJECT
public:
    // `history`, when given, takes each import as one undo step; `stored` runs
    // after each undo and redo of it, also once this window is gone, so it must
    // not need the window.
    ImportWindow(AppContext& context, const Legend& legend, QUndoStack* history, std::function<void()> stored = {},
                 QWidget* parent = nullptr);

    // Reads the file and shows its preview; stores nothing.
    void openFile(const QString& path);
    void preview();
    // Stores the previewed file; false when nothing was stored.
    bool importFile();

    QTableWidget* previewTable() const { return m_table; }
    QLabel* summaryLabel() const { return m_summary; }
    QPushButton* importButton() const { return m_importButton; }
    QComboBox* conflictChoice() const { return m_conflict; }
    QCheckBox* monthChoice() const { return m_monthChosen; }
    QDateEdit* monthBox() const { return m_month; }
    QCheckBox* columnsChoice() const { return m_columnsChosen; }
    // Name, date, status and note columns, in that order.
    QComboBox* columnBox(int which) const { return m_columns[size_t(which)]; }

signals:
    // Records (and maybe roster names) were stored.
    void imported();

private:
    void chooseFile();
    ImportRequest request() const;
    void showOutcome(const ImportOutcome& outcome);
    void fillColumnBoxes(const QStringList& headings);

    AppContext& m_context;
    const Legend& m_legend;
    QPointer<QUndoStack> m_history;
    std::function<void()> m_stored;
    QString m_path;
    ImportOutcome m_previewed;

    QLineEdit* m_file = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QCheckBox* m_monthChosen = nullptr;
    QDateEdit* m_month = nullptr;
    QComboBox* m_conflict = nullptr;
    QCheckBox* m_columnsChosen = nullptr;
    std::array<QComboBox*, 4> m_columns{};
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// Puts "导入" into the statistics window's strip under the period buttons, right
// of its "导出", without moving anything; it opens the import window (one at a
// time). `afterImport` runs whenever records were stored, undone or redone.
void addImportControls(StatisticsWindow* window, AppContext& context, const Legend& legend, QUndoStack* history,
                       std::function<void()> afterImport);

} // namespace velmora
