#pragma once

// The folder the dictionary lives in. The program enters it, as its current folder, before
// the windows open, and the windows use the relative name Dic.dat as they always do: the
// three ways of starting differ only in that folder, and what a command finds is the file in
// the folder that was entered, also when the folder is renamed while the program runs.

#include <QByteArray>
#include <QString>

#include <optional>

namespace DictionaryFolder {
// What a step on the folder came to: done, or the clause that tells what stopped it
// ("cannot enter the dictionary folder '…': Permission denied").
class Outcome
{
public:
    static Outcome done() { return Outcome(QString()); }
    static Outcome failed(QString failure) { return Outcome(std::move(failure)); }

    bool isDone() const { return m_failure.isEmpty(); }
    // What stopped the step; empty when it was done.
    const QString &failure() const { return m_failure; }

private:
    explicit Outcome(QString failure)
        : m_failure(std::move(failure))
    {
    }
    QString m_failure;
};

// The user's dictionary folder: $XDG_DATA_HOME/tarlodictionary, where XDG_DATA_HOME counts
// only when it is an absolute path, else $HOME/.local/share/tarlodictionary (the home from
// the password database when HOME is empty or relative). Nothing when there is no home.
std::optional<QByteArray> userFolder();

// Makes `folder` and each missing folder above it, readable by the user only (mode 0700).
// Done when the folder exists afterwards.
[[nodiscard]] Outcome make(const QByteArray &folder);

// Enters `folder`, which must exist, as the current folder.
[[nodiscard]] Outcome enter(const QByteArray &folder);
} // namespace DictionaryFolder
