#pragma once

// What every import format reads: entries as Unicode text, handed over one at a time so that
// an input is never held twice, and the failures that refuse the whole input.

#include <QString>

#include <functional>
#include <stdexcept>

struct SourceEntry
{
    QString word;
    QString translation;
    bool transcriptionDropped = false;
};

using EntrySink = std::function<void(SourceEntry &&entry)>;

// How far a reader has got: `done` of `total` lines or entries of its input.
using ProgressReport = std::function<void(qint64 done, qint64 total)>;

struct ReadOptions
{
    bool keepTranscriptions = false;
    ProgressReport progress;
};

// An input the import refuses, with the message naming the file and where in it.
class InputError : public std::runtime_error
{
public:
    explicit InputError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
