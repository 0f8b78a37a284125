#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

namespace velmora {

// A file written by a library that opens it itself (a workbook, say): a hidden
// temporary name beside the target, put in the target's place only when whole,
// and removed if it never is.
class PartialFile {
public:
    explicit PartialFile(const QString& target);
    // Reserves the name; false, with *reason, when the folder takes no file.
    bool reserve(QString* reason);
    // The name to write, for libraries that open the file themselves.
    QByteArray encodedName() const { return QFile::encodeName(m_file.fileName()); }
    // Gives the whole file the usual permissions and renames it over the target;
    // false, with *reason, when it could not.
    bool publish(QString* reason);

private:
    QString m_target;
    QTemporaryFile m_file;
};

} // namespace velmora
