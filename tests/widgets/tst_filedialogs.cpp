// The program's file dialogs as a person uses them: browsing the folder of the
// open database must leave the engine's locks alone and list none of its files;
// a save dialog starts in a folder that exists.
#include "base/outputguard.h"
#include "testdatabase.h"
#include "widgets/qtdialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// The inodes on which this process holds a POSIX lock, from /proc/locks.
QSet<qulonglong> lockedInodes()
{
    QSet<qulonglong> inodes;
    QFile locks(u"/proc/locks"_s);
    if (!locks.open(QIODevice::ReadOnly))
        return inodes;
    const QByteArray pid = QByteArray::number(::getpid());
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields.at(1) == "POSIX" && fields.at(4) == pid)
            inodes.insert(fields.at(5).split(':').last().toULongLong());
    }
    return inodes;
}

qulonglong inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qulonglong(info.st_ino) : 0;
}

QFileDialog* shownFileDialog()
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible())
                return dialog;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return nullptr;
}

// Names the dialog lists in its current folder, once it has read the folder and
// shown it in the detailed view (with each file's type) for a while.
QStringList listedNames(QFileDialog* dialog)
{
    dialog->setViewMode(QFileDialog::Detail);
    auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
    if (!view)
        return {u"<no view>"_s};
    QStringList names;
    QDeadlineTimer settled(1500);
    while (!settled.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            names << view->model()->index(row, 0, root).data().toString();
            // What the type column shows is asked for too, as the view does.
            view->model()->index(row, 2, root).data();
            view->model()->index(row, 0, root).data(Qt::DecorationRole);
        }
    }
    return names;
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { forgetProtectedFiles(); }

    // Browsing the folder of the open database, in both kinds of dialog.
    void browsingKeepsTheLocksAndHidesTheDatabase_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("startedThere"); // the program's working folder is the data folder
        QTest::newRow("open") << false << false;
        QTest::newRow("save") << true << false;
        QTest::newRow("open, started in the data folder") << false << true;
        QTest::newRow("save, started in the data folder") << true << true;
    }
    void browsingKeepsTheLocksAndHidesTheDatabase()
    {
        QFETCH(bool, save);
        QFETCH(bool, startedThere);
        TestDatabase fixture;
        const QString database = fixture.folders.databasePath();
        const QString folder = QFileInfo(database).absolutePath();
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2012/05/07"_s, u"1"_s));
        for (const char* name : {"Velmora.ini", "notes.txt", "holidays.ics"}) {
            QFile file(folder + u'/' + QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[x]\n") == 4);
        }
        QVERIFY(QFileInfo::exists(database + u"-shm"_s));
        protectDatabaseFiles(database, folder + u"/backup"_s);

        QSet<qulonglong> engineFiles;
        for (const QString& path : QStringList{database, database + u"-wal"_s, database + u"-shm"_s})
            engineFiles.insert(inodeOf(path));
        const QSet<qulonglong> before = lockedInodes() & engineFiles;
        QVERIFY2(!before.isEmpty(), "the engine holds no lock on the open database");

        const QString workingFolder = QDir::currentPath();
        if (startedThere)
            QVERIFY(QDir::setCurrent(folder));
        const auto back = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
        QtDialogs dialogs;
        QStringList listed;
        QTimer::singleShot(0, this, [&] {
            if (QFileDialog* dialog = shownFileDialog()) {
                listed = listedNames(dialog);
                dialog->reject();
            }
        });
        if (save)
            dialogs.saveFileName(u"导出"_s, folder + u"/out.csv"_s, u"所有文件 (*)"_s, u"csv"_s);
        else
            dialogs.openFileName(u"导入"_s, folder, u"所有文件 (*)"_s);

        QCOMPARE(lockedInodes() & engineFiles, before);
        QVERIFY2(listed.contains(u"notes.txt"_s), qPrintable(listed.join(u", "_s)));
        QVERIFY2(listed.contains(u"holidays.ics"_s), qPrintable(listed.join(u", "_s)));
        for (const QString& hidden : {u"Velmora.dat"_s, u"Velmora.dat-wal"_s, u"Velmora.dat-shm"_s, u"Velmora.ini"_s})
            QVERIFY2(!listed.contains(hidden), qPrintable(listed.join(u", "_s)));
        // The engine still works on the same files.
        QVERIFY(addTestRecord(fixture.db, u"小张"_s, u"2012/05/08"_s, u"2"_s));
        QCOMPARE(countRows(fixture.db, "SELECT count(*) FROM who"), 2);
    }

    // A suggested folder that does not exist (no Desktop) gives way to one that
    // does, and the chosen path is in that folder, not a mangled one.
    void saveStartsInAFolderThatExists()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + u"/.config"_s));
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        QString startedIn;
        const auto acceptWhenShown = [&] {
            startedIn.clear();
            QTimer::singleShot(0, this, [&] {
                if (QFileDialog* dialog = shownFileDialog()) {
                    startedIn = dialog->directory().absolutePath();
                    static_cast<QDialog*>(dialog)->accept(); // public in QDialog
                }
            });
        };
        const QString filter = u"CSV 文件(*.csv)"_s;

        forgetLastSaveFolder();
        QtDialogs dialogs;
        acceptWhenShown();
        std::optional<QString> chosen = dialogs.saveFileName(u"导出"_s, home.path() + u"/Desktop/小张.csv"_s, filter,
                                                             u"csv"_s);
        QCOMPARE(startedIn, home.path());
        QVERIFY(chosen);
        QCOMPARE(*chosen, home.path() + u"/小张.csv"_s);

        // Documents comes before the home folder (a fresh start: nothing used yet).
        QVERIFY(QDir(home.path()).mkpath(u"Documents"_s));
        forgetLastSaveFolder();
        acceptWhenShown();
        chosen = dialogs.saveFileName(u"导出"_s, home.path() + u"/Desktop/李四.csv"_s, filter, u"csv"_s);
        QCOMPARE(startedIn, home.path() + u"/Documents"_s);
        QVERIFY(chosen);
        QCOMPARE(*chosen, home.path() + u"/Documents/李四.csv"_s);

        // The folder last used comes first, even over a suggestion that exists.
        QVERIFY(QDir(home.path()).mkpath(u"Desktop"_s));
        acceptWhenShown();
        chosen = dialogs.saveFileName(u"导出"_s, home.path() + u"/Desktop/a.csv"_s, filter, u"csv"_s);
        QCOMPARE(startedIn, home.path() + u"/Documents"_s);
        QVERIFY(chosen);
        QCOMPARE(*chosen, home.path() + u"/Documents/a.csv"_s);

        // With nothing used yet, a suggested folder that exists is taken.
        forgetLastSaveFolder();
        acceptWhenShown();
        chosen = dialogs.saveFileName(u"导出"_s, home.path() + u"/Desktop/b.csv"_s, filter, u"csv"_s);
        QCOMPARE(startedIn, home.path() + u"/Desktop"_s);
        QVERIFY(chosen);
        QCOMPARE(*chosen, home.path() + u"/Desktop/b.csv"_s);
    }

private:
    static void forgetLastSaveFolder() { QtDialogs::setLastSaveFolder(QString()); }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
