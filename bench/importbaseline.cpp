// The two ends of the import benchmark (bench_import.py):
//   velmora-importbaseline empty FILE
//       writes an empty attendance file as the program makes it (with every index)
//   velmora-importbaseline insert SOURCE TARGET
//       reads every record of SOURCE into memory, then times a bare prepared INSERT
//       of the same rows into TARGET (an empty file) in one transaction and prints
//       the seconds it took: what an import can at best cost.

#include "access/passwordhash.h"
#include "store/database.h"
#include "store/engine.h"
#include "store/options.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString databaseKey()
{
    return velmora::optionItem(velmora::kDatabaseKeyItem);
}

bool makeEmpty(const QString& path)
{
    QString error;
    if (!velmora::Database::createIfMissing(path, databaseKey(), velmora::hashPassword(velmora::initialAdminPassword()),
                                            &error)) {
        err() << error << Qt::endl;
        return false;
    }
    velmora::Database database;
    if (!database.connect(path, databaseKey(), &error) || !database.applySchemaSteps()) {
        err() << error << Qt::endl;
        return false;
    }
    return true;
}

struct Row {
    QByteArray name, dayKey, status, note, time;
};

bool bareInsert(const QString& sourcePath, const QString& targetPath)
{
    QString error;
    velmora::Database source;
    if (!source.connectReadOnly(sourcePath, databaseKey(), &error)) {
        err() << error << Qt::endl;
        return false;
    }
    std::vector<Row> rows;
    // In the order the export writes them (a person's days in date order), so
    // that both sides fill the indexes the same way.
    sqlite3_stmt* read = source.statement(
        u"SELECT myname, mydate, myinfo, beizhu, mytime FROM who ORDER BY myname, mydate, id"_s);
    const auto bytes = [read](int column) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(read, column)),
                          sqlite3_column_bytes(read, column));
    };
    while (sqlite3_step(read) == SQLITE_ROW)
        rows.push_back({bytes(0), bytes(1), bytes(2), bytes(3), bytes(4)});
    source.releaseStatement(read);

    velmora::Database target;
    if (!target.connect(targetPath, databaseKey(), &error)) {
        err() << error << Qt::endl;
        return false;
    }
    // The same page cache as the import's bulk write: the best an import can do.
    target.engine()->setBulkWrite(true);
    QElapsedTimer clock;
    clock.start();
    const bool committed = target.writeTransaction([&] {
        sqlite3_stmt* insert =
            target.statement(u"INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)"_s);
        for (const Row& row : rows) {
            int index = 1;
            for (const QByteArray* value : {&row.name, &row.dayKey, &row.status, &row.note, &row.time}) {
                if (value->isEmpty())
                    sqlite3_bind_null(insert, index++);
                else
                    sqlite3_bind_text(insert, index++, value->constData(), int(value->size()), SQLITE_STATIC);
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                return false;
            sqlite3_reset(insert);
        }
        target.releaseStatement(insert);
        return true;
    });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    // The program brings the "-wal" into the file when it closes it; so does this.
    target.close();
    const double closed = double(clock.nsecsElapsed()) / 1e9;
    err() << "insert " << seconds << " s, with the close " << closed << " s" << Qt::endl;
    if (!committed) {
        err() << "velmora-importbaseline: the insert failed" << Qt::endl;
        return false;
    }
    QTextStream(stdout) << seconds << " " << rows.size() << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == u"empty"_s)
        return makeEmpty(QFileInfo(arguments.at(1)).absoluteFilePath()) ? 0 : 1;
    if (arguments.size() == 3 && arguments.first() == u"insert"_s)
        return bareInsert(arguments.at(1), arguments.at(2)) ? 0 : 1;
    err() << "usage: velmora-importbaseline empty FILE | insert SOURCE TARGET" << Qt::endl;
    return 2;
}
