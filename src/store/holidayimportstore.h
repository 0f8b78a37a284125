#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace velmora {

class Database;

// Makes the tables that remember which calendar import each of the user's holiday
// days came from, when the file lacks them. Returns whether they are there.
bool createHolidayImportTables(Database& database);

// One import of a calendar file, as the holiday settings window lists it.
struct HolidayImport {
    qint64 id = 0;
    QString source;       // the file's name as the user chose it
    QDateTime importedAt; // local time
    int dayCount = 0;     // the user's days that still come from it

    friend bool operator==(const HolidayImport&, const HolidayImport&) = default;
};

// Which of the user's holiday days (table "holidays") each import brought. A day
// belongs to the last import that wrote it; a day the user edits by hand belongs
// to none. Every call runs inside the caller's transaction when there is one.
class HolidayImportStore {
public:
    explicit HolidayImportStore(Database& database);

    // Records an import of `source` that wrote `dates`; they leave any earlier
    // import. Returns the new import's id, 0 on failure.
    qint64 record(const QString& source, const QDateTime& importedAt, const QList<QDate>& dates);
    // The dates leave the import they came from (the user changed them by hand).
    bool forget(const QList<QDate>& dates);

    // Imports that still own a day, newest first.
    QList<HolidayImport> imports() const;
    QList<QDate> datesOf(qint64 importId) const;
    // Removes every day of the user's that the import brought, and the import,
    // in one transaction. Returns the number of days removed, -1 on failure.
    int removeImport(qint64 importId);

private:
    // Runs a change; a failure is reported.
    bool run(const QString& sql, const QVariantList& params = {}, qint64* changedRows = nullptr);
    bool tablesExist() const;

    Database& m_database;
};

} // namespace velmora
