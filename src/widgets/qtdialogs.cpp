#include "widgets/qtdialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace velmora {

void QtDialogs::inform(const QString& text, const QString& title)
{
    QMessageBox::information(m_parent, title, text, QMessageBox::Ok);
}

bool QtDialogs::ask(const QString& text, const QString& title)
{
    return QMessageBox::information(m_parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) !=
           QMessageBox::No;
}

void QtDialogs::engineError(const QString& text)
{
    QMessageBox::warning(m_parent, u"信息："_s, text, QMessageBox::Ok);
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& initialText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, QString(), QLineEdit::Normal, initialText, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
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

} // namespace velmora
