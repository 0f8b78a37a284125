#pragma once

#include <QColor>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace velmora {

// Every message box, input box, file and colour dialog of the program goes through
// this interface: real Qt dialogs in the program, scripted answers in tests.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Information icon and OK.
    virtual void inform(const QString& text, const QString& title) = 0;
    // Warning icon and OK: something the user asked for failed.
    virtual void warn(const QString& text, const QString& title) { inform(text, title); }
    // Information icon, Yes and No. Returns false only when the answer is No;
    // callers act unless the answer is No.
    virtual bool ask(const QString& text, const QString& title) = 0;
    // A database engine's error text (OK only, the system's default title).
    virtual void engineError(const QString& text) = 0;
    // An input box with a title and an initial text and no prompt line.
    // Returns nothing when the user cancels.
    virtual std::optional<QString> input(const QString& title, const QString& initialText) = 0;
    // The same, with what is typed hidden (passwords).
    virtual std::optional<QString> secretInput(const QString& title) = 0;
    // A save-file dialog. Returns the chosen path, or nothing when cancelled.
    virtual std::optional<QString> saveFileName(const QString& title, const QString& suggestedPath,
                                                const QString& filter, const QString& defaultSuffix) = 0;
    // An open-file dialog for an existing file. Returns the chosen path, or nothing
    // when cancelled.
    virtual std::optional<QString> openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    // A colour dialog. Returns nothing when cancelled.
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    // Runs `work` and returns when it is done, telling the user meanwhile that the
    // program is busy with `text` once it takes longer than a moment. It cannot be
    // cancelled, so that what it writes is never left half done. `work` may run
    // on another thread: it must not touch windows.
    virtual void whileBusy(const QString& text, const QString& title, const std::function<void()>& work)
    {
        Q_UNUSED(text);
        Q_UNUSED(title);
        work();
    }
    // Like whileBusy, for work that may be stopped halfway because it writes
    // nothing (reading a file): the user sees its progress (0..100, reported from
    // the working thread) and a Cancel button, which sets `cancel`; `work` looks at
    // it often. Returns false when the user cancelled.
    using CancellableWork = std::function<void(const std::atomic_bool& cancel, const std::function<void(int)>& progress)>;
    virtual bool whileBusyCancellable(const QString& text, const QString& title, const CancellableWork& work)
    {
        Q_UNUSED(text);
        Q_UNUSED(title);
        const std::atomic_bool notCancelled{false};
        work(notCancelled, [](int) {});
        return true;
    }
};

} // namespace velmora
