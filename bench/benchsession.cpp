#include "benchsession.h"

#include "app/mainwindow.h"
#include "app/shell.h"
#include "base/clock.h"
#include "roster/namelist.h"
#include "store/database.h"
#include "store/engine.h"
#include "store/folders.h"
#include "store/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <tuple>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmora::bench {

std::string benchmarkName(const std::string& suite, const DataSet& data)
{
    return suite + '/' + data.label.toStdString();
}

QString dataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("VELMORA_BENCH_DATA");
    return QDir(fromEnvironment.isEmpty() ? u"bench-data"_s : fromEnvironment).absolutePath();
}

namespace {
// The generated file as the program has it after its first connect: the program
// adds its indexes to a file that lacks them, which would change the generated
// file through a hard link and cost every measured start the index build. So the
// suites run on a copy kept beside it, brought up to date here, once, unmeasured.
QString preparedCopyOf(const QString& label, const QString& generated)
{
    const QString folder = dataFolder() + u"/prepared"_s;
    QDir().mkpath(folder);
    const QString prepared = folder + u'/' + label + u".dat"_s;
    if (!QFileInfo::exists(prepared)) {
        const QString partial = prepared + u".partial"_s;
        QFile::remove(partial);
        if (!QFile::copy(generated, partial) || !QFile::rename(partial, prepared))
            return {};
    }
    Database database;
    QString error;
    // The look-ups the program adds to an older file at its first start.
    if (!database.connect(prepared, optionItem(10), &error) ||
        (database.lacksSchemaSteps() && !database.applySchemaSteps()))
        return {};
    return prepared;
}
} // namespace

QList<DataSet> availableDataSets()
{
    QList<DataSet> sets;
    for (const QString& label : {u"household"_s, u"agency"_s}) {
        const QString path = dataFolder() + u'/' + label + u".dat"_s;
        if (!QFileInfo::exists(path))
            continue;
        const QString prepared = preparedCopyOf(label, path);
        if (prepared.isEmpty())
            qWarning("cannot prepare a copy of %s", qPrintable(path));
        else
            sets.append({label, prepared});
    }
    return sets;
}

QString benchServer()
{
    return qEnvironmentVariable("VELMORA_BENCH_SERVER");
}

QString serverConninfo(const DataSet& data)
{
    return benchServer() + u" dbname="_s + data.label;
}

QString programPath()
{
    return QString::fromUtf8(VELMORA_PROGRAM_PATH);
}

QString peakRssProbePath()
{
    return QString::fromUtf8(VELMORA_PEAKRSS_PATH);
}

bool linkOrCopy(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

qint64 procStatusKb(const QString& statusText, const QString& field)
{
    const QRegularExpression line(u"^"_s + QRegularExpression::escape(field) + u":\\s*(\\d+)\\s*kB"_s,
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(statusText);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

namespace {
// The person's newest record time; the index on name and time finds it at once.
QDate lastDayOf(Database& database, const QString& name)
{
    QDate day;
    database.engine()->query(u"SELECT max(mytime) FROM who WHERE myname = ?"_s, {name}, [&](const EngineRow& row) {
        if (!row.isNull(0))
            day = QDate::fromString(row.text(0).left(10), u"yyyy-MM-dd"_s);
        return false;
    });
    return day;
}
} // namespace

ProgramSession::ProgramSession(const DataSet& data, FileUse use, bool withWindow)
    : m_root(dataFolder() + u"/run-XXXXXX"_s), m_clock(std::make_unique<SystemClock>())
{
    if (!m_root.isValid()) {
        m_error = u"cannot make a folder in "_s + dataFolder();
        return;
    }
    const QString root = m_root.path() + u'/';
    for (const QString& folder : {u"program"_s, u"home-data"_s, u"tmp"_s, u"Desktop"_s})
        QDir(root).mkpath(folder);
    const SystemFolders folders{root + u"program"_s, root + u"home-data"_s, root + u"tmp"_s, root + u"Desktop"_s};
    if (use == FileUse::Server) {
        QFile settings(settingsFilePath(folders));
        if (benchServer().isEmpty() || !settings.open(QIODevice::WriteOnly) ||
            settings.write(u"[database]\nserver=%1\n"_s.arg(serverConninfo(data)).toUtf8()) < 0) {
            m_error = u"no server to run on (VELMORA_BENCH_SERVER)"_s;
            return;
        }
    }
    const QString file = databaseFilePath(folders);
    // On the server the file is not used at all.
    const bool placed = use == FileUse::Server  ? true
                        : use == FileUse::Shared ? linkOrCopy(data.path, file)
                                                 : QFile::copy(data.path, file);
    if (!placed) {
        m_error = u"cannot place "_s + data.path + u" at "_s + file;
        return;
    }
    // A fresh copy is hundreds of MB of dirty pages: written out now, they do not
    // slow the commits that the marking benchmarks measure.
    if (use == FileUse::Copy) {
        QFile copy(file);
        if (copy.open(QIODevice::ReadWrite))
            ::fsync(copy.handle());
    }
    m_shell = std::make_unique<Shell>(folders, m_dialogs, *m_clock);
    if (!m_shell->start()) {
        m_error = m_dialogs.messages().join(u'\n');
        return;
    }
    m_names = namesOf(readNameList(m_shell->database()));
    if (m_names.isEmpty()) {
        m_error = u"the roster of "_s + data.path + u" is empty"_s;
        return;
    }
    m_lastRecordedDay = lastDayOf(m_shell->database(), m_names.at(m_names.size() / 2));
    if (!m_lastRecordedDay.isValid()) {
        m_error = u"no records in "_s + data.path;
        return;
    }
    if (withWindow)
        openWindow();
}

void ProgramSession::openWindow()
{
    if (m_window || !ok())
        return;
    m_window = std::make_unique<MainWindow>(m_shell->context());
    m_window->show();
    m_window->initialize();
    if (!m_window->isUnlocked())
        m_error = u"the main window stayed locked"_s;
}

ProgramSession::~ProgramSession()
{
    m_window.reset();
    m_shell.reset();
}

AppContext& ProgramSession::context()
{
    return m_shell->context();
}

Database& ProgramSession::database()
{
    return m_shell->database();
}

namespace {
// One session per file and use. Two sessions on the same shared file would open
// one file under two names in one process: the engine keeps one shared-memory
// index per file but a write-ahead log per name, so the second connection would
// read the first one's pages from the wrong log and find the file unreadable.
using SessionKey = std::tuple<QString, ProgramSession::FileUse>;
std::map<SessionKey, std::unique_ptr<ProgramSession>>& sessions()
{
    static std::map<SessionKey, std::unique_ptr<ProgramSession>> all;
    return all;
}
} // namespace

ProgramSession& session(const DataSet& data, ProgramSession::FileUse use, bool withWindow)
{
    auto& slot = sessions()[{data.path, use}];
    if (!slot)
        slot = std::make_unique<ProgramSession>(data, use, withWindow);
    else if (withWindow)
        slot->openWindow();
    return *slot;
}

void endSessions()
{
    sessions().clear();
}

} // namespace velmora::bench
