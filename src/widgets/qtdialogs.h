#pragma once

#include "base/dialogs.h"

#include <QMessageBox>

#include <memory>

class QWidget;

namespace velmora {

// The real dialogs: QMessageBox, QInputDialog, QFileDialog and QColorDialog.
class QtDialogs final : public Dialogs {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    void inform(const QString& text, const QString& title) override;
    void warn(const QString& text, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;
    void engineError(const QString& text) override;
    std::optional<QString> input(const QString& title, const QString& initialText) override;
    std::optional<QString> secretInput(const QString& title) override;
    std::optional<QString> saveFileName(const QString& title, const QString& suggestedPath, const QString& filter,
                                        const QString& defaultSuffix) override;
    std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    // `work` runs on a thread of its own; a progress dialog without a cancel
    // button shows after a moment and keeps the windows from input meanwhile.
    void whileBusy(const QString& text, const QString& title, const std::function<void()>& work) override;
    bool whileBusyCancellable(const QString& text, const QString& title, const CancellableWork& work) override;

    // A message box as the program shows it: the text is shown as plain text, so
    // a name with markup in it reads as typed.
    static std::unique_ptr<QMessageBox> messageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                   const QString& text, QMessageBox::StandardButtons buttons);
    // What an input box returns: nothing when cancelled; the initial text itself
    // when it was longer than the box holds and was confirmed unchanged, so that
    // confirming never cuts it.
    static std::optional<QString> confirmedText(const QString& initialText, const QString& boxText, bool accepted,
                                                int boxMaxLength);

    // The folder of the file last chosen in a save dialog, where the next one
    // starts; empty when none was chosen yet.
    static QString lastSaveFolder();
    static void setLastSaveFolder(const QString& folder);

private:
    QWidget* m_parent = nullptr;
};

} // namespace velmora
