#pragma once

// One way to fail above the dictionary file. A step that cannot go on raises Failure with the
// line the user is told and the exit code the program then ends with; each program catches it
// once, at its edge (the tool's Cli::run, the programs' main, the window's guarded commands).
// The dictionary file's own failures stay DictIoError, which the layers above turn into a
// Failure where they name the file. An expected case, such as a dictionary that is not there
// yet, is a result and never a Failure.

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

// The exit codes of every program: the window (tarlodictionary), the tool (tarlodict and
// tarlodict-full) and the benchmarks. One name a number: the programs tell their users what
// each means for them.
enum class ExitCode : int {
    Success = 0,
    // What was asked is not done, and the program says why. The tool: nothing found, nothing
    // to do (a word already stored, a word not stored), or findings. The window: no window
    // could be shown, for there is no display, the dictionary folder cannot be entered, the
    // window already open on the dictionary does not answer, or the clipboard or the selection
    // to look up cannot be read. A benchmark: what it measured is not as it should be.
    NotDone = 1,
    // A usage error or a failure.
    Failed = 2,
    // The tool: another program held the writers' turn for as long as a writer waits. Nothing
    // changed, and the same command may well succeed when tried again (EX_TEMPFAIL of
    // sysexits.h).
    TryAgain = 75,
};

// The number a program's main returns for `code`.
constexpr int exitStatus(ExitCode code) noexcept
{
    return static_cast<int>(code);
}

class Failure : public std::exception
{
public:
    // `message` is one line of UTF-8, without the program's name.
    explicit Failure(std::string message, ExitCode exitCode = ExitCode::Failed);
    // A message given as a string that gives its own UTF-8, as Qt's QString does.
    template <typename Text, typename = std::enable_if_t<
                                 std::is_same_v<decltype(std::declval<const Text &>().toStdString()), std::string>>>
    explicit Failure(const Text &message, ExitCode exitCode = ExitCode::Failed)
        : Failure(message.toStdString(), exitCode)
    {
    }

    const std::string &message() const noexcept { return m_message; }
    ExitCode exitCode() const noexcept { return m_exitCode; }
    const char *what() const noexcept override { return m_message.c_str(); }

    // Writes "PROGRAM: MESSAGE" as one line to standard error; returns the exit code.
    int tell(const char *program) const;

private:
    std::string m_message;
    ExitCode m_exitCode;
};
