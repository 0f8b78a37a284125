#include "widgets/qtdialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmora {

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
    QFileDialog dialog(m_parent, title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(m_parent, title, folder, filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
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
