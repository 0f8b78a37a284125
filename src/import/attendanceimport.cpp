/*
 * Imports attendance days from a spreadsheet source in one of two layouts: a list with name, date,
 * status and optional note columns, or a month sheet with a name column followed by one column per
 * day. importAttendance opens the sheet and scans the first rows for a heading row, picking up a
 * title month on the way. It then settles the layout and month, calls beforeWriting, and limits
 * decoding to the wanted columns. Inside one write transaction, Importer parses each row, maps
 * names to roster spellings, writes through DayImportWriter and tallies counts, errors and preview
 * rows. A dry run or a refused outcome makes the transaction return false.
 */
#include "import/attendanceimport.h"

#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Rows before the heading row that may hold a title.
constexpr int kMaxTitleRows = 20;

// Only text cells can be headings. The trimmed text must equal one of the names in full, ignoring
// case, so " Name " matches but "姓名:" does not.
bool isHeading(const SheetCell& cell, std::initializer_list<QStringView> names)
{
    if (cell.kind != SheetCell::Text)
        return false;
    const QString text = cell.text.trimmed();
    for (const QStringView name : names) {
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isNameHeading(const SheetCell& cell)
{
    return isHeading(cell, {u"姓名", u"名字", u"name"});
}

// The text a spreadsheet shows for a cell; the apostrophe that the program's
// exports put before a text a spreadsheet would run as a formula is taken off.
QString cellText(const SheetCell& cell)
{
    // An Empty cell yields a null string whatever its text field holds.
    QString text = cell.kind == SheetCell::Empty ? QString() : cell.text;
    // The apostrophe is taken off only when at least one more character follows and that character
    // is one of = + - @ tab CR: "'=SUM" becomes "=SUM", while "'abc" keeps its apostrophe.
    if (text.size() >= 2 && text.at(0) == u'\'' && QStringView(u"=+-@\t\r").contains(text.at(1)))
        text.remove(0, 1);
    return text;
}

// The day a heading of a month sheet names: "1", "1 二", "1休\n二", a number,
// or a whole date ("2026-10-01", a date cell). 0 when it names no day.
struct DayHeading {
    // 1..31, or 0 when the cell names no day.
    int day = 0;
    QDate date; // when the heading is a whole date
};
DayHeading dayHeadingOf(const SheetCell& cell)
{
    DayHeading heading;
    // A date cell gives its own day of month, and an invalid date gives 0.
    if (cell.kind == SheetCell::Date) {
        heading.date = cell.date;
        heading.day = cell.date.isValid() ? cell.date.day() : 0;
        return heading;
    }
    if (cell.kind == SheetCell::Number) {
        const double n = cell.number;
        // Only a whole number from 1 to 31 counts: 5 gives 5, while 5.5 or 32 give 0.
        if (n >= 1 && n <= 31 && n == std::floor(n))
            heading.day = int(n);
        return heading;
    }
    if (cell.kind != SheetCell::Text)
        return heading;
    const QString text = cell.text.trimmed();
    // One or two leading digits with no digit after them: "1 二" gives 1 and "12休" gives 12, while
    // "123" does not match.
    static const QRegularExpression dayPattern(u"^(\\d{1,2})(?!\\d)"_s);
    static const QRegularExpression datePattern(u"^\\d{4}\\s*[-/.年]"_s);
    // A text that starts with a four-digit year and a separator is read as a whole date through
    // importedDate. If that fails, the heading names no day, and the day pattern is not tried.
    if (datePattern.match(text).hasMatch()) {
        QString reason;
        if (const std::optional<QDate> date = importedDate(cell, &reason)) {
            heading.date = *date;
            heading.day = date->day();
        }
        return heading;
    }
    if (const QRegularExpressionMatch match = dayPattern.match(text); match.hasMatch()) {
        const int day = match.captured(1).toInt();
        if (day >= 1 && day <= 31)
            heading.day = day;
    }
    return heading;
}

// A month named in a title: "2026年10月", "2026-10", "2026/10".
QDate monthInText(const QString& text)
{
    // "2026/10/05" matches as 2026 and 10, giving 2026-10-01, with the day ignored. "2026-13"
    // builds an invalid QDate, which callers treat as no month.
    static const QRegularExpression pattern(u"(\\d{4})\\s*(?:年\\s*|[-/.])(\\d{1,2})(?!\\d)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1);
}

// Where the columns of the file are.
struct Layout {
    // List unless the headings turn out to be a name column followed by day columns.
    ImportLayout kind = ImportLayout::List;
    ImportColumns columns;
    int nameColumn = 0;               // of a month sheet
    // Keyed by column index, so iteration runs left to right.
    QMap<int, DayHeading> dayColumns; // of a month sheet, by column
};

// Each role takes only the first cell whose heading matches it, and the else-if chain lets one
// cell fill at most one role.
std::optional<Layout> layoutOfHeadings(const SheetRow& row)
{
    Layout layout;
    ImportColumns& columns = layout.columns;
    for (int c = 0; c < int(row.cells.size()); ++c) {
        const SheetCell& cell = row.cells.at(c);
        if (columns.name < 0 && isNameHeading(cell))
            columns.name = c;
        else if (columns.date < 0 && isHeading(cell, {u"日期", u"date"}))
            columns.date = c;
        else if (columns.status < 0 && isHeading(cell, {u"状态", u"status"}))
            columns.status = c;
        else if (columns.note < 0 && isHeading(cell, {u"备注", u"note", u"notes"}))
            columns.note = c;
    }
    // Name, date and status make a list, and the note column stays optional at -1.
    if (columns.name >= 0 && columns.date >= 0 && columns.status >= 0)
        return layout;
    // A row with a name heading and only one of date or status is refused rather than taken as a
    // month sheet.
    if (columns.name < 0 || columns.date >= 0 || columns.status >= 0)
        return std::nullopt;
    // A name heading followed by day headings: a month sheet.
    layout.kind = ImportLayout::MonthSheet;
    layout.nameColumn = columns.name;
    // Only columns right of the name column can be days, and headings naming no day (day 0) are
    // left out of dayColumns.
    for (int c = columns.name + 1; c < int(row.cells.size()); ++c) {
        const DayHeading heading = dayHeadingOf(row.cells.at(c));
        if (heading.day > 0)
            layout.dayColumns.insert(c, heading);
    }
    if (layout.dayColumns.isEmpty())
        return std::nullopt;
    return layout;
}

// A status as a cell holds it: a caption of the legend as it is now, or its
// number, 1 to 8; 0 too where `allowNone`.
std::optional<int> statusOf(const SheetCell& cell, const Legend& legend, bool allowNone, QString* reason)
{
    if (cell.kind == SheetCell::Formula) {
        *reason = QCoreApplication::translate("AttendanceImport", "状态是公式(%1),请存成值").arg(cell.text);
        return std::nullopt;
    }
    // allowNone is true for list rows and false for month-sheet cells, so a 0 is accepted only in
    // the list layout.
    const int lowest = allowNone ? 0 : 1;
    if (cell.kind == SheetCell::Number) {
        const double n = cell.number;
        // A numeric cell must be whole and within lowest..kStatusCount. The reason quotes the
        // cell's text as shown.
        if (n == std::floor(n) && n >= lowest && n <= Legend::kStatusCount)
            return int(n);
        *reason = QCoreApplication::translate("AttendanceImport", "状态 %1 不是 %2–8 的数").arg(cell.text).arg(lowest);
        return std::nullopt;
    }
    const QString text = cellText(cell).trimmed();
    static const QRegularExpression digits(u"^\\d+$"_s);
    if (digits.match(text).hasMatch()) {
        // A digit string longer than two characters becomes -1 and is refused, which also keeps
        // toInt away from huge values: "07" gives 7, while "007" and "123" are refused.
        const int n = text.size() <= 2 ? text.toInt() : -1;
        if (n >= lowest && n <= Legend::kStatusCount)
            return n;
        *reason = QCoreApplication::translate("AttendanceImport", "状态 %1 不是 %2–8 的数").arg(text).arg(lowest);
        return std::nullopt;
    }
    // Captions are compared with the trimmed text exactly, case included. When two statuses share
    // a caption, the lower status number wins.
    for (int status = 1; status <= Legend::kStatusCount; ++status) {
        if (legend.captionOfStatus(status) == text)
            return status;
    }
    *reason = QCoreApplication::translate("AttendanceImport", "状态“%1”不在图例中").arg(text);
    return std::nullopt;
}

// A name as a cell holds it; *reason when it cannot be a roster name.
std::optional<QString> nameOf(const SheetCell& cell, QString* reason)
{
    if (cell.kind == SheetCell::Formula) {
        *reason = QCoreApplication::translate("AttendanceImport", "姓名是公式(%1),请存成值").arg(cell.text);
        return std::nullopt;
    }
    // The name is not trimmed here: rosterName decides whether surrounding spaces matter.
    const QString name = cellText(cell);
    if (name.trimmed().isEmpty()) {
        *reason = QCoreApplication::translate("AttendanceImport", "姓名是空的");
        return std::nullopt;
    }
    // Any control character, newline and tab included, refuses the name.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control) {
            *reason =
                QCoreApplication::translate("AttendanceImport", "姓名“%1”含有换行或控制字符").arg(name.simplified());
            return std::nullopt;
        }
    }
    return name;
}

// Built once inside the write transaction, so the roster it reads and the writes it makes belong
// to that transaction. It counts every outcome into the shared ImportOutcome.
class Importer {
public:
    Importer(Database& database, const Legend& legend, const ImportRequest& request, ImportOutcome& outcome)
        : m_legend(legend), m_request(request), m_outcome(outcome),
          m_writer(database, request.replaceMarked, request.keepChanges ? &outcome.changes : nullptr)
    {
        // Roster names are keyed by nameFoldKey, and when two names fold to the same key, the
        // later one in the list is kept.
        for (const QString& name : namesOf(readNameList(database)))
            m_roster.insert(nameFoldKey(name), name);
    }

    void error(const SheetSource& source, qint64 line, qsizetype column, const QString& reason,
               const ImportedDay& day = {})
    {
        // errorCount counts every error. The errors list stops growing at kKeptImportErrors, and
        // preview rows are capped separately by previewLimit.
        ++m_outcome.errorCount;
        const QString place = source.placeOf(line, column);
        if (m_outcome.errors.size() < kKeptImportErrors)
            m_outcome.errors.append({place, reason});
        preview(ImportPreviewRow::Error, place, day, reason);
    }

    void preview(ImportPreviewRow::Kind kind, const QString& place, const ImportedDay& day, const QString& reason = {})
    {
        if (m_outcome.preview.size() < m_request.previewLimit)
            m_outcome.preview.append({kind, place, day, reason});
    }

    // The name as the roster spells it; a name not on it is noted. Spaces
    // around a name are taken off unless the roster has the name with them.
    QString rosterName(const QString& cellName)
    {
        // Rows of one person mostly come one after another.
        if (cellName == m_lastCellName)
            return m_lastRosterName;
        // The cache holds one name only, so alternating people miss it, but the lookup result is
        // the same either way.
        m_lastCellName = cellName;
        m_lastRosterName = lookUpRosterName(cellName);
        return m_lastRosterName;
    }

    QString lookUpRosterName(const QString& cellName)
    {
        // The exact spelling is tried before the trimmed one. A roster name with spaces matches as
        // written, and " 张三 " still finds a roster "张三".
        for (const QString& spelling : {cellName, cellName.trimmed()}) {
            const auto known = m_roster.constFind(nameFoldKey(spelling));
            if (known != m_roster.cend())
                return known.value();
        }
        // An unknown name is reported trimmed, once per fold key, in the order it first appears in
        // the file.
        const QString name = cellName.trimmed();
        const QString key = nameFoldKey(name);
        if (!m_unknown.contains(key)) {
            m_unknown.insert(key);
            m_outcome.unknownNames.append(name);
        }
        return name;
    }

    // Writes one day; false when the engine failed and the import must stop.
    bool put(const SheetSource& source, qint64 line, qsizetype column, const ImportedDay& day)
    {
        const QString place = source.placeOf(line, column);
        // Each writer result bumps exactly one counter and adds a preview row of the matching
        // kind. Failed returns false, which ends the whole import.
        switch (m_writer.put(day)) {
        case ImportedDayResult::Added:
            ++m_outcome.added;
            preview(ImportPreviewRow::Add, place, day);
            return true;
        case ImportedDayResult::Replaced:
            ++m_outcome.replaced;
            preview(ImportPreviewRow::Replace, place, day);
            return true;
        case ImportedDayResult::Skipped:
            ++m_outcome.skipped;
            preview(ImportPreviewRow::Skip, place, day);
            return true;
        case ImportedDayResult::Unchanged:
            ++m_outcome.unchanged;
            preview(ImportPreviewRow::Unchanged, place, day);
            return true;
        case ImportedDayResult::Failed:
            break;
        }
        return false;
    }

    bool listRow(const SheetSource& source, const SheetRow& row, const ImportColumns& columns)
    {
        // A cell problem records an error and returns true, so the import goes on with the next
        // row. Only a writer failure returns false.
        ImportedDay day;
        QString reason;
        const std::optional<QString> name = nameOf(row.cell(columns.name), &reason);
        if (!name) {
            error(source, row.line, columns.name, reason);
            return true;
        }
        // The name is set before the date is checked, so the error preview for a bad date still
        // shows whose row it was.
        day.name = rosterName(*name);
        const std::optional<QDate> date = importedDate(row.cell(columns.date), &reason);
        if (!date) {
            error(source, row.line, columns.date, reason, day);
            return true;
        }
        day.dayKey = dayKeyOf(*date);
        if (columns.note >= 0) {
            const SheetCell& noteCell = row.cell(columns.note);
            if (noteCell.kind == SheetCell::Formula) {
                error(source, row.line, columns.note,
                      QCoreApplication::translate("AttendanceImport", "备注是公式(%1),请存成值").arg(noteCell.text),
                      day);
                return true;
            }
            // hasNote is set for every row once a note column exists, so an empty note cell is
            // passed on as an empty note.
            day.hasNote = true;
            day.note = cellText(noteCell);
            if (day.note.size() > kMaxImportedNoteChars) {
                // The note is cleared before the error is recorded, so the preview row does not
                // carry the overlong text.
                day.note.clear();
                error(source, row.line, columns.note,
                      QCoreApplication::translate("AttendanceImport", "备注太长(超过 %1 个字)")
                          .arg(kMaxImportedNoteChars),
                      day);
                return true;
            }
        }
        const SheetCell& statusCell = row.cell(columns.status);
        // An empty status with a non-empty note becomes status 0, while an empty status with no
        // note is an error.
        if (statusCell.isEmpty()) {
            // A day with a note only, as the program keeps it.
            if (day.note.isEmpty()) {
                error(source, row.line, columns.status, QCoreApplication::translate("AttendanceImport", "状态是空的"),
                      day);
                return true;
            }
            day.status = 0;
        } else {
            const std::optional<int> status = statusOf(statusCell, m_legend, true, &reason);
            if (!status) {
                error(source, row.line, columns.status, reason, day);
                return true;
            }
            day.status = *status;
        }
        // The place reported for the write is the date column of the row.
        return put(source, row.line, columns.date, day);
    }

    bool monthRow(const SheetSource& source, const SheetRow& row, const Layout& layout, QDate month)
    {
        const SheetCell& nameCell = row.cell(layout.nameColumn);
        // The total rows under the people ("合计:正常上班") are counts, not people.
        const QString first = cellText(nameCell).trimmed();
        // Both the literal "合计" prefix and its translated form are skipped.
        if (first.startsWith(u"合计"_s) || first.startsWith(QCoreApplication::translate("AttendanceImport", "合计:")))
            return true;
        QString reason;
        const std::optional<QString> name = nameOf(nameCell, &reason);
        if (!name) {
            error(source, row.line, layout.nameColumn, reason);
            return true;
        }
        // The roster spelling is looked up once for the row and reused for every day cell.
        const QString rosterSpelling = rosterName(*name);
        for (auto it = layout.dayColumns.cbegin(); it != layout.dayColumns.cend(); ++it) {
            const SheetCell& cell = row.cell(it.key());
            // Empty day cells are left out without an error.
            if (cell.isEmpty())
                continue;
            ImportedDay day;
            day.name = rosterSpelling;
            // A whole-date heading keeps its own date whatever the sheet's month. Otherwise the
            // month is combined with the day, so February 2026 with heading 30 is invalid and
            // gives the "没有 30 日" error.
            const QDate date =
                it.value().date.isValid() ? it.value().date : QDate(month.year(), month.month(), it.value().day);
            if (!date.isValid()) {
                error(source, row.line, it.key(),
                      QCoreApplication::translate("AttendanceImport", "%1年%2月没有 %3 日")
                          .arg(month.year())
                          .arg(month.month())
                          .arg(it.value().day),
                      day);
                continue;
            }
            day.dayKey = dayKeyOf(date);
            const std::optional<int> status = statusOf(cell, m_legend, false, &reason);
            if (!status) {
                error(source, row.line, it.key(), reason, day);
                continue;
            }
            day.status = *status;
            // A bad cell skips only that cell, while a writer failure stops this row and the
            // import.
            if (!put(source, row.line, it.key(), day))
                return false;
        }
        return true;
    }

private:
    const Legend& m_legend;
    const ImportRequest& m_request;
    ImportOutcome& m_outcome;
    DayImportWriter m_writer;
    // Filled in the constructor and read by lookUpRosterName.
    QHash<QString, QString> m_roster; // fold key → the roster's spelling
    // Fold keys of names already added to unknownNames, so each is reported once.
    QSet<QString> m_unknown;
    QString m_lastCellName;
    QString m_lastRosterName;
};

} // namespace

std::optional<QDate> importedDate(const SheetCell& cell, QString* reason)
{
    // Accepts years 1900 through 9999 only, and quotes the shown text in the reason.
    const auto inRange = [reason](QDate date, const QString& shown) -> std::optional<QDate> {
        if (date.isValid() && date.year() >= 1900 && date.year() <= 9999)
            return date;
        *reason = QCoreApplication::translate("AttendanceImport", "日期 %1 不在 1900 到 9999 年之间").arg(shown);
        return std::nullopt;
    };
    switch (cell.kind) {
    case SheetCell::Empty:
        *reason = QCoreApplication::translate("AttendanceImport", "日期是空的");
        return std::nullopt;
    case SheetCell::Formula:
        *reason = QCoreApplication::translate("AttendanceImport", "日期是公式(%1),请存成值").arg(cell.text);
        return std::nullopt;
    case SheetCell::Date:
        if (cell.date.isValid())
            return inRange(cell.date, cell.text);
        *reason = QCoreApplication::translate("AttendanceImport", "日期 %1 看不懂").arg(cell.text);
        return std::nullopt;
    case SheetCell::Number:
        // A fractional number is refused, as is one that dateOfSerial cannot turn into a valid
        // date.
        if (cell.number != std::floor(cell.number) || !dateOfSerial(cell.number).isValid()) {
            *reason = QCoreApplication::translate("AttendanceImport", "日期 %1 看不懂").arg(cell.text);
            return std::nullopt;
        }
        return inRange(dateOfSerial(cell.number), cell.text);
    case SheetCell::Text:
        break;
    }
    const QString text = cellText(cell).trimmed();
    if (text.isEmpty()) {
        *reason = QCoreApplication::translate("AttendanceImport", "日期是空的");
        return std::nullopt;
    }
    // Accepts yyyy-M-d, yyyy/M/d, yyyy.M.d and yyyy年M月d日 (日 optional), each optionally followed by
    // a space or T and H:MM or H:MM:SS. The time is matched but ignored.
    static const QRegularExpression pattern(
        u"^(\\d{4})(?:-(\\d{1,2})-(\\d{1,2})|/(\\d{1,2})/"
        u"(\\d{1,2})|\\.(\\d{1,2})\\.(\\d{1,2})|\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日?)"
        u"(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"_s);
    static const QRegularExpression serial(u"^\\d{1,7}$"_s);
    if (const QRegularExpressionMatch match = pattern.match(text); match.hasMatch()) {
        const int year = match.captured(1).toInt();
        int month = 0;
        int day = 0;
        // The pairs are groups 2/3, 4/5, 6/7 and 8/9, and only the pair of the separator that
        // matched is captured.
        for (int group = 2; group <= 8; group += 2) {
            if (match.hasCaptured(group)) {
                month = match.captured(group).toInt();
                day = match.captured(group + 1).toInt();
                break;
            }
        }
        // QDate rejects an impossible day such as 2026-02-30, which gives the "没有这一天" reason.
        const QDate date(year, month, day);
        if (!date.isValid()) {
            *reason = QCoreApplication::translate("AttendanceImport", "没有这一天:%1").arg(text);
            return std::nullopt;
        }
        return inRange(date, text);
    }
    // Up to seven bare digits are read as a serial number through dateOfSerial.
    if (serial.match(text).hasMatch()) {
        const QDate date = dateOfSerial(text.toDouble());
        if (date.isValid())
            return inRange(date, text);
    }
    *reason =
        QCoreApplication::translate("AttendanceImport", "日期“%1”看不懂,请写成 2026-12-01、2026/12/1 或 2026年12月1日")
            .arg(text);
    return std::nullopt;
}

ImportOutcome importAttendance(Database& database, const Legend& legend, const ImportRequest& request,
                               const std::function<bool(QString* error)>& beforeWriting)
{
    ImportOutcome outcome;
    // Even the preview runs the writes, to roll them back: a file opened for
    // reading only can take no import.
    if (database.isReadOnly() || !database.isConnected()) {
        outcome.failure = QCoreApplication::translate("AttendanceImport", "数据文件只能读,不能导入");
        return outcome;
    }
    // A null source leaves openSheet's reason in outcome.failure.
    std::unique_ptr<SheetSource> source = openSheet(request.path, request.format, &outcome.failure);
    if (!source)
        return outcome;

    // The heading row: the columns chosen by hand take the first row as it;
    // else the first row whose headings name the columns. Rows above it may
    // hold a title naming the month.
    SheetRow row;
    std::optional<Layout> layout;
    QDate titleMonth;
    const auto headingsOf = [](const SheetRow& headingRow) {
        QStringList headings;
        for (const SheetCell& cell : headingRow.cells)
            headings.append(cell.kind == SheetCell::Empty ? QString() : cell.text.simplified());
        return headings;
    };
    // At most kMaxTitleRows + 1 rows, 21, are read while looking for the heading row.
    for (int read = 0; read <= kMaxTitleRows && source->next(row); ++read) {
        // Without headings it knows, the window offers the first row's to choose from.
        if (read == 0)
            outcome.headings = headingsOf(row);
        // With columns chosen by hand, the first row is always the heading row and the layout is a
        // list.
        if (request.columns) {
            layout = Layout{};
            layout->columns = *request.columns;
        } else {
            layout = layoutOfHeadings(row);
        }
        if (layout)
            break;
        // Only rows above the heading row are searched, and the first text cell that names a month
        // wins.
        for (const SheetCell& cell : std::as_const(row.cells)) {
            if (!titleMonth.isValid() && cell.kind == SheetCell::Text)
                titleMonth = monthInText(cell.text);
        }
    }
    // A read failure during the heading scan ends the import before anything is written.
    if (!source->failure().isEmpty()) {
        outcome.failure = source->failure();
        return outcome;
    }
    if (!layout) {
        outcome.failure = QCoreApplication::translate("AttendanceImport",
                                                      "文件里找不到标题行:需要“姓名”“日期”“状态”三列(可再有“备注”),"
                                                      "或者“姓名”一列加每天一列的月表");
        return outcome;
    }
    // The headings are replaced by those of the heading row actually found.
    outcome.headings = headingsOf(row);
    outcome.layout = layout->kind;
    if (layout->kind == ImportLayout::List) {
        const ImportColumns& c = layout->columns;
        // Name, date and status must all be set and pairwise different.
        if (c.name < 0 || c.date < 0 || c.status < 0 || c.name == c.date || c.name == c.status || c.date == c.status) {
            outcome.failure = QCoreApplication::translate("AttendanceImport", "请为姓名、日期、状态各选一个不同的列");
            return outcome;
        }
    } else {
        // The month comes from the request, then the title, and last from the leftmost day
        // column's date, which is used only when every day heading is a whole date.
        bool wholeDates = true;
        for (const DayHeading& heading : std::as_const(layout->dayColumns))
            wholeDates = wholeDates && heading.date.isValid();
        outcome.month = request.month.isValid() ? request.month : titleMonth;
        if (!outcome.month.isValid() && wholeDates)
            outcome.month = layout->dayColumns.cbegin().value().date;
        if (!outcome.month.isValid()) {
            outcome.failure = QCoreApplication::translate(
                "AttendanceImport", "这是一张月表,但看不出是哪个月:请在标题行写上月份(如 2026年10月)或指定月份");
            return outcome;
        }
        // The month is normalised to its first day, and monthRow combines it with each heading's
        // day.
        outcome.month = QDate(outcome.month.year(), outcome.month.month(), 1);
    }

    // beforeWriting is not called for a dry run, and its failure stops the import with its own
    // message.
    if (!request.dryRun && beforeWriting) {
        QString error;
        if (!beforeWriting(&error)) {
            outcome.failure = error;
            return outcome;
        }
    }

    // Only the columns the import reads are decoded.
    QList<bool> wanted;
    // wanted grows to the largest column index. A negative index, such as an absent note column,
    // is ignored.
    const auto want = [&wanted](int column) {
        if (column < 0)
            return;
        if (wanted.size() <= column)
            wanted.resize(column + 1, false);
        wanted[column] = true;
    };
    if (layout->kind == ImportLayout::List) {
        for (const int column :
             {layout->columns.name, layout->columns.date, layout->columns.status, layout->columns.note})
            want(column);
    } else {
        want(layout->nameColumn);
        for (auto it = layout->dayColumns.cbegin(); it != layout->dayColumns.cend(); ++it)
            want(it.key());
    }
    source->setWantedColumns(wanted);

    bool engineFailed = false;
    const bool committed = database.writeTransaction([&] {
        Importer importer(database, legend, request, outcome);
        while (source->next(row)) {
            // A row the source could not read is reported with column -1 and the import goes on.
            if (!row.problem.isEmpty()) {
                importer.error(*source, row.line, -1, row.problem);
                continue;
            }
            const bool written = layout->kind == ImportLayout::List
                                     ? importer.listRow(*source, row, layout->columns)
                                     : importer.monthRow(*source, row, *layout, outcome.month);
            if (!written) {
                engineFailed = true;
                return false;
            }
        }
        if (!source->failure().isEmpty())
            return false;
        // A dry run, or an outcome that canStore refuses, returns false after all the rows have
        // been processed.
        if (request.dryRun || !outcome.canStore(request.addNames))
            return false;
        if (!outcome.unknownNames.isEmpty()) {
            // Unknown names are added to the name list inside the same transaction as the days.
            return changeNameList(database, [&](QStringList& names) {
                names += outcome.unknownNames;
                return true;
            });
        }
        return true;
    });
    // A source failure during the rows replaces any outcome, and the recorded changes are dropped.
    if (!source->failure().isEmpty()) {
        outcome.failure = source->failure();
        outcome.changes = {};
        return outcome;
    }
    // The database error text is used only when no other failure was already recorded.
    if (engineFailed && outcome.failure.isEmpty())
        outcome.failure = QCoreApplication::translate("AttendanceImport", "导入失败,没有写入任何记录:%1")
                              .arg(database.lastErrorText());
    outcome.stored = committed;
    // Changes are kept only for a committed import.
    if (!committed)
        outcome.changes = {};
    return outcome;
}

} // namespace velmora
