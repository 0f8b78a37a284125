#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace velmora {

class Database;

// One record as the engine holds it, without a copy: valid only during the call
// that hands it out. Texts are UTF-8; NULL reads as empty.
struct RecordBytes {
    qint64 id = 0;
    QByteArrayView name;
    QByteArrayView dayKey;
    QByteArrayView status;
    QByteArrayView note;
};

// Everyone's records of the listed day keys (UTF-8, "2012/05/07"), in the order
// the day index hands them out: the whole roster's month for 全员月表, read in
// place through the index on the day key, never the whole table. A failure is
// reported; returns whether every record was read.
bool readRecordsOfDays(Database& database, const QList<QByteArray>& dayKeys,
                       const std::function<void(const RecordBytes&)>& eachRecord);

// The statement readRecordsOfDays() runs for `dayCount` keys, for the
// benchmarks' comparison with a bare query and the plan check.
QString recordsOfDaysSql(int dayCount);

} // namespace velmora
