/*
 * Each dialog method first appends a Shown entry to m_shown, then answers from its own queue and
 * falls back once that queue is empty: ask() answers yes, while the input, file and colour methods
 * give nullopt. input() and secretInput() take from one shared queue, and so do both file dialogs,
 * so queued answers are used in call order across each pair. The busy methods run the work at
 * once, on the caller's thread.
 */
#include "scripteddialogs.h"

using namespace Qt::StringLiterals;

namespace velmora {

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown& entry : m_shown) {
        // Only these four kinds count as messages. Input, file, colour and busy entries are left
        // out.
        if (entry.kind == u"inform"_s || entry.kind == u"warn"_s || entry.kind == u"ask"_s || entry.kind == u"error"_s)
            texts << entry.text;
    }
    return texts;
}

void ScriptedDialogs::inform(const QString& text, const QString& title)
{
    m_shown.append({u"inform"_s, text, title, {}});
}

void ScriptedDialogs::warn(const QString& text, const QString& title)
{
    m_shown.append({u"warn"_s, text, title, {}});
}

bool ScriptedDialogs::ask(const QString& text, const QString& title)
{
    m_shown.append({u"ask"_s, text, title, {}});
    return m_answers.isEmpty() ? true : m_answers.dequeue();
}

void ScriptedDialogs::engineError(const QString& text)
{
    m_shown.append({u"error"_s, text, {}, {}});
}

std::optional<QString> ScriptedDialogs::input(const QString& title, const QString& initialText)
{
    // The title is stored in the text field as well, so a search of the texts finds input boxes
    // too.
    m_shown.append({u"input"_s, title, title, initialText});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

std::optional<QString> ScriptedDialogs::secretInput(const QString& title)
{
    m_shown.append({u"secret"_s, title, title, {}});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString& title, const QString& suggestedPath,
                                                     const QString& filter, const QString&)
{
    // For file dialogs the filter is stored as the title and the suggested path or folder as
    // initialText. The default suffix is not recorded.
    m_shown.append({u"save"_s, title, filter, suggestedPath});
    return m_fileNames.isEmpty() ? std::nullopt : m_fileNames.dequeue();
}

std::optional<QString> ScriptedDialogs::openFileName(const QString& title, const QString& folder, const QString& filter)
{
    m_shown.append({u"open"_s, title, filter, folder});
    return m_fileNames.isEmpty() ? std::nullopt : m_fileNames.dequeue();
}

std::optional<QColor> ScriptedDialogs::chooseColor(const QColor& initial)
{
    m_shown.append({u"color"_s, initial.name(), {}, {}});
    return m_colours.isEmpty() ? std::nullopt : m_colours.dequeue();
}

void ScriptedDialogs::whileBusy(const QString& text, const QString& title, const std::function<void()>& work)
{
    m_shown.append({u"busy"_s, text, title, {}});
    work();
}

bool ScriptedDialogs::whileBusyCancellable(const QString& text, const QString& title, const CancellableWork& work)
{
    m_shown.append({u"busy"_s, text, title, {}});
    // The flag is set before the work starts, so cancelled work sees it at its first check.
    // Progress reports are dropped, and the method returns false when the work was cancelled.
    const std::atomic_bool cancel{!m_cancels.isEmpty() && m_cancels.dequeue()};
    work(cancel, [](int) {});
    return !cancel;
}

} // namespace velmora
