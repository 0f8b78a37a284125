/*
 * Wraps one libpq connection in a QObject. open and reconnect connect while blocking, while
 * startReconnect connects in the background: socket notifiers and a single-shot timer drive the
 * attempt, and finishAttempt swaps the new connection in. query and execute turn ? placeholders
 * into $n and send the values as text parameters. Every failed result passes through accept, which
 * fills m_lastError and m_lastSqlState and detects a broken connection through noteIfLost.
 * Channels given to listen are remembered and listened to again on every new connection.
 * Notifications are read after each statement, and whenever the socket turns readable between
 * statements, then emitted as notified. Free helpers build server descriptions with passwords
 * masked and write fields in COPY's text format.
 */
#include "pgconnection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

// Type numbers of the server's integer types (pg_type.oid).
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;

// libpq's messages end in a newline and may run over several lines.
QString oneLine(const char* message)
{
    // simplified collapses the newlines and runs of spaces into single spaces, so "could not
    // connect\n  detail\n" becomes "could not connect detail".
    return QString::fromUtf8(message).simplified();
}

// The password a connection string holds, written as key=value or in a URI,
// so that no message ever repeats it.
QStringList passwordsIn(const QString& conninfo)
{
    QStringList found;
    char* parseError = nullptr;
    // PQconninfoParse returns null when the string does not parse. The option array it returns
    // ends at an entry whose keyword is null.
    if (PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &parseError)) {
        for (PQconninfoOption* option = options; option->keyword; ++option) {
            if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
                found << QString::fromUtf8(option->val);
        }
        PQconninfoFree(options);
    }
    PQfreemem(parseError);
    // A string that does not parse is searched by hand.
    static const QRegularExpression pair(uR"(password\s*=\s*('(?:[^'\\]|\\.)*'|\S+))"_s);
    static const QRegularExpression uri(uR"(://[^:/@?]*:([^@/?]*)@)"_s);
    for (const QRegularExpression* pattern : {&pair, &uri}) {
        for (const QRegularExpressionMatch& match : pattern->globalMatch(conninfo))
            if (!match.captured(1).isEmpty())
                found << match.captured(1);
    }
    return found;
}

QString withoutPasswords(QString message, const QString& conninfo)
{
    for (const QString& password : passwordsIn(conninfo))
        message.replace(password, u"***"_s);
    return message;
}

QString serverText(const char* host, const char* port, const char* database)
{
    // An empty or missing host is shown as localhost. Host "db1", port "5432" and dbname "att"
    // give "db1:5432/att".
    QString text = host && *host ? QString::fromUtf8(host) : u"localhost"_s;
    if (port && *port)
        text += u':' + QString::fromUtf8(port);
    if (database && *database)
        text += u'/' + QString::fromUtf8(database);
    return text;
}

QByteArray valueText(const QVariant& value)
{
    // The server parses the value from text. Booleans go as true or false, doubles with 17
    // significant digits so they read back exactly, byte arrays unchanged, and everything else
    // through toString.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(value.toDouble(), 'g', 17);
    default:
        return value.toString().toUtf8();
    }
}

} // namespace

// ---- Rows --------------------------------------------------------------------

int PgRow::columnCount() const
{
    return PQnfields(m_result);
}

bool PgRow::isNull(int column) const
{
    return PQgetisnull(m_result, m_row, column) != 0;
}

QByteArrayView PgRow::bytes(int column) const
{
    // The view points into the result, so it is valid only while the PgRow's result lives.
    return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

QString PgRow::text(int column) const
{
    return QString::fromUtf8(bytes(column));
}

qint64 PgRow::number(int column) const
{
    // A text that is not a whole number gives 0.
    return bytes(column).toLongLong();
}

QVariant PgRow::value(int column) const
{
    if (isNull(column))
        return {};
    // Only the integer types become qint64. Every other type, numeric and boolean included, comes
    // back as its text.
    switch (PQftype(m_result, column)) {
    case kInt8:
    case kInt4:
    case kInt2:
        return number(column);
    default:
        return text(column);
    }
}

// ---- Placeholders ------------------------------------------------------------

QByteArray numberedPlaceholders(QStringView sql, int* count)
{
    // Copies the statement through unchanged and replaces each ? that stands outside quotes,
    // comments and dollar-quoted bodies with $1, $2 and so on. "UPDATE t SET a = ?, b = '?' WHERE
    // c = ?" becomes "UPDATE t SET a = $1, b = '?' WHERE c = $2", with a count of 2.
    QString out;
    out.reserve(sql.size() + 16);
    int number = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto copyUntil = [&](qsizetype end) {
        out += sql.mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or name; a doubled quote inside it is part of it.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, so the rest of the text is copied as it stands.
            copyUntil(qMin(j + 1, n));
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            // The comment ends at the newline, and the newline itself is copied on the next pass.
            copyUntil(end < 0 ? n : end);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/", i + 2);
            copyUntil(end < 0 ? n : end + 2);
        } else if (c == u'$' && (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_'))) {
            // $tag$ ... $tag$ (the tag may be empty); a $1 is left as it is.
            qsizetype j = i + 1;
            // A tag is letters and underscores, with digits only after its first character. In
            // "$1" the scan stops at the 1, no closing $ follows, and only the $ is copied.
            while (j < n && (sql[j].isLetter() || sql[j] == u'_' || (j > i + 1 && sql[j].isDigit())))
                ++j;
            if (j < n && sql[j] == u'$') {
                // The tag includes both dollar signs, for example "$fn$", and the body runs to the
                // next identical tag; with no closing tag the rest of the text is copied.
                const QStringView tag = sql.mid(i, j - i + 1);
                const qsizetype end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + tag.size());
            } else {
                copyUntil(i + 1);
            }
        } else if (c == u'?') {
            out += u'$' + QString::number(++number);
            ++i;
        } else {
            copyUntil(i + 1);
        }
    }
    if (count)
        *count = number;
    return out.toUtf8();
}

// ---- Messages ----------------------------------------------------------------

QString describeServer(const QString& conninfo)
{
    char* parseError = nullptr;
    // The parse error text is freed at once because it is not used; a string that does not parse
    // gets the fixed translated text.
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &parseError);
    PQfreemem(parseError);
    if (!options)
        return QCoreApplication::translate("velmora::PgConnection", "(无法解析的连接串)");
    const char* host = nullptr;
    const char* hostaddr = nullptr;
    const char* port = nullptr;
    const char* database = nullptr;
    const char* service = nullptr;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const QByteArrayView key(option->keyword);
        if (key == "host")
            host = option->val;
        else if (key == "hostaddr")
            hostaddr = option->val;
        else if (key == "port")
            port = option->val;
        else if (key == "dbname")
            database = option->val;
        else if (key == "service")
            service = option->val;
    }
    QString text;
    // A connection by service name with no host is shown as "service=name". Otherwise the host is
    // shown, or hostaddr when no host is given.
    if (service && *service && !(host && *host))
        text = u"service=%1"_s.arg(QString::fromUtf8(service));
    else
        text = serverText(host && *host ? host : hostaddr, port, database);
    // The options are freed only after the text is built, since host, port and the other pointers
    // point into them.
    PQconninfoFree(options);
    return text;
}

QString refusedChangeText(const QString& sql)
{
    // Picks the table name out of an INSERT INTO, UPDATE, DELETE FROM, TRUNCATE or COPY statement,
    // skipping ONLY and an opening double quote. "insert into PaySet (...)" gives payset, which
    // maps to the pay rules text. Any other statement gives an empty table and an empty result.
    static const QRegularExpression target(
        uR"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM|TRUNCATE(?:\s+TABLE)?|COPY)\s+(?:ONLY\s+)?"?(\w+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString table = target.match(sql).captured(1).toLower();
    if (table == u"colorset")
        return QCoreApplication::translate("velmora::PgConnection", "图例(考勤状态的颜色和文字)");
    if (table == u"passset")
        return QCoreApplication::translate("velmora::PgConnection", "管理员密码");
    if (table == u"payrule" || table == u"payset" || table == u"paywage" || table == u"payrest")
        return QCoreApplication::translate("velmora::PgConnection", "工资规则和工资");
    if (table.startsWith(u"holiday"))
        return QCoreApplication::translate("velmora::PgConnection", "节假日");
    if (table == u"otherss")
        return QCoreApplication::translate("velmora::PgConnection", "欢迎词和程序设置");
    if (table == u"who" || table == u"who_superseded")
        return QCoreApplication::translate("velmora::PgConnection", "考勤记录");
    if (table == u"namess")
        return QCoreApplication::translate("velmora::PgConnection", "人员名单");
    return {};
}

// ---- The connection ----------------------------------------------------------

PgConnection::PgConnection(QObject* parent) : QObject(parent)
{
    m_attemptTimer.setSingleShot(true);
    // The timer bounds the background attempt. When it fires first, the attempt ends with a
    // server-did-not-answer message, and finishAttempt ignores any later outcome.
    connect(&m_attemptTimer, &QTimer::timeout, this, [this] {
        finishAttempt(false, QCoreApplication::translate("velmora::PgConnection", "无法连接数据库服务器 %1:%2")
                                 .arg(describeServer(m_conninfo),
                                      QCoreApplication::translate("velmora::PgConnection", "服务器没有应答")));
    });
}

PgConnection::~PgConnection()
{
    close();
}

bool PgConnection::open(const QString& conninfo, QString* error)
{
    // open drops the remembered channels, so a new connection string does not inherit old LISTENs.
    // reconnect keeps them.
    close();
    m_conninfo = conninfo;
    m_channels.clear();
    return connectNow(error);
}

bool PgConnection::connectNow(QString* error, int timeoutSeconds)
{
    // A background attempt is cancelled and the socket notifier dropped before the old connection
    // is finished, so nothing keeps watching a closed socket.
    cancelAttempt();
    m_notifier.reset();
    if (m_conn)
        PQfinish(m_conn);
    const QByteArray conninfo = m_conninfo.toUtf8();
    if (timeoutSeconds > 0) {
        // The string is expanded after the timeout, so a connect_timeout it
        // names itself wins.
        const QByteArray timeout = QByteArray::number(timeoutSeconds);
        const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
        const char* const values[] = {timeout.constData(), conninfo.constData(), nullptr};
        // The last argument 1 has libpq read the dbname value as a whole connection string.
        m_conn = PQconnectdbParams(keywords, values, 1);
    } else {
        m_conn = PQconnectdb(conninfo.constData());
    }
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        // The message is built before PQfinish, because it reads the failed attempt's error text.
        // m_conn stays null after a failure.
        setError(connectFailure(m_conn));
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
        if (error)
            *error = m_lastError;
        return false;
    }
    return startUsing(error);
}

QString PgConnection::connectFailure(pg_conn* attempt) const
{
    // A string that failed before a host was chosen (an unknown service) is
    // named as written.
    const char* host = attempt ? PQhost(attempt) : nullptr;
    // Without an attempt, libpq could not even allocate one, and the reason given is lack of
    // memory. Any password in the reason is masked.
    const QString server =
        host && *host ? serverText(host, PQport(attempt), PQdb(attempt)) : describeServer(m_conninfo);
    const QString reason =
        attempt ? oneLine(PQerrorMessage(attempt)) : QCoreApplication::translate("velmora::PgConnection", "内存不足");
    return QCoreApplication::translate("velmora::PgConnection", "无法连接数据库服务器 %1:%2")
        .arg(server, withoutPasswords(reason, m_conninfo));
}

bool PgConnection::startUsing(QString* error)
{
    // Texts go both ways as UTF-8 whatever the server's or the client's locale.
    PQsetClientEncoding(m_conn, "UTF8");
    // A fresh connection clears the lost state, then LISTENs again on each remembered channel. The
    // first refused channel stops the loop with the error that accept set, and the socket is then
    // not watched.
    m_lost = false;
    m_lossText.clear();
    for (const QString& channel : std::as_const(m_channels)) {
        const QByteArray name = channel.toUtf8();
        char* quoted = PQescapeIdentifier(m_conn, name.constData(), size_t(name.size()));
        // PQescapeIdentifier double-quotes the name, so capitals and spaces in a channel name
        // survive.
        const QByteArray statement = quoted ? QByteArray("LISTEN ") + quoted : QByteArray();
        const bool listening = quoted && accept(PQexec(m_conn, statement.constData()), PGRES_COMMAND_OK, {});
        PQfreemem(quoted);
        if (!listening) {
            if (error)
                *error = m_lastError;
            return false;
        }
    }
    watchSocket();
    return true;
}

// ---- Connecting again without waiting ----------------------------------------

void PgConnection::startReconnect(int timeoutSeconds, const std::function<bool()>& mayTakeOver)
{
    // Only one background attempt runs at a time. A call made while one is running is ignored, its
    // mayTakeOver included.
    if (m_attempting)
        return;
    m_attempting = true;
    m_mayTakeOver = mayTakeOver;
    const QByteArray conninfo = m_conninfo.toUtf8();
    const QByteArray timeout = QByteArray::number(timeoutSeconds);
    // The string is expanded after the timeout, so a connect_timeout it names
    // itself wins; libpq leaves the waiting to us here, so the timer below keeps it.
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {timeout.constData(), conninfo.constData(), nullptr};
    m_attempt = PQconnectStartParams(keywords, values, 1);
    int seconds = timeoutSeconds;
    // The effective connect_timeout is read back from the attempt so that the timer matches what
    // the string chose, with at least 1 second. A string with connect_timeout=0 gives a 1000 ms
    // timer.
    if (PQconninfoOption* options = m_attempt ? PQconninfo(m_attempt) : nullptr) {
        for (PQconninfoOption* option = options; option->keyword; ++option) {
            if (qstrcmp(option->keyword, "connect_timeout") == 0 && option->val && *option->val)
                seconds = qMax(1, QByteArrayView(option->val).toInt());
        }
        PQconninfoFree(options);
    }
    m_attemptTimer.start(seconds * 1000);
    if (!m_attempt || PQstatus(m_attempt) == CONNECTION_BAD) {
        // Told from the event loop, as every other outcome.
        QTimer::singleShot(0, this, [this] { finishAttempt(false, connectFailure(m_attempt)); });
        return;
    }
    // libpq's polling starts as if PGRES_POLLING_WRITING had been returned.
    waitForAttempt(PGRES_POLLING_WRITING);
}

void PgConnection::waitForAttempt(int pollingStatus)
{
    // libpq may move to another socket (another address of the host) between steps.
    const int socket = PQsocket(m_attempt);
    // Without a socket the attempt cannot go on, and the failure is told from the event loop.
    if (socket < 0) {
        QTimer::singleShot(0, this, [this] { finishAttempt(false, connectFailure(m_attempt)); });
        return;
    }
    m_attemptNotifier = std::make_unique<QSocketNotifier>(
        socket, pollingStatus == PGRES_POLLING_READING ? QSocketNotifier::Read : QSocketNotifier::Write);
    connect(m_attemptNotifier.get(), &QSocketNotifier::activated, this, &PgConnection::stepAttempt);
}

void PgConnection::stepAttempt()
{
    // Let go after its own signal has returned.
    m_attemptNotifier->setEnabled(false);
    m_attemptNotifier.release()->deleteLater();
    // Each call advances the connection by one step. OK and FAILED end the attempt, and any other
    // status waits for the socket in the direction it asks for.
    switch (PQconnectPoll(m_attempt)) {
    case PGRES_POLLING_OK:
        finishAttempt(true, {});
        return;
    case PGRES_POLLING_FAILED:
        finishAttempt(false, connectFailure(m_attempt));
        return;
    case PGRES_POLLING_READING:
        waitForAttempt(PGRES_POLLING_READING);
        return;
    default:
        waitForAttempt(PGRES_POLLING_WRITING);
        return;
    }
}

void PgConnection::finishAttempt(bool connected, QString error)
{
    // The timer, a deferred failure and the last poll can each call this method; only the first
    // call gets past this point.
    if (!m_attempting)
        return; // told already
    m_attempting = false;
    if (m_attemptNotifier) {
        m_attemptNotifier->setEnabled(false);
        m_attemptNotifier.release()->deleteLater();
    }
    m_attemptTimer.stop();
    // The finished attempt moves into made, so m_attempt is already null when mayTakeOver runs.
    pg_conn* made = m_attempt;
    m_attempt = nullptr;
    // mayTakeOver can turn down a ready connection. It is then dropped with a message saying the
    // program is saving and to switch later.
    if (connected && m_mayTakeOver && !m_mayTakeOver()) {
        connected = false;
        error = QCoreApplication::translate("velmora::PgConnection", "连接已建立,但程序正在保存,稍后再换用");
    }
    if (!connected) {
        if (made)
            PQfinish(made);
        emit reconnectFinished(false, error);
        return;
    }
    // The old connection is finished only once the new one is ready, so a failed attempt leaves
    // the old one as it was.
    m_notifier.reset();
    if (m_conn)
        PQfinish(m_conn);
    m_conn = made;
    QString listenError;
    if (!startUsing(&listenError)) {
        // Connected but not listening: as good as not connected for the windows.
        m_lost = true;
        emit reconnectFinished(false, listenError);
        return;
    }
    emit reconnectFinished(true, {});
}

void PgConnection::cancelAttempt()
{
    // Emits nothing. A failure already queued with singleShot later finds m_attempting false and
    // stays silent.
    m_attempting = false;
    m_attemptNotifier.reset();
    m_attemptTimer.stop();
    if (m_attempt)
        PQfinish(m_attempt);
    m_attempt = nullptr;
}

void PgConnection::close()
{
    cancelAttempt();
    m_notifier.reset();
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool PgConnection::reconnect(QString* error, int timeoutSeconds)
{
    // Unlike open, this keeps m_channels, so startUsing listens to them again.
    return connectNow(error, timeoutSeconds);
}

QString PgConnection::serverName() const
{
    if (!m_conn)
        return describeServer(m_conninfo);
    // Once connected, the server is named from what libpq actually used rather than from the
    // string.
    return serverText(PQhost(m_conn), PQport(m_conn), PQdb(m_conn));
}

void PgConnection::setError(const QString& message, const QString& sqlState)
{
    m_lastError = message;
    m_lastSqlState = sqlState;
}

void PgConnection::noteIfLost()
{
    // The m_lost guard makes a broken connection count once in m_losses and emit connectionLost
    // once. The notifier is dropped because its socket is dead.
    if (m_conn && PQstatus(m_conn) == CONNECTION_BAD && !m_lost) {
        m_lost = true;
        ++m_losses;
        m_notifier.reset();
        m_lossText = QCoreApplication::translate("velmora::PgConnection", "与数据库服务器 %1 的连接断开了:%2")
                         .arg(serverName(), oneLine(PQerrorMessage(m_conn)));
        setError(m_lossText);
        emit connectionLost();
    }
}

bool PgConnection::accept(pg_result* result, int expectedStatus, const QString& sql)
{
    // accept always frees the result. Success clears the SQLSTATE of the last error.
    if (result && PQresultStatus(result) == expectedStatus) {
        PQclear(result);
        m_lastSqlState.clear();
        return true;
    }
    // A null result gives no SQLSTATE, and the reason comes from the connection's own message.
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    const QString reason = result && PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                               ? oneLine(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY))
                               : oneLine(PQerrorMessage(m_conn));
    if (result)
        PQclear(result);
    noteIfLost();
    // When the connection is gone, the loss message that noteIfLost set stays as the error.
    if (m_lost)
        return false;
    // 42501 is the SQLSTATE for insufficient privilege. The message names what only an
    // administrator may change, or is generic when refusedChangeText finds no table.
    if (state == u"42501") {
        // A clerk's role lacks the right: say what only an administrator may change.
        const QString what = refusedChangeText(sql);
        setError(what.isEmpty()
                     ? QCoreApplication::translate("velmora::PgConnection", "只有管理员可以这样做,没有执行。")
                     : QCoreApplication::translate("velmora::PgConnection", "只有管理员可以修改%1,这次修改没有保存。")
                           .arg(what),
                 state);
        return false;
    }
    setError(QCoreApplication::translate("velmora::PgConnection", "数据库服务器 %1 出错:%2").arg(serverName(), reason),
             state);
    return false;
}

bool PgConnection::bindValues(const QString& sql, const QVariantList& values, BoundStatement* bound)
{
    int placeholders = 0;
    bound->text = numberedPlaceholders(sql, &placeholders);
    // Two ? placeholders with three values, for example, are refused with a message before
    // anything is sent.
    if (placeholders != values.size()) {
        setError(QCoreApplication::translate("velmora::PgConnection", "语句有 %1 个待填的值,给了 %2 个")
                     .arg(placeholders)
                     .arg(values.size()));
        return false;
    }
    // Reserved, so that the pointers into the texts stay where they are.
    bound->texts.reserve(size_t(values.size()));
    for (const QVariant& value : values) {
        // An invalid or null QVariant is sent as SQL NULL through a null pointer.
        if (!value.isValid() || value.isNull()) {
            bound->pointers.push_back(nullptr);
        } else {
            bound->texts.push_back(valueText(value));
            bound->pointers.push_back(bound->texts.back().constData());
        }
    }
    return true;
}

bool PgConnection::query(const QString& sql, const QVariantList& values,
                         const std::function<bool(const PgRow&)>& eachRow, QStringList* columns)
{
    // The column list is cleared first, so a failed query leaves it empty.
    if (columns)
        columns->clear();
    bool columnsRead = false;
    const auto readColumns = [&](pg_result* result) {
        // Names are read once, from the first result that carries rows, including the final empty
        // one.
        if (!columns || columnsRead)
            return;
        columnsRead = true;
        for (int c = 0; c < PQnfields(result); ++c)
            columns->append(QString::fromUtf8(PQfname(result, c)));
    };
    if (!m_conn || m_lost) {
        setError(QCoreApplication::translate("velmora::PgConnection", "没有连接数据库服务器 %1").arg(serverName()));
        return false;
    }
    BoundStatement bound;
    if (!bindValues(sql, values, &bound))
        return false;
    // With no parameter types, the server infers each type from the statement; the values go in
    // text format.
    if (!PQsendQueryParams(m_conn, bound.text.constData(), int(values.size()), nullptr, bound.pointers.data(), nullptr,
                           nullptr, 0)) {
        noteIfLost();
        if (!m_lost)
            setError(QCoreApplication::translate("velmora::PgConnection", "数据库服务器 %1 出错:%2")
                         .arg(serverName(), oneLine(PQerrorMessage(m_conn))));
        return false;
    }
    // One row at a time, so that a long result is never held whole.
    PQsetSingleRowMode(m_conn);
    bool ok = true;
    bool reading = true;
    // Every result is read until libpq returns null, even after eachRow returns false, because the
    // connection takes no new command before that. Later rows are then read and dropped.
    while (pg_result* result = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK)
            readColumns(result);
        if (status == PGRES_SINGLE_TUPLE) {
            if (reading && eachRow)
                reading = eachRow(PgRow(result, 0));
            PQclear(result);
        } else if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            PQclear(result);
        } else if (ok) {
            ok = accept(result, PGRES_TUPLES_OK, sql);
        } else {
            PQclear(result);
        }
    }
    noteIfLost();
    if (m_lost)
        ok = false;
    if (ok)
        m_lastSqlState.clear();
    // Notifications that arrived together with the results are emitted after the query has
    // finished.
    readNotifications();
    return ok;
}

bool PgConnection::execute(const QString& sql, const QVariantList& values, qint64* affected)
{
    if (!m_conn || m_lost) {
        setError(QCoreApplication::translate("velmora::PgConnection", "没有连接数据库服务器 %1").arg(serverName()));
        return false;
    }
    pg_result* result = nullptr;
    if (values.isEmpty()) {
        // Without values a text may hold several statements (schema work).
        result = PQexec(m_conn, sql.toUtf8().constData());
    } else {
        BoundStatement bound;
        if (!bindValues(sql, values, &bound))
            return false;
        result = PQexecParams(m_conn, bound.text.constData(), int(values.size()), nullptr, bound.pointers.data(),
                              nullptr, nullptr, 0);
    }
    if (result && affected)
        *affected = QByteArrayView(PQcmdTuples(result)).toLongLong();
    // A statement that returns rows also counts as success; its rows are dropped.
    if (result && PQresultStatus(result) == PGRES_TUPLES_OK) {
        PQclear(result);
        m_lastSqlState.clear();
        readNotifications();
        return true;
    }
    const bool ok = accept(result, PGRES_COMMAND_OK, sql);
    readNotifications();
    return ok;
}

QVariant PgConnection::queryValue(const QString& sql, const QVariantList& values)
{
    // Returns the first column of the first row; with no row, or on failure, the result is an
    // invalid QVariant.
    QVariant first;
    query(sql, values, [&](const PgRow& row) {
        first = row.value(0);
        return false;
    });
    return first;
}

bool PgConnection::begin()
{
    return execute(u"BEGIN"_s);
}

bool PgConnection::commit()
{
    if (!m_conn || m_lost) {
        setError(QCoreApplication::translate("velmora::PgConnection", "没有连接数据库服务器 %1").arg(serverName()));
        return false;
    }
    // The server answers COMMIT of a transaction that a failed statement
    // spoiled with "ROLLBACK", and no error: that is no commit.
    pg_result* result = PQexec(m_conn, "COMMIT");
    if (result && PQresultStatus(result) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(result), "ROLLBACK") == 0) {
        PQclear(result);
        setError(QCoreApplication::translate("velmora::PgConnection",
                                             "数据库服务器 %1 上的这次修改已撤销:其中一条语句失败了")
                     .arg(serverName()),
                 u"25P02"_s);
        return false;
    }
    const bool ok = accept(result, PGRES_COMMAND_OK, u"COMMIT"_s);
    readNotifications();
    return ok;
}

bool PgConnection::rollback()
{
    return execute(u"ROLLBACK"_s);
}

int PgConnection::serverProcess() const
{
    // 0 when there is no connection.
    return m_conn ? PQbackendPID(m_conn) : 0;
}

bool PgConnection::inTransaction() const
{
    // Any status other than idle counts, including a failed transaction and an unknown status.
    return m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

bool PgConnection::copyIn(const QString& copyStatement, const std::function<bool(QByteArray* chunk)>& nextChunk)
{
    if (!startCopyIn(copyStatement))
        return false;
    QByteArray chunk;
    bool sent = true;
    // Chunks are sent until nextChunk returns false or a send fails.
    while (sent && nextChunk(&chunk)) {
        sent = putCopyData(chunk);
        chunk.clear();
    }
    // The COPY is always ended, so the connection leaves COPY mode. After a failed send, the
    // reason "stopped" makes the server drop the rows, and the result is false.
    return finishCopyIn(sent ? QString() : u"stopped"_s) && sent;
}

bool PgConnection::startCopyIn(const QString& copyStatement)
{
    if (!m_conn || m_lost) {
        setError(QCoreApplication::translate("velmora::PgConnection", "没有连接数据库服务器 %1").arg(serverName()));
        return false;
    }
    // Kept so that finishCopyIn can judge the server's answer against this statement.
    m_copyStatement = copyStatement;
    // A COPY that did not start leaves nothing to finish.
    return accept(PQexec(m_conn, copyStatement.toUtf8().constData()), PGRES_COPY_IN, copyStatement);
}

bool PgConnection::putCopyData(QByteArrayView data)
{
    if (data.isEmpty())
        return true;
    // PQputCopyData returns 1 when the data was sent or queued; anything else ends here.
    if (PQputCopyData(m_conn, data.constData(), int(data.size())) == 1)
        return true;
    noteIfLost();
    if (!m_lost)
        setError(QCoreApplication::translate("velmora::PgConnection", "数据库服务器 %1 出错:%2")
                     .arg(serverName(), oneLine(PQerrorMessage(m_conn))));
    return false;
}

bool PgConnection::finishCopyIn(const QString& giveUpReason)
{
    const QByteArray reason = giveUpReason.toUtf8();
    // A null reason ends the COPY normally; a reason makes the server fail it.
    if (PQputCopyEnd(m_conn, giveUpReason.isEmpty() ? nullptr : reason.constData()) != 1) {
        noteIfLost();
        return false;
    }
    bool ok = true;
    while (pg_result* result = PQgetResult(m_conn)) {
        if (ok)
            ok = accept(result, PGRES_COMMAND_OK, m_copyStatement);
        else
            PQclear(result);
    }
    // A COPY given up returns false even though it ended as asked.
    return ok && giveUpReason.isEmpty();
}

bool PgConnection::copyOut(const QString& copyStatement, const std::function<bool(QByteArrayView line)>& eachLine)
{
    if (!m_conn || m_lost) {
        setError(QCoreApplication::translate("velmora::PgConnection", "没有连接数据库服务器 %1").arg(serverName()));
        return false;
    }
    if (!accept(PQexec(m_conn, copyStatement.toUtf8().constData()), PGRES_COPY_OUT, copyStatement))
        return false;
    bool reading = true;
    char* buffer = nullptr;
    int length = 0;
    // With the last argument 0 the call waits for each row. A positive length is one row, -1 the
    // normal end, and -2 an error.
    while ((length = PQgetCopyData(m_conn, &buffer, 0)) > 0) {
        if (reading)
            reading = eachLine(QByteArrayView(buffer, length));
        PQfreemem(buffer);
    }
    // Only a normal end can succeed. The results that follow still have to be read before the
    // connection is free.
    bool ok = length == -1;
    while (pg_result* result = PQgetResult(m_conn)) {
        if (ok)
            ok = accept(result, PGRES_COMMAND_OK, copyStatement);
        else
            PQclear(result);
    }
    noteIfLost();
    return ok && !m_lost;
}

bool PgConnection::listen(const QString& channel)
{
    if (!m_conn || m_lost) {
        setError(QCoreApplication::translate("velmora::PgConnection", "没有连接数据库服务器 %1").arg(serverName()));
        return false;
    }
    const QByteArray name = channel.toUtf8();
    char* quoted = PQescapeIdentifier(m_conn, name.constData(), size_t(name.size()));
    if (!quoted) {
        setError(oneLine(PQerrorMessage(m_conn)));
        return false;
    }
    const QByteArray statement = QByteArray("LISTEN ") + quoted;
    PQfreemem(quoted);
    if (!accept(PQexec(m_conn, statement.constData()), PGRES_COMMAND_OK, {}))
        return false;
    // The channel is remembered only after the server accepted it, and only once, so that
    // startUsing listens to it again after a reconnect.
    if (!m_channels.contains(channel))
        m_channels << channel;
    return true;
}

void PgConnection::watchSocket()
{
    m_notifier.reset();
    const int socket = PQsocket(m_conn);
    if (socket < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        if (!m_conn)
            return;
        // Input between statements: notifications, or the server going away.
        if (!PQconsumeInput(m_conn)) {
            noteIfLost();
            return;
        }
        readNotifications();
    });
}

void PgConnection::readNotifications()
{
    if (!m_conn)
        return;
    // PQnotifies hands out only what libpq has already read. Each notice is copied and freed
    // before emitting, and m_notifyingProcess holds the sending server process while the signal
    // runs.
    while (PGnotify* notice = PQnotifies(m_conn)) {
        const QString channel = QString::fromUtf8(notice->relname);
        const QString payload = QString::fromUtf8(notice->extra);
        m_notifyingProcess = notice->be_pid;
        PQfreemem(notice);
        emit notified(channel, payload);
    }
}

void appendCopyField(QByteArray& line, const QVariant& value, bool first)
{
    // \N is COPY's text marker for NULL. Every field but the first is preceded by a tab.
    if (!value.isValid() || value.isNull()) {
        if (!first)
            line += '\t';
        line += "\\N";
        return;
    }
    appendCopyText(line, valueText(value), first);
}

void appendCopyText(QByteArray& line, QByteArrayView text, bool first)
{
    if (!first)
        line += '\t';
    // The runs between the four characters COPY escapes go in whole.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Backslash, tab, newline and carriage return become two characters each, so "a<tab>b" is
        // written as a, backslash, t, b.
        const char* escaped = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (!escaped)
            continue;
        line.append(text.data() + from, i - from);
        line.append(escaped, 2);
        from = i + 1;
    }
    // The run after the last escaped character, or the whole text when nothing needed escaping,
    // goes in here.
    line.append(text.data() + from, text.size() - from);
}

} // namespace velmora
