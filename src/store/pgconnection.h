#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;
class QSocketNotifier;

namespace velmora {

// One row of a server result, valid only during the call that gets it.
class PgRow {
public:
    PgRow(pg_result* result, int row) : m_result(result), m_row(row) {}
    int columnCount() const;
    bool isNull(int column) const;
    // The value's text as the server sent it, without a copy.
    QByteArrayView bytes(int column) const;
    QString text(int column) const;  // NULL reads as an empty text
    qint64 number(int column) const; // NULL and a text that is no number read as 0
    // The value as a number for the server's integer types, else as a text;
    // an invalid QVariant for NULL.
    QVariant value(int column) const;

private:
    pg_result* m_result;
    int m_row;
};

// The text of a statement with "?" placeholders numbered as the server wants
// them ($1, $2, ...), skipping quoted texts and names, comments and
// dollar-quoted bodies. *count gets the number of placeholders.
QByteArray numberedPlaceholders(QStringView sql, int* count = nullptr);

// A connection to a Velmora database on a PostgreSQL server, through libpq.
//
// Values are always bound, never pasted into a statement's text. Errors are
// kept as a Chinese message naming the server (never its password) and the
// server's reason; a change a clerk's role may not make gets a message saying
// that only an administrator may, instead of the server's text.
//
// A connection that drops is noticed on the next statement (or by the socket
// going quiet on its own): isLost() then says so, connectionLost() is emitted
// once, and reconnect() tries again, listening on the same channels.
class PgConnection : public QObject {
    Q_OBJECT
public:
    explicit PgConnection(QObject* parent = nullptr);
    ~PgConnection() override;

    // Connects with a libpq connection string (key=value pairs, a URI or a
    // service name). False with *error set when the server cannot be reached.
    bool open(const QString& conninfo, QString* error);
    void close();
    bool isOpen() const;
    // Whether the connection was open and dropped since.
    bool isLost() const { return m_lost; }
    // Tries to connect again to the same server; listens again on the channels.
    // Waits at most `timeoutSeconds` for the server (0: as long as the
    // connection string says), unless the string names a connect_timeout of its own.
    bool reconnect(QString* error, int timeoutSeconds = 0);
    // The same without waiting: the connection is made from the event loop, the
    // program going on meanwhile, and reconnectFinished() tells the outcome.
    // Waits at most `timeoutSeconds` (or the string's own connect_timeout). A
    // connection made is taken over only when `mayTakeOver` (when given) agrees
    // at that moment; else it is let go and the outcome is a failure. A second
    // call while one is under way does nothing.
    void startReconnect(int timeoutSeconds, const std::function<bool()>& mayTakeOver = {});
    bool isReconnecting() const { return m_attempting; }
    // How many times the connection dropped since it was opened.
    int losses() const { return m_losses; }
    // Why the connection dropped, naming the server: kept from the moment it was
    // noticed until it is made again, whatever failed after.
    QString lossText() const { return m_lossText; }

    // The server as the user knows it: its host or socket folder, port and
    // database. Never holds a password.
    QString serverName() const;

    // Runs a statement with its bound values (NULL for an invalid QVariant),
    // handing each row to `eachRow`, which returns false to stop reading. False
    // on failure, with lastError() and lastSqlState() set.
    // `columns`, when given, gets the names of the result's columns, also for a
    // result without rows.
    bool query(const QString& sql, const QVariantList& values, const std::function<bool(const PgRow&)>& eachRow,
               QStringList* columns = nullptr);
    // Runs a statement that returns no rows; *affected gets the rows it changed.
    bool execute(const QString& sql, const QVariantList& values = {}, qint64* affected = nullptr);
    // The first column of the first row, or an invalid QVariant (also for NULL).
    QVariant queryValue(const QString& sql, const QVariantList& values = {});

    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // COPY ... FROM STDIN: `nextChunk` fills its argument with the next piece of
    // data in COPY's text format and returns false when there is no more.
    bool copyIn(const QString& copyStatement, const std::function<bool(QByteArray* chunk)>& nextChunk);
    // The same in steps, for data that is pushed rather than pulled: start, put
    // pieces, and finish (with a reason when the data is given up, which ends
    // the COPY with an error and stores nothing).
    bool startCopyIn(const QString& copyStatement);
    bool putCopyData(QByteArrayView data);
    bool finishCopyIn(const QString& giveUpReason = {});
    // COPY ... TO STDOUT: hands each line of data to `eachLine`.
    bool copyOut(const QString& copyStatement, const std::function<bool(QByteArrayView line)>& eachLine);

    // Listens on a notification channel: notified() is emitted for each
    // notification while the program's event loop runs.
    bool listen(const QString& channel);
    // The server process of this connection, and that of the connection whose
    // notification notified() is handing out: the same for the connection's own
    // changes.
    int serverProcess() const;
    int notifyingProcess() const { return m_notifyingProcess; }

    QString lastError() const { return m_lastError; }
    // The five-character SQLSTATE of the last failure, empty when none.
    QString lastSqlState() const { return m_lastSqlState; }

    // libpq's own connection, for the store's code only.
    pg_conn* handle() const { return m_conn; }

signals:
    void notified(const QString& channel, const QString& payload);
    void connectionLost();
    // The outcome of startReconnect(): connected (and listening again), or not, with the reason.
    void reconnectFinished(bool connected, const QString& error);

private:
    // A statement's text with its placeholders numbered, and its values as the
    // texts libpq sends (a null pointer for NULL).
    struct BoundStatement {
        QByteArray text;
        std::vector<QByteArray> texts;
        std::vector<const char*> pointers;
    };
    // False, with the error set, when the text's placeholders and the values differ in number.
    bool bindValues(const QString& sql, const QVariantList& values, BoundStatement* bound);
    bool connectNow(QString* error, int timeoutSeconds = 0);
    // The message for a connection that could not be made, naming the server.
    QString connectFailure(pg_conn* attempt) const;
    // Takes m_conn, just connected, into use: encoding, listening, the socket.
    bool startUsing(QString* error);
    void waitForAttempt(int pollingStatus);
    void stepAttempt();
    void finishAttempt(bool connected, QString error);
    void cancelAttempt();
    void watchSocket();
    void readNotifications();
    // Checks a result; on failure sets the error from it and the statement.
    bool accept(pg_result* result, int expectedStatus, const QString& sql);
    void setError(const QString& message, const QString& sqlState = {});
    void noteIfLost();

    pg_conn* m_conn = nullptr;
    QString m_conninfo;
    QStringList m_channels;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_lost = false;
    int m_losses = 0;
    QString m_lossText;
    // A connection being made again without waiting.
    bool m_attempting = false;
    pg_conn* m_attempt = nullptr;
    std::unique_ptr<QSocketNotifier> m_attemptNotifier;
    QTimer m_attemptTimer;
    std::function<bool()> m_mayTakeOver;
    QString m_lastError;
    QString m_lastSqlState;
    QString m_copyStatement;
    int m_notifyingProcess = 0;
};

// Puts one value into a line of COPY's text format (NULL as \N), with a tab
// before it unless it is the line's first.
void appendCopyField(QByteArray& line, const QVariant& value, bool first);
// The same for a value given as the bytes of its text.
void appendCopyText(QByteArray& line, QByteArrayView text, bool first);

// The server named by a connection string without connecting: host or socket,
// port and database, as serverName() gives them. Never holds a password.
QString describeServer(const QString& conninfo);

// What a refused change was about, in the words of the program: the legend, the
// administrator password, the pay rules... from the table a statement changes.
QString refusedChangeText(const QString& sql);

} // namespace velmora
