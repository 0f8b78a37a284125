#pragma once

#include "base/dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace velmora {

// Dialogs that answer from a script and remember what they were shown, so that
// tests can walk every flow without a person. An unscripted question is answered
// Yes, an unscripted input box or file dialog is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "inform", "warn", "ask", "error", "input", "secret", "save", "open", "color", "busy"
        QString text; // the message, or the title of an input box
        QString title;
        QString initialText;
    };

    void queueAnswer(bool yes) { m_answers.enqueue(yes); }
    void queueInput(const std::optional<QString>& text) { m_inputs.enqueue(text); }
    void queueFileName(const std::optional<QString>& path) { m_fileNames.enqueue(path); }
    // The next cancellable work is cancelled before it starts.
    void queueCancel() { m_cancels.enqueue(true); }
    void queueColor(const std::optional<QColor>& colour) { m_colours.enqueue(colour); }

    const QList<Shown>& shown() const { return m_shown; }
    QStringList messages() const; // texts of inform/ask/error, in order
    void clear() { m_shown.clear(); }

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
    // Shown as "busy" (text, title); the work runs at once on the calling thread.
    void whileBusy(const QString& text, const QString& title, const std::function<void()>& work) override;
    // Shown as "busy" too; runs at once, cancelled when a cancel was queued.
    bool whileBusyCancellable(const QString& text, const QString& title, const CancellableWork& work) override;

private:
    QList<Shown> m_shown;
    QQueue<bool> m_answers;
    QQueue<bool> m_cancels;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<std::optional<QString>> m_fileNames;
    QQueue<std::optional<QColor>> m_colours;
};

} // namespace velmora
