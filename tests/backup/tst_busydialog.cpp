// The program's dialogs while the close waits for its backup: the work runs on
// a thread of its own, and once it takes longer than a moment a progress dialog
// without a cancel button tells the user what the program is doing.
#include "widgets/qtdialogs.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace velmora;

class TestBusyDialog : public QObject {
    Q_OBJECT
private slots:
    void progressShowsWhileTheWorkRuns()
    {
        QtDialogs dialogs;
        QSemaphore shown;
        QString label;
        bool cancellable = true;
        // Looks for the dialog on the interface's thread while the work waits for it.
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(top);
                if (!progress || !progress->isVisible() || shown.available() > 0)
                    continue;
                label = progress->findChild<QLabel*>()->text();
                cancellable = !progress->findChildren<QPushButton*>().isEmpty();
                shown.release();
            }
        });
        look.start(10);
        QThread* interfaceThread = QThread::currentThread();
        QThread* workThread = nullptr;
        bool seen = false;
        dialogs.whileBusy(u"正在备份…"_s, u"备份"_s, [&] {
            workThread = QThread::currentThread();
            seen = shown.tryAcquire(1, 60000);
        });
        look.stop();
        QVERIFY(seen);
        QVERIFY(workThread != interfaceThread);
        QCOMPARE(label, u"正在备份…"_s);
        QVERIFY(!cancellable);
        // Gone once the work is done.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QProgressDialog*>(top) || !top->isVisible());
    }
};

QTEST_MAIN(TestBusyDialog)
#include "tst_busydialog.moc"
