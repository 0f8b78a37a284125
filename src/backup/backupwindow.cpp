/*
 * A dialog listing the backups in the folder with their people and record counts, a button to take
 * a backup now and one to restore the selected backup. refresh rebuilds the table with placeholder
 * counts and starts one low-priority thread that summarizes each file in turn, posting each result
 * to the window's thread, where a generation number drops results of an earlier refresh.
 * stopCounting joins that thread before anything rebuilds the list or moves files. A file restore
 * goes through a question, the administrator password and an exclusive program lock before
 * restoreBackup, then connects again; a server restore checks the login role first.
 */
#include "backup/backupwindow.h"

#include "access/adminpassword.h"
#include "access/passwordhash.h"
#include "backup/backupcopy.h"
#include "backup/backupfiles.h"
#include "base/clock.h"
#include "base/dialogs.h"
#include "store/database.h"
#include "store/pgmigration.h"
#include "store/programlock.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

constexpr int kDateColumn = 0;
constexpr int kPeopleColumn = 1;
constexpr int kRecordsColumn = 2;
// Placeholder in both count columns; counted() looks for it in the records column to tell a row
// still waiting.
const QString kCounting = u"…"_s;

} // namespace

BackupWindow::BackupWindow(Database& database, QString key, QString folder, const Clock& clock, Dialogs& dialogs,
                           ProgramLock* programLock, QWidget* parent)
    : QDialog(parent), m_database(database), m_key(std::move(key)), m_folder(std::move(folder)), m_clock(clock),
      m_dialogs(dialogs), m_programLock(programLock)
{
    setObjectName(u"备份与恢复"_s);
    setWindowTitle(tr("备份与恢复"));
    // Closing deletes the window, and the destructor joins the counting thread first.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(460, 340);

    auto* folderLabel = new QLabel(tr("备份文件夹:%1").arg(QDir::toNativeSeparators(m_folder)), this);
    folderLabel->setWordWrap(true);
    m_list = new QTableWidget(0, 3, this);
    m_list->setObjectName(u"备份列表"_s);
    m_list->setHorizontalHeaderLabels({tr("日期"), tr("人数"), tr("记录数")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(kDateColumn, QHeaderView::Stretch);

    m_backupButton = new QPushButton(tr("立即备份"), this);
    m_restoreButton = new QPushButton(tr("恢复所选"), this);
    auto* closeButton = new QPushButton(tr("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_backupButton);
    buttons->addWidget(m_restoreButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(folderLabel);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    if (m_database.isServer()) {
        // The same controls in their places; what differs on a server is said where it applies.
        folderLabel->setToolTip(tr("服务器 %1 上的数据备份成这台电脑上的数据库文件,每一份都能当作文件打开。")
                                    .arg(m_database.serverName()));
        m_backupButton->setToolTip(tr("把服务器 %1 上的全部数据备份成一个文件").arg(m_database.serverName()));
        m_restoreButton->setToolTip(tr("用所选的备份替换服务器上的全部数据:只有管理员角色可以恢复"));
    }
    connect(m_backupButton, &QPushButton::clicked, this, &BackupWindow::backupNow);
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupWindow::restoreSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    refresh();
}

BackupWindow::~BackupWindow()
{
    // The counting thread uses `this`, so it must end before the members go.
    stopCounting();
}

void BackupWindow::stopCounting()
{
    if (!m_counter)
        return;
    // countRows reads the flag only between files, so the file being summarized is finished before
    // wait() returns; the flag is cleared again so the next thread starts unstopped.
    m_stop = true;
    m_counter->wait();
    delete m_counter;
    m_counter = nullptr;
    m_stop = false;
}

bool BackupWindow::counted() const
{
    // A row whose file could not be read shows the unreadable text instead, so it counts as
    // counted.
    for (int row = 0; row < m_list->rowCount(); ++row)
        if (m_list->item(row, kRecordsColumn)->text() == kCounting)
            return false;
    return true;
}

void BackupWindow::refresh()
{
    stopCounting();
    // Results of an earlier thread may still be queued after it was joined; a new generation makes
    // showCount drop them.
    const int generation = ++m_generation;
    const QList<BackupEntry> backups = listBackups(m_folder);
    m_list->setRowCount(0);
    QStringList paths;
    for (const BackupEntry& backup : backups) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto* date = new QTableWidgetItem(backup.taken.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        // The full path rides on the date cell; restoreSelected reads it back from there.
        date->setData(Qt::UserRole, backup.path);
        m_list->setItem(row, kDateColumn, date);
        m_list->setItem(row, kPeopleColumn, new QTableWidgetItem(kCounting));
        m_list->setItem(row, kRecordsColumn, new QTableWidgetItem(kCounting));
        paths << backup.path;
    }
    if (!backups.isEmpty())
        m_list->selectRow(0);
    m_restoreButton->setEnabled(!backups.isEmpty());
    if (!paths.isEmpty()) {
        // The paths are copied into the thread so it never reads the table off the window's
        // thread.
        m_counter = QThread::create([this, paths, generation] { countRows(paths, generation); });
        m_counter->start(QThread::LowPriority);
    }
}

// In the counting thread: each backup opened for reading on a connection of its own.
void BackupWindow::countRows(const QStringList& paths, int generation)
{
    for (int row = 0; row < paths.size() && !m_stop; ++row) {
        const BackupSummary summary = summarizeDatabaseFile(paths[row], m_key);
        // Queued with the window as context, so the table is only written on the window's thread.
        QMetaObject::invokeMethod(
            this, [this, generation, row, summary] { showCount(generation, row, summary.people, summary.records); },
            Qt::QueuedConnection);
    }
}

void BackupWindow::showCount(int generation, int row, int people, qint64 records)
{
    // Row bound checked as well, since the table may have been cleared since the call was queued.
    if (generation != m_generation || row >= m_list->rowCount())
        return;
    const QString unreadable = tr("打不开");
    // summarizeDatabaseFile leaves -1 in a count it could not read; such a count shows as
    // unreadable.
    m_list->item(row, kPeopleColumn)->setText(people < 0 ? unreadable : QString::number(people));
    m_list->item(row, kRecordsColumn)->setText(records < 0 ? unreadable : QString::number(records));
}

void BackupWindow::backupNow()
{
    QString error;
    // An empty path means the backup failed and *error says why.
    if (takeBackup(m_database, m_key, m_folder, m_clock, &error).isEmpty()) {
        m_dialogs.inform(error, tr("备份失败"));
        return;
    }
    // Refresh so the new file is listed and counting starts over.
    refresh();
}

bool BackupWindow::administratorAgrees()
{
    const QString stored = readAdminPassword(m_database);
    // No stored password that needs a login: the restore goes ahead without asking.
    if (!loginNeededAtStart(stored))
        return true;
    const std::optional<QString> typed = m_dialogs.secretInput(tr("请输入管理员密码"));
    // A cancelled prompt refuses quietly, with no message.
    if (!typed)
        return false;
    if (!passwordMatches(stored, *typed)) {
        m_dialogs.inform(tr("管理员密码不对,没有恢复。"), tr("恢复失败"));
        return false;
    }
    return true;
}

void BackupWindow::restoreSelected()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    const QString path = m_list->item(row, kDateColumn)->data(Qt::UserRole).toString();
    const QString when = m_list->item(row, kDateColumn)->text();
    if (m_database.isServer()) {
        restoreOntoServer(path, when);
        return;
    }
    if (!m_dialogs.ask(tr("要用 %1 的备份替换现在的数据吗?现在的数据会先另存为一个备份。").arg(when), tr("恢复所选")))
        return;
    if (!administratorAgrees())
        return;
    const QString databasePath = m_database.filePath();
    // Another running copy has the file open and would go on writing into the
    // file that is replaced.
    std::optional<ProgramLock> ownHold;
    // Without a hold from the caller, the window takes its own shared one; the optional keeps it
    // until the method returns.
    ProgramLock* hold = m_programLock;
    if (!hold)
        hold = &ownHold.emplace(databasePath, ProgramLock::Shared);
    // Becoming exclusive fails while another running copy holds the file; nothing has been touched
    // yet.
    if (!hold->change(ProgramLock::Exclusive)) {
        m_dialogs.inform(tr("没有恢复,数据没有改动:%1。请先关闭其他正在运行的 Velmora,再恢复。").arg(hold->problem()),
                         tr("恢复失败"));
        return;
    }
    // No backup file is read by the counting thread while the restore writes and renames files.
    stopCounting();
    QString error;
    const bool done = restoreBackup(m_database, databasePath, m_key, path, m_folder, m_clock, &error);
    // Back to shared whether or not the restore went through.
    hold->change(ProgramLock::Shared);
    // Connected again whatever happened: the program goes on with the file in place.
    QString connectError;
    // restoreBackup leaves the database closed; a connect error is added on its own line after any
    // restore error.
    if (!m_database.isConnected() && !m_database.connect(databasePath, m_key, &connectError))
        error += (error.isEmpty() ? QString() : u"\n"_s) + connectError;
    // A restore that worked is still reported as failed if the database could not be connected
    // again.
    if (!done || !m_database.isConnected()) {
        m_dialogs.inform(error, tr("恢复失败"));
        refresh();
        return;
    }
    // Emitted only once connected, so windows that listen read the restored data.
    emit restored();
    refresh();
    m_dialogs.inform(tr("已恢复 %1 的备份。恢复前的数据已另存为备份。").arg(when), tr("备份与恢复"));
}

void BackupWindow::restoreOntoServer(const QString& path, const QString& when)
{
    // A clerk's role is told at once, before any question.
    QString refusal;
    // The role is checked before the question, so a clerk is never asked to confirm a restore that
    // will be refused.
    if (!mayReplaceServerData(m_database, &refusal)) {
        m_dialogs.inform(refusal, tr("恢复失败"));
        return;
    }
    if (!m_dialogs.ask(tr("要用 %1 的备份替换服务器 %2 上的全部数据吗?所有电脑看到的数据都会换掉;"
                          "服务器现在的数据会先另存为一个备份。")
                           .arg(when, m_database.serverName()),
                       tr("恢复所选")))
        return;
    if (!administratorAgrees())
        return;
    stopCounting();
    QString error;
    const bool done = restoreServerBackup(m_database, m_key, path, m_folder, m_clock, &error);
    // Refreshed even on failure, since the server's data may already have been kept as a new
    // backup.
    refresh();
    if (!done) {
        m_dialogs.inform(error, tr("恢复失败"));
        return;
    }
    emit restored();
    m_dialogs.inform(tr("已恢复 %1 的备份。服务器原来的数据已另存为备份。").arg(when), tr("备份与恢复"));
}

} // namespace velmora
