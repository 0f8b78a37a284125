// velmora-gendata: writes a Velmora database of a chosen size for the benchmarks.
//
//   velmora-gendata --people N --years Y --out FILE [--seed S]
//
// Every record goes in through the program's own store and sequences (markDay,
// storeDayNote), so the file is what years of use would leave behind. Days are
// written day by day for the whole roster, as attendance is kept, so that one
// person's records lie scattered over the table as they do in a real file.

#include "benchnames.h"

#include "calendar/attendance.h"
#include "calendar/daykeys.h"
#include "legend/legend.h"
#include "roster/namelist.h"
#include "access/passwordhash.h"
#include "store/database.h"
#include "store/options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sqlcipher/sqlite3.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool execute(velmora::Database& database, const char* sql)
{
    if (sqlite3_exec(database.handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    err() << "velmora-gendata: " << velmora::engineErrorText(database.handle()) << Qt::endl;
    return false;
}

// Builds the file under a temporary name and moves it into place when complete,
// so that a stopped run never leaves a file that looks finished.
bool generate(const QString& out, int people, int years, quint64 seed)
{
    const QString partial = out + u".partial"_s;
    for (const QString& leftover : QStringList{partial, partial + u"-wal"_s, partial + u"-shm"_s})
        QFile::remove(leftover);

    const QString key = velmora::optionItem(velmora::kDatabaseKeyItem);
    QString error;
    if (!velmora::Database::createIfMissing(partial, key, velmora::hashPassword(velmora::initialAdminPassword()), &error)) {
        err() << "velmora-gendata: " << error << Qt::endl;
        return false;
    }
    {
        velmora::Database database;
        database.setErrorSink([](const QString& message) { err() << "velmora-gendata: " << message << Qt::endl; });
        if (!database.connect(partial, key, &error)) {
            err() << "velmora-gendata: " << error << Qt::endl;
            return false;
        }
        // A large page cache only for this writer: the two indexes take one
        // insert per person and day, all over the file.
        execute(database, "PRAGMA cache_size = -262144");

        std::mt19937_64 random(seed);
        const QStringList names = velmora::bench::staffNames(people);
        velmora::writeNameList(database, velmora::nameListText(names));

        velmora::Legend legend;
        velmora::applyLegendRows(database, legend);
        std::array<QColor, velmora::Legend::kStatusCount + 1> colours;
        colours[0] = velmora::noStatusColour();
        for (int status = 1; status <= velmora::Legend::kStatusCount; ++status)
            colours[size_t(status)] = legend.entry(status).colour;

        const QDate last = QDate::currentDate();
        const QDate first = last.addYears(-years).addDays(1);
        std::uniform_int_distribution<int> statusOf(0, velmora::Legend::kStatusCount);
        std::uniform_int_distribution<int> thirds(0, 2);

        QElapsedTimer clock;
        clock.start();
        qint64 records = 0;
        qint64 notes = 0;
        // One commit per month of the whole roster keeps the write-ahead log small.
        for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
            if (!execute(database, "BEGIN"))
                return false;
            const QDate monthEnd = month.addMonths(1).addDays(-1);
            for (QDate day = std::max(month, first); day <= std::min(monthEnd, last); day = day.addDays(1)) {
                const QString dayKey = velmora::dayKeyOf(day);
                for (const QString& name : names) {
                    velmora::markDay(database, name, dayKey, colours[size_t(statusOf(random))], legend);
                    ++records;
                    if (thirds(random) == 0) {
                        velmora::storeDayNote(database, name, dayKey, velmora::bench::randomNote(random));
                        ++notes;
                    }
                }
            }
            if (!execute(database, "COMMIT"))
                return false;
            err() << month.toString(u"yyyy-MM"_s) << ": " << records << " records, " << notes << " notes, "
                  << clock.elapsed() / 1000 << " s" << Qt::endl;
        }
    } // closing the connection folds the log into the file
    QFile::remove(out);
    if (!QFile::rename(partial, out)) {
        err() << "velmora-gendata: cannot move " << partial << " to " << out << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"velmora-gendata"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes a Velmora database of N people with Y years of daily records."_s);
    parser.addHelpOption();
    const QCommandLineOption peopleOption(u"people"_s, u"Number of people on the roster."_s, u"N"_s);
    const QCommandLineOption yearsOption(u"years"_s, u"Years of daily records, ending today."_s, u"Y"_s);
    const QCommandLineOption outOption(u"out"_s, u"The database file to write."_s, u"FILE"_s);
    const QCommandLineOption seedOption(u"seed"_s, u"Seed of the random statuses and notes."_s, u"S"_s, u"20120507"_s);
    parser.addOptions({peopleOption, yearsOption, outOption, seedOption});
    parser.process(app);

    bool peopleOk = false;
    bool yearsOk = false;
    bool seedOk = false;
    const int people = parser.value(peopleOption).toInt(&peopleOk);
    const int years = parser.value(yearsOption).toInt(&yearsOk);
    const quint64 seed = parser.value(seedOption).toULongLong(&seedOk);
    const QString out = parser.value(outOption);
    if (!peopleOk || people < 1 || !yearsOk || years < 1 || years > 100 || !seedOk || out.isEmpty()) {
        err() << "usage: velmora-gendata --people N --years Y --out FILE [--seed S]" << Qt::endl;
        return 2;
    }
    return generate(QFileInfo(out).absoluteFilePath(), people, years, seed) ? 0 : 1;
}
