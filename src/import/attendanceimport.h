#pragma once

#include "import/sheetreader.h"
#include "store/recordimport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Brings attendance records in from a spreadsheet file: the program's own
// exports, a month sheet (a name per row, a day per column) or a hand-made list
// with columns for name, date, status and note. Every row is checked; the
// records go into the file in one transaction, and only when no row has an
// error. A dry run (the window's preview) goes through every row the same way
// and stores nothing.

namespace velmora {

class Database;
class Legend;

enum class ImportLayout {
    List,       // a row per day: name, date, status, optional note (the records export too)
    MonthSheet, // a row per person, a column per day of one month
};

// The columns of a list chosen by hand, from 0; -1 for none (only the note may be none).
struct ImportColumns {
    int name = -1;
    int date = -1;
    int status = -1;
    int note = -1;
};

struct ImportRequest {
    QString path;
    SheetFormat format = SheetFormat::Csv;
    // The month of a month sheet; when invalid, it is read from the title row.
    QDate month;
    // A day already marked with another status takes the file's; else it is skipped.
    bool replaceMarked = false;
    // Names not on the roster are added to it; else such names stop the import.
    bool addNames = false;
    // Checks and counts everything, stores nothing.
    bool dryRun = false;
    // The list's columns; found by their headings when not given.
    std::optional<ImportColumns> columns;
    // How many rows the outcome keeps for a preview table.
    qsizetype previewLimit = 0;
    // Whether the outcome keeps what was changed, for undo.
    bool keepChanges = false;
};

struct ImportIssue {
    QString place;  // "第 7 行" or "单元格 C7"
    QString reason; // in Chinese
};

struct ImportPreviewRow {
    enum Kind { Add, Replace, Skip, Unchanged, Error };
    Kind kind = Add;
    QString place;
    ImportedDay day;
    QString reason; // for an error
};

struct ImportOutcome {
    // The file could not be read or understood at all; nothing else is filled.
    QString failure;
    ImportLayout layout = ImportLayout::List;
    QDate month;          // of a month sheet
    QStringList headings; // the heading row, for choosing columns by hand
    qint64 added = 0;
    qint64 replaced = 0;
    qint64 skipped = 0; // marked with something else, left so
    qint64 unchanged = 0;
    qint64 errorCount = 0;
    QList<ImportIssue> errors; // the first ones
    QStringList unknownNames;  // not on the roster, in the order met
    QList<ImportPreviewRow> preview;
    bool stored = false;   // the records are in the file
    ImportChanges changes; // when asked for and stored

    // Whether the import may be stored: no errors, and every name on the roster
    // or agreed to be added.
    bool canStore(bool addNames) const
    {
        return failure.isEmpty() && errorCount == 0 && (addNames || unknownNames.isEmpty());
    }
    qint64 rowCount() const { return added + replaced + skipped + unchanged; }
};

// The errors the outcome keeps; their number counts all.
inline constexpr qsizetype kKeptImportErrors = 1000;
// The longest note a row may bring.
inline constexpr qsizetype kMaxImportedNoteChars = 65535;

// Reads the file and, unless it is a dry run and when no row has an error,
// stores its records. `beforeWriting` runs just before anything is written
// (the backup copy); when it returns false, with its message in *error, nothing
// is written and the outcome's failure holds that message.
ImportOutcome importAttendance(Database& database, const Legend& legend, const ImportRequest& request,
                               const std::function<bool(QString* error)>& beforeWriting = {});

// A date as a sheet holds it: a date cell, an Excel serial number, or a text
// "2026-12-01", "2026/12/1" or "2026年12月1日". *reason says why not.
std::optional<QDate> importedDate(const SheetCell& cell, QString* reason);

} // namespace velmora
