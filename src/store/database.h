#pragma once

#include "store/schema.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

class Engine;
class PgEngine;
class SqlCipherEngine;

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
    // rows, the administrator password row holding `adminPasswordHash`, the
    // texts from `texts`) when there is no file at the path. The file appears
    // whole or not at all. Returns false with a message when it could not be written.
    static bool createIfMissing(const QString& path, const QString& key, const QString& adminPasswordHash,
                                QString* error, const schema::NewFileTexts& texts = schema::builtinNewFileTexts());

    // Opens the file with the key and checks that it holds the five tables with
    // their columns. The check reads through a read-only connection, so a file
    // that fails it (a wrong key, a damaged file, a leftover "-wal" of another
    // file) is never written, not even by the engine's own clean-up. On failure
    // the connection stays closed, the file is left as it was, and *error says in
    // Chinese what is wrong with which file.
    //
    // A file that passes but cannot be written (a write-protected file, folder or
    // disk) is opened for reading only: *error then holds the one message that
    // says so, and every later write is refused with a message of its own. The
    // committed changes a killed run left in the "-wal" file are brought into the
    // file itself at once, so a copy of the file alone holds them.
    bool connect(const QString& path, const QString& key, QString* error);
    // The same for a reader that never writes: the file is opened read-only, its
    // journal mode is left as it is, and any write through the connection fails.
    bool connectReadOnly(const QString& path, const QString& key, QString* error);
    // Takes an engine whose connection is already made (a server's): every store
    // function then reads and writes through it. There is no file then, so the
    // file's own work (checkpoints, the check that the path still names the file)
    // is left out.
    void open(std::unique_ptr<Engine> engine);
    // Opens the Velmora database on a PostgreSQL server, named by a libpq
    // connection string (key=value pairs, a URI or service=NAME; the password
    // stays where libpq keeps it). A server that cannot be reached or holds no
    // Velmora tables yet is refused with *error naming the server; one whose
    // tables are of a newer version opens read-only with *error saying so, as a
    // newer file does. The windows' connection follows the changes other PCs
    // commit; a command that runs once and ends has no use for them.
    enum class OtherPcsChanges { Followed, Ignored };
    bool connectServer(const QString& conninfo, QString* error,
                       OtherPcsChanges otherPcsChanges = OtherPcsChanges::Followed);
    // Whether the data is on a server rather than in the file.
    bool isServer() const { return m_engine && !m_file; }
    // The server as the user knows it (never with a password); empty for the file.
    QString serverName() const { return m_serverName; }
    bool isConnected() const { return m_engine != nullptr; }
    // The server's engine, for the store's code that follows the connection;
    // nullptr for the file.
    PgEngine* serverEngine() const;

    // On a server, the connection can drop while the program runs. Then every
    // write is refused before it starts and nothing is shown as saved: the
    // first failure that meets the drop tells it once through the error sink,
    // naming the server and saying that the change under way and the ones after
    // are not saved; each change tried after that is refused with a short
    // message of its own, and failed reads say nothing more.
    bool isConnectionLost() const;
    // Tells the drop now when it was not told yet (one noticed between statements).
    void reportConnectionLost() const;
    // The program tries to connect again on its own: the message on a drop says so.
    void setReconnectingInBackground(bool reconnecting) { m_reconnectingInBackground = reconnecting; }
    // Connects to the server again after a drop, waiting at most
    // `timeoutSeconds`; never in the middle of a write transaction, whose
    // statements must not go on over a new connection. True when connected
    // (again); *error gets the reason when not.
    bool reconnectServer(QString* error, int timeoutSeconds);
    // The same without waiting: the connection is made from the event loop, and
    // the server's connection tells the outcome (PgConnection::reconnectFinished).
    // A connection made while a write transaction runs is not taken over.
    void startReconnectingServer(int timeoutSeconds);
    // The engine the store's code reads and writes through; nullptr when not connected.
    Engine* engine() const { return m_engine.get(); }

    // The file's format version (PRAGMA user_version): 0 for a file of the first
    // versions, schema::currentSchemaVersion() once it has had every step.
    int schemaVersion() const;
    // A file written by an earlier version lacks the steps added since (look-ups,
    // the pay and holiday tables, one record per day). They are made once, by
    // applySchemaSteps(), which takes seconds on a small file and most of a
    // minute on one with a thousand people's years: the program says so while it
    // runs, instead of connect() freezing the start in silence.
    bool lacksSchemaSteps() const;
    // Runs the missing steps in order, each in one transaction that also records
    // its version. A file that cannot take one (a full disk) still works as it
    // is: its look-ups only take longer, and the later steps wait for the next
    // start. Returns whether the file has every step now.
    bool applySchemaSteps();
    bool isReadOnly() const { return m_readOnly; }
    // What connect() did on its own that the user should hear of (a leftover
    // "-wal" of another file set aside); empty when nothing.
    QString openNotice() const { return m_openNotice; }
    QString filePath() const { return m_path; }
    // Brings the "-wal" into the file and closes the connection.
    void close();

    // Whether a write may go to the file now: the connection is open for writing
    // and the path still names the file that was opened (a sync or backup tool
    // may have deleted or replaced it). When not, the reason is reported through
    // the error sink and false returned; nothing is written.
    bool checkWritable();

    // Runs `work` in one write transaction: its changes are committed together
    // when it returns true, and none of them when it returns false or a commit
    // fails. Returns whether the changes were committed.
    bool writeTransaction(const std::function<bool()>& work);

    // Runs statements without bound values (schema work), stopping at the first
    // failure, which is left to the caller to report. For the store's own use.
    bool executeAll(const QStringList& statements);
    // Whether the file holds a table of this name.
    bool hasTable(const QString& table);

    // Where engine errors go: a message box in the program, a list in tests.
    void setErrorSink(ErrorSink sink) { m_errorSink = std::move(sink); }
    void reportError(const QString& message) const;

    // The engine's text for the last error on the connection.
    QString lastErrorText() const;

    // The encrypted file's own connection, for its file work (and tests) only;
    // nullptr for another engine.
    sqlite3* handle() const;
    // The file engine's kept statement of this text (see SqlCipherEngine), for
    // tests of the statement cache; nullptr for another engine.
    sqlite3_stmt* statement(const QString& sql);
    void releaseStatement(sqlite3_stmt* statement);

private:
    bool sameFileAsOpened() const;
    // Takes the connection the file code opened.
    void adopt(sqlite3* connection);

    std::unique_ptr<Engine> m_engine;
    SqlCipherEngine* m_file = nullptr; // m_engine, when it is the encrypted file's
    QString m_path;
    QString m_serverName;
    bool m_readOnly = false;
    QString m_openNotice;
    bool m_inTransaction = false;
    bool m_reconnectingInBackground = false;
    mutable int m_lossesTold = 0; // drops of the server's connection told so far
    // The identity of the opened file, to notice when the path names another one.
    quint64 m_device = 0;
    quint64 m_inode = 0;
    ErrorSink m_errorSink;
};

// The engine's text for the last error on a connection.
QString engineErrorText(sqlite3* db);

} // namespace velmora
