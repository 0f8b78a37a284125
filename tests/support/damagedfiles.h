#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

// Files at the database path that the program must refuse to open and leave as
// they are: "zero bytes", "random bytes", "truncated", "another password"
// (keyed with another key), "plain sqlite" (not keyed at all) and "missing
// column" (the attendance table lacks a column).
QStringList damagedFileKinds();

// Adds a "kind" column with one row per damaged file kind, for a data function.
void addDamagedFileRows();

// Makes a file of this kind at `path`; false when it could not be made.
[[nodiscard]] bool makeDamagedFile(const QString& kind, const QString& path);

// The whole file, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);

// Overwrites one whole page half way into the file (never the first, which
// holds the list of tables): the file still opens, but a read of that page, and
// the engine's quick check, fail. The file needs some size (a few thousand
// records) for the page to lie past the small tables the program reads at start.
[[nodiscard]] bool damageMiddlePage(const QString& path);

// Writes `bytes` as the whole file; false when it could not.
[[nodiscard]] bool writeWholeFile(const QString& path, const QByteArray& bytes);

// Makes an SQLite file keyed with `key` (not keyed when empty) and runs the
// statements on it; false when one of them fails.
[[nodiscard]] bool makeSqliteFile(const QString& path, const QString& key, const QStringList& statements);

} // namespace velmora
