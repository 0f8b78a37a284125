#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// Writes `bytes` as the whole file at `path`: the file appears complete or the one
// that was there stays as it was (a full disk, a failing folder). A path that is a
// symbolic link is refused, so a link planted in a shared folder can never make the
// program overwrite the file it points to. Returns whether the file was written;
// on failure *error (when given) says why, in Chinese: the reason alone, for the
// caller's own message that names the file.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Whether the file at `path` holds exactly `bytes` (false when it cannot be read).
bool fileHolds(const QString& path, const QByteArray& bytes);

} // namespace velmora
