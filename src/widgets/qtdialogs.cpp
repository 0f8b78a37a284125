#include "widgets/qtdialogs.h"

#include "base/outputguard.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEventLoop>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmora {
namespace {

QString& lastSaveFolderOfProcess()
{
    static QString folder;
    return folder;
}

// Icons and types from the file's name alone. Qt's own provider reads a file
// whose name says nothing to find its type, and closing it drops every lock
// this process holds on that file: browsing the database's folder would take
// the engine's locks away under it.
class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return icon(Folder);
        const QMimeType mime = m_mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QCoreApplication::translate("QtDialogs", "文件夹");
        return m_mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase m_mimeTypes;
};

// Leaves the program's own files (the database and its companions, the settings,
// the backups) out of the listing: they are nobody's to open or replace.
class WithoutProgramFiles final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        return !files || !isProtectedFile(files->filePath(files->index(row, 0, parent)));
    }
};

// A non-native dialog (a native one reads the files in this process too) whose
// model knows files by their names and lists none of the program's own.
void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* provider = new NameOnlyIconProvider;
    dialog.setIconProvider(provider);
    QObject::connect(&dialog, &QObject::destroyed, [provider] { delete provider; });
    dialog.setProxyModel(new WithoutProgramFiles(&dialog));
}

// The first folder of these that exists, ending in "/"; the home folder when none does.
QString existingFolder(const QStringList& candidates)
{
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder.endsWith(u'/') ? folder : folder + u'/';
    }
    return QDir::homePath() + u'/';
}

} // namespace

QString QtDialogs::lastSaveFolder()
{
    return lastSaveFolderOfProcess();
}

void QtDialogs::setLastSaveFolder(const QString& folder)
{
    lastSaveFolderOfProcess() = folder;
}

std::unique_ptr<QMessageBox> QtDialogs::messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                   const QString& text, QMessageBox::StandardButtons buttons)
{
    auto box = std::make_unique<QMessageBox>(icon, title, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

std::optional<QString> QtDialogs::confirmedText(const QString& initialText, const QString& boxText, bool accepted,
                                                int boxMaxLength)
{
    if (!accepted)
        return std::nullopt;
    if (initialText.size() > boxMaxLength && boxText == initialText.left(boxMaxLength))
        return initialText;
    return boxText;
}

void QtDialogs::inform(const QString& text, const QString& title)
{
    messageBox(m_parent, QMessageBox::Information, title, text, QMessageBox::Ok)->exec();
}

void QtDialogs::warn(const QString& text, const QString& title)
{
    messageBox(m_parent, QMessageBox::Warning, title, text, QMessageBox::Ok)->exec();
}

bool QtDialogs::ask(const QString& text, const QString& title)
{
    const auto box = messageBox(m_parent, QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() != QMessageBox::No;
}

void QtDialogs::engineError(const QString& text)
{
    messageBox(m_parent, QMessageBox::Warning, QCoreApplication::translate("QtDialogs", "信息："), text,
               QMessageBox::Ok)
        ->exec();
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& initialText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, QString(), QLineEdit::Normal, initialText, &ok);
    return confirmedText(initialText, text, ok, QLineEdit().maxLength());
}

std::optional<QString> QtDialogs::secretInput(const QString& title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, QString(), QLineEdit::Password, QString(), &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QString> QtDialogs::saveFileName(const QString& title, const QString& suggestedPath,
                                               const QString& filter, const QString& defaultSuffix)
{
    // The folder last used, else the one suggested (the desktop, the pictures'
    // folder) when it exists, else Documents, else the home folder: a folder that
    // does not exist would leave the dialog in the working folder and the chosen
    // path mangled.
    const QFileInfo suggested(suggestedPath);
    const QString folder =
        existingFolder({lastSaveFolder(), suggested.absolutePath(),
                        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()});
    QFileDialog dialog(m_parent, title, QString(), filter);
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setDirectory(folder);
    dialog.selectFile(folder + suggested.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    setLastSaveFolder(QFileInfo(chosen).absolutePath());
    return chosen;
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(m_parent, title, QString(), filter);
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial)
{
    const QColor colour = QColorDialog::getColor(initial, m_parent);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

void QtDialogs::whileBusy(const QString& text, const QString& title, const std::function<void()>& work)
{
    constexpr int kMomentMs = 400;
    QProgressDialog progress(text, QString(), 0, 0, m_parent && m_parent->isVisible() ? m_parent : nullptr);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(kMomentMs);
    // No close button either: the work is never left half done.
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowCloseButtonHint);
    progress.setValue(0);
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

bool QtDialogs::whileBusyCancellable(const QString& text, const QString& title, const CancellableWork& work)
{
    constexpr int kMomentMs = 400;
    QProgressDialog progress(text, QCoreApplication::translate("velmora::QtDialogs", "取消"), 0, 100,
                             m_parent && m_parent->isVisible() ? m_parent : nullptr);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kMomentMs);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setValue(0);
    std::atomic_bool cancel{false};
    std::atomic_int percent{0};
    QEventLoop loop;
    std::unique_ptr<QThread> thread(
        QThread::create([&] { work(cancel, [&](int value) { percent.store(value, std::memory_order_relaxed); }); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { cancel = true; });
    // The bar follows the worker's count; the worker never touches the window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] { progress.setValue(percent.load()); });
    poll.start(50);
    thread->start();
    loop.exec();
    thread->wait();
    return !cancel;
}

} // namespace velmora
