#pragma once

#include "base/dialogs.h"

class QWidget;

namespace velmora {

// The real dialogs: QMessageBox, QInputDialog, QFileDialog and QColorDialog.
class QtDialogs final : public Dialogs {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    void inform(const QString& text, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;
    void engineError(const QString& text) override;
    std::optional<QString> input(const QString& title, const QString& initialText) override;
    std::optional<QString> secretInput(const QString& title) override;
    std::optional<QString> saveFileName(const QString& title, const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;

private:
    QWidget* m_parent = nullptr;
};

} // namespace velmora
