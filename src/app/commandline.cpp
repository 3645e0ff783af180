/*
 * Turns the program's arguments into what it is asked to do, in two passes over the same list.
 * read() lets QCommandLineParser check a decoded copy, settles help and version, refuses requests
 * that contradict each other and takes the word to look up. readRawArguments() then walks the
 * original bytes for the folder's name and the arguments Qt is to get. It runs only when the first
 * pass ended without a fault, help or version, and so checks nothing again. ArgumentVector makes
 * the resulting list into an argc and argv.
 */
#include "app/commandline.h"

#include "app/usage.h"

#include <QCommandLineParser>
#include <QStringList>

#include <climits>
#include <optional>
#include <unistd.h>

namespace {
// read() registers these names and readRawArguments() compares with them, so both passes know an
// option by the same name. The error texts and the help spell the names out by hand.
const QString DictionaryFolderOption = QStringLiteral("dictionary-folder");
const QString UserDictionaryOption = QStringLiteral("user-dictionary");
const QString LookUpOption = QStringLiteral("lookup");
const QString SelectionOption = QStringLiteral("selection");
const QString ClipboardOption = QStringLiteral("clipboard");

// The options QGuiApplication, QApplication and the X11 platform take from the command line.
// Qt accepts each with one dash or two, its value as the next argument or after "=". A file's
// name is read by Qt when it is first needed, after the program has entered the dictionary's
// folder, so a relative one is handed on made absolute.
enum class Takes { Nothing, Value, FileName };
struct QtOption
{
    const char *name;
    Takes takes;
};
// Used twice: read() registers each entry with the parser, which refuses a name it does not know,
// and readRawArguments() asks it whether the next argument belongs to the option as its value.
constexpr QtOption QtOptions[] = {
    {"platform", Takes::Value},
    {"platformpluginpath", Takes::FileName},
    {"platformtheme", Takes::Value},
    {"plugin", Takes::Value},
    {"qwindowgeometry", Takes::Value},
    {"qwindowicon", Takes::FileName},
    {"qwindowtitle", Takes::Value},
    {"session", Takes::Value},
    {"display", Takes::Value},
    {"geometry", Takes::Value},
    {"title", Takes::Value},
    {"icon", Takes::FileName},
    {"name", Takes::Value},
    {"visual", Takes::Value},
    {"style", Takes::Value},
    {"stylesheet", Takes::FileName},
    {"reverse", Takes::Nothing},
    {"widgetcount", Takes::Nothing},
    {"nograb", Takes::Nothing},
    {"dograb", Takes::Nothing},
    {"testability", Takes::Nothing},
};

// What the Qt option of that name takes; nothing for a name that is not Qt's.
std::optional<Takes> qtOptionTakes(const QByteArray &name)
{
    for (const QtOption &option : QtOptions) {
        if (name == option.name)
            return option.takes;
    }
    return std::nullopt;
}

// Joins a relative name to the current folder: "a.qss" in /home/u becomes "/home/u/a.qss". An
// empty name stays empty, since joined it would name the folder itself, and a name is left as
// given when getcwd() fails.
QByteArray absoluteFileName(const QByteArray &name)
{
    if (name.isEmpty() || name.startsWith('/'))
        return name;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here))
        return name;
    return QByteArray(here) + '/' + name;
}

// An option word as the parser reads it: "-x", "--x", "-x=v" or "--x=v" for the option x.
struct OptionWord
{
    QByteArray name;
    // Tells "-x=", which has an empty value, from "-x", whose value, if it takes one, is the next
    // argument.
    bool hasValue;
    QByteArray value;
};

// The argument must start with a dash, since at least one character is cut off unseen. Only the
// first "=" divides: "--lookup=a=b" gives the name "lookup" and the value "a=b".
OptionWord optionWord(const QByteArray &argument)
{
    const QByteArray word = argument.mid(argument.startsWith("--") ? 2 : 1);
    const qsizetype equals = word.indexOf('=');
    if (equals < 0)
        return {word, false, {}};
    return {word.left(equals), true, word.mid(equals + 1)};
}
} // namespace

CommandLine::CommandLine(int argc, char **argv)
    : CommandLine([argc, argv] {
        QList<QByteArray> arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QByteArray(argv[i]));
        return arguments;
    }())
{
}

// An empty list is replaced by one with a program name, because readRawArguments() takes the first
// element without asking whether there is one.
CommandLine::CommandLine(const QList<QByteArray> &arguments)
{
    read(arguments.isEmpty() ? QList<QByteArray>{"tarlodictionary"} : arguments);
}

// The first fault found ends the reading with m_usageError set and m_action still Run, so a caller
// has to ask usageError() before action(). After a fault, help or version, m_qtArguments stays
// empty.
void CommandLine::read(const QList<QByteArray> &arguments)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash ("-platform"), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows the usage."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    const QCommandLineOption named(DictionaryFolderOption, QStringLiteral("Uses Dic.dat in DIR."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption user(UserDictionaryOption, QStringLiteral("Uses Dic.dat in the user's data folder."));
    const QCommandLineOption lookUp(LookUpOption, QStringLiteral("Looks WORD up in the window open on the dictionary."),
                                    QStringLiteral("WORD"));
    const QCommandLineOption selection(SelectionOption, QStringLiteral("Looks the selected text up."));
    const QCommandLineOption clipboard(ClipboardOption, QStringLiteral("Looks the clipboard's text up."));
    parser.addOptions({help, version, named, user, lookUp, selection, clipboard});
    for (const QtOption &qt : QtOptions) {
        // A value name that is not empty is what makes the parser expect a value: "style" needs
        // one, while "reverse" is refused with one.
        QCommandLineOption option(QString::fromLatin1(qt.name), QString(),
                                  qt.takes == Takes::Nothing ? QString() : QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList decoded;
    for (const QByteArray &argument : arguments)
        decoded.append(QString::fromLocal8Bit(argument));

    const auto refuse = [this](const QString &error) { m_usageError = Usage::failure(Program, error); };
    // parse() reports a fault through its result, where process() would print it and exit by
    // itself.
    if (!parser.parse(decoded))
        return refuse(Usage::parseError(parser, decoded));
    // Comes before the checks on how arguments combine, so "--help one two" shows the help, but
    // after parse(), so an unknown option next to --help is still an error. Help wins over
    // version.
    if (parser.isSet(help)) {
        m_action = Action::Help;
        return;
    }
    if (parser.isSet(version)) {
        m_action = Action::Version;
        return;
    }
    const QStringList words = parser.positionalArguments();
    if (words.size() > 1)
        return refuse(QStringLiteral("unexpected argument '%1'").arg(words[1]));
    if (parser.values(lookUp).size() > 1)
        return refuse(QStringLiteral("'--lookup' is given more than once"));
    // Each kind counts once however often it is given: "--selection --selection" adds up to 1 and
    // passes, "cat --clipboard" adds up to 2 and is refused.
    if (int(!words.isEmpty()) + int(parser.isSet(lookUp)) + int(parser.isSet(selection)) + int(parser.isSet(clipboard))
        > 1)
        return refuse(QStringLiteral("only one of WORD, '--lookup', '--selection' and '--clipboard' can be given"));
    if (parser.isSet(named) && parser.isSet(user))
        return refuse(QStringLiteral("'--dictionary-folder' and '--user-dictionary' cannot be given together"));
    if (parser.values(named).size() > 1)
        return refuse(QStringLiteral("'--dictionary-folder' is given more than once"));
    // "--dictionary-folder=" gets past the parser, with an empty value.
    if (parser.isSet(named) && parser.value(named).isEmpty())
        return refuse(QStringLiteral("'--dictionary-folder' needs the name of a folder"));

    m_folder = parser.isSet(named) ? Folder::Named : parser.isSet(user) ? Folder::User : Folder::Current;
    // At most one of these branches can apply after the sum above. The list is tested and not the
    // word, so an empty argument still makes a Request::Word, with an empty word.
    if (!words.isEmpty()) {
        m_request = Request::Word;
        m_word = words.first();
    } else if (parser.isSet(lookUp)) {
        m_request = Request::LookUp;
        m_word = parser.value(lookUp);
    } else if (parser.isSet(selection)) {
        m_request = Request::Selection;
    } else if (parser.isSet(clipboard)) {
        m_request = Request::Clipboard;
    }
    m_platformName = parser.value(QStringLiteral("platform"));
    m_displayName = parser.value(QStringLiteral("display"));
    readRawArguments(arguments);
}

// The arguments have been parsed without a fault; this walks them again as bytes, as they
// were given, so that neither the folder's name nor a Qt option's value goes through a
// decoding that could change it.
void CommandLine::readRawArguments(const QList<QByteArray> &arguments)
{
    m_qtArguments.append(arguments.first());
    // Example: "tarlodictionary --style=Fusion --lookup -title" leaves "tarlodictionary",
    // "-style", "Fusion" for Qt; "-title" is the word of --lookup and is stepped over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        // What follows the end of the options, and an argument that is no option, is the word.
        if (argument == "--")
            break;
        // The walk goes on after the word, since options may follow it. A lone "-" is a word to
        // the parser as well.
        if (!argument.startsWith('-') || argument == "-")
            continue;
        const OptionWord word = optionWord(argument);
        if (word.name == DictionaryFolderOption.toLatin1()) {
            // Stepping i over the value keeps a folder called "-x" from being read as an option.
            // The parser has already refused an option without its value, so the index is inside
            // the list.
            m_folderName = word.hasValue ? word.value : arguments.value(++i);
        } else if (word.name == LookUpOption.toLatin1()) {
            if (!word.hasValue)
                ++i;
        } else if (const std::optional<Takes> takes = qtOptionTakes(word.name)) {
            // Qt reads most of its options only as "-name value", so each is handed on so. The
            // program's own switches stay here.
            m_qtArguments.append('-' + word.name);
            if (*takes == Takes::Nothing)
                continue;
            const QByteArray value = word.hasValue ? word.value : arguments.value(++i);
            m_qtArguments.append(*takes == Takes::FileName ? absoluteFileName(value) : value);
        }
    }
}

// A fixed text, not made from the parser's options: an option added in read() has to be described
// here too.
QString CommandLine::helpText()
{
    return QStringLiteral("Usage: tarlodictionary [--dictionary-folder DIR | --user-dictionary] [Qt options]\n"
                          "                       [WORD | --lookup WORD | --selection | --clipboard]\n"
                          "\n"
                          "A personal English-Russian dictionary. The whole dictionary is one file, Dic.dat,\n"
                          "in the current folder unless an option names another.\n"
                          "\n"
                          "Options:\n"
                          "  --dictionary-folder DIR  Use Dic.dat in DIR, an existing folder.\n"
                          "  --user-dictionary        Use Dic.dat in $XDG_DATA_HOME/tarlodictionary, by default\n"
                          "                           ~/.local/share/tarlodictionary, made when missing.\n"
                          "  WORD                     Open a window with WORD looked up.\n"
                          "  --lookup WORD            Look WORD up in the window already open on the same\n"
                          "                           dictionary and bring it to the front, or open one.\n"
                          "  --selection              The same with the selected text (X11's primary selection).\n"
                          "  --clipboard              The same with the clipboard's text.\n"
                          "  -h, --help               Show this help and exit.\n"
                          "  -v, --version            Show the version and exit.\n"
                          "\n"
                          "Qt's own options are accepted as well, for example -platform NAME, -display DISPLAY\n"
                          "and -style STYLE.\n"
                          "\n"
                          "Exit status: 0 when the program ended normally, 1 when the dictionary folder could\n"
                          "not be made or entered or no display could be opened, 2 for a usage error.\n");
}

QString CommandLine::versionText()
{
    // TARLO_VERSION has to be a string literal, since it is joined to its neighbours when
    // compiled.
    return QStringLiteral("TarloDictionary " TARLO_VERSION "\n");
}

// Three arguments give an argc of 3 and four pointers: the last is null, as in the argv of main(),
// and is not counted.
ArgumentVector::ArgumentVector(const QList<QByteArray> &arguments)
    : m_storage(arguments)
    , m_argc(static_cast<int>(arguments.size()))
{
    // data() on a non-const element first gives it bytes of its own if they are shared, so writing
    // through argv does not reach the caller's list. The pointers hold only while m_storage is
    // left unchanged.
    for (QByteArray &argument : m_storage)
        m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
}
