#pragma once

// The program's command line, read before the application object exists, so that --help,
// --version and a usage error need no display:
//
//   tarlodictionary [--dictionary-folder DIR | --user-dictionary] [Qt options]
//                   [WORD | --lookup WORD | --selection | --clipboard]
//
// Qt's own options (-platform, -display, -style, ...) are known to the parser, so that they
// are not taken for unknown ones, and are handed on to the application object, in their order
// and with their values, without the program's own options.

#include "failure/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class CommandLine
{
public:
    static constexpr const char *Program = "tarlodictionary";

    // What the command line asks for: to run the program, its help or its version.
    enum class Action { Run, Help, Version };
    // Where Dic.dat is: in the current folder, in the folder named by --dictionary-folder, or
    // in the user's data folder (--user-dictionary).
    enum class Folder { Current, Named, User };
    // A word to look up: none; WORD, in a window of its own; or handed to a window already open
    // on the same dictionary: the word of --lookup, the primary selection (--selection) or the
    // clipboard (--clipboard).
    enum class Request { None, Word, LookUp, Selection, Clipboard };

    // Reads the arguments as the program got them, its name first.
    explicit CommandLine(const QList<QByteArray> &arguments);
    CommandLine(int argc, char **argv);

    Action action() const { return m_action; }
    Folder folder() const { return m_folder; }
    // The folder of --dictionary-folder, its bytes as given.
    const QByteArray &folderName() const { return m_folderName; }
    Request request() const { return m_request; }
    // The word of WORD or --lookup, as given.
    const QString &word() const { return m_word; }
    // Whether the word is handed to a window already open, if there is one.
    bool handsOver() const { return m_request != Request::None && m_request != Request::Word; }
    // What was wrong with the command line, which then asks for nothing: one line that ends
    // with a pointer to the help, exit code 2. Nothing when it is right.
    const std::optional<Failure> &usageError() const { return m_usageError; }
    // The values of Qt's -platform and -display, empty when not given.
    const QString &platformName() const { return m_platformName; }
    const QString &displayName() const { return m_displayName; }
    // What the application object gets: the program's name and Qt's options.
    const QList<QByteArray> &qtArguments() const { return m_qtArguments; }

    static QString helpText();
    static QString versionText();

private:
    void read(const QList<QByteArray> &arguments);
    void readRawArguments(const QList<QByteArray> &arguments);

    Action m_action = Action::Run;
    Folder m_folder = Folder::Current;
    Request m_request = Request::None;
    QString m_word;
    QByteArray m_folderName;
    std::optional<Failure> m_usageError;
    QString m_platformName;
    QString m_displayName;
    QList<QByteArray> m_qtArguments;
};

// An argc and argv made from a list of arguments, which live as long as this object: what
// QApplication, which keeps both, is constructed with.
class ArgumentVector
{
public:
    explicit ArgumentVector(const QList<QByteArray> &arguments);
    ArgumentVector(const ArgumentVector &) = delete;
    ArgumentVector &operator=(const ArgumentVector &) = delete;

    int &argc() { return m_argc; }
    char **argv() { return m_pointers.data(); }

private:
    QList<QByteArray> m_storage;
    std::vector<char *> m_pointers;
    int m_argc;
};
