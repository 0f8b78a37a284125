#pragma once

#include <QHash>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// The one connection to the encrypted attendance file "Velmora.dat".
//
// Everything the program keeps lives in five tables (colorset, namess, otherss,
// passset, who). The file is keyed with the database password; every change is
// committed durably when it is made. An existing file is never rewritten: a file
// that does not open as a Velmora database is reported and left alone.
class Database {
public:
    using ErrorSink = std::function<void(const QString&)>;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Writes the built-in empty database (the tables and exactly the built-in
    // rows, the administrator password row holding `adminPasswordHash`) when
    // there is no file at the path. The file appears whole or not at all.
    // Returns false with a message when it could not be written.
    static bool createIfMissing(const QString& path, const QString& key, const QString& adminPasswordHash,
                                QString* error);

    // Opens the file with the key and checks that it holds the five tables with
    // their columns. On failure the connection stays closed, the file is left as
    // it was, and *error says in Chinese what is wrong with which file.
    bool connect(const QString& path, const QString& key, QString* error);
    // The same for a reader that never writes: the file is opened read-only, its
    // journal mode is left as it is, and any write through the connection fails.
    bool connectReadOnly(const QString& path, const QString& key, QString* error);
    bool isConnected() const { return m_db != nullptr; }
    QString filePath() const { return m_path; }

    // Where engine errors go: a message box in the program, a list in tests.
    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }
    void reportError(const QString& message) const;

    sqlite3* handle() const { return m_db; }

    // The statement of this text, prepared once and kept ready for the next time
    // the same text runs: the program runs a handful of texts over and over, and
    // preparing one costs about as much as running it. The caller binds, steps and
    // hands it back with releaseStatement() before it prepares another. nullptr
    // when the text does not prepare; the engine's error is on the connection.
    sqlite3_stmt* statement(const QString& sql);
    // Resets the statement and clears its bindings, ready for its next use.
    static void releaseStatement(sqlite3_stmt* statement);

private:
    void dropStatements();

    sqlite3* m_db = nullptr;
    QString m_path;
    ErrorSink m_errorSink;
    QHash<QString, sqlite3_stmt*> m_statements;
};

// The engine's text for the last error on a connection.
QString engineErrorText(sqlite3* db);

} // namespace velmora
