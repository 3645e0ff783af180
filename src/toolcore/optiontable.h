#pragma once

// The options and arguments that both programs of tarlodict read, in one table without Qt.
// tarlodict, the front (src/front), runs the commands marked RunBy::Front in their common forms
// itself and parses their command lines with these rows; tarlodict-full makes its
// QCommandLineOption and its counted arguments of the same rows (Invocation::optionsOf,
// Invocation::argumentsOf), for its parsing and for the help it prints. An option added to a
// row here is known to both programs, with one name, one value and one help text. The options
// of the other commands, which only the full tool runs, are in their own files.

#include <span>
#include <string_view>

namespace OptionTable {
struct Option
{
    // The long name, --name, which is also the name a command asks for.
    std::string_view name;
    // The one-letter name, -x, or empty.
    std::string_view shortName;
    // The value's name in the help (<WORD>), or empty for a flag that takes none.
    std::string_view valueName;
    // The option's line in the command's help.
    std::string_view help;

    constexpr bool takesValue() const { return !valueName.empty(); }
};

// Which program runs a command.
enum class RunBy {
    // tarlodict runs it itself when its command line is in a common form (the words in
    // printable ASCII and the code page's Cyrillic letters, an existing folder, no help), and
    // hands it to tarlodict-full otherwise.
    Front,
    // tarlodict hands it to tarlodict-full, always.
    FullTool,
};

// A positional argument, as the command's help describes it and both programs count it.
struct Argument
{
    enum class Count {
        One,      // exactly one: "missing NAME" without it
        Optional, // none or one
        Any,      // none or any number; the command says what it wants of them
    };

    // Both are string literals, which the full tool's help takes as they are.
    std::string_view name;
    std::string_view description;
    Count count = Count::One;
};

struct Command
{
    std::string_view name;
    RunBy runBy;
    std::span<const Option> options;
    std::span<const Argument> arguments;
};

// The names the programs ask for.
inline constexpr std::string_view Translation = "translation";
inline constexpr std::string_view IgnoreCase = "ignore-case";
inline constexpr std::string_view NoSuggestions = "no-suggestions";
inline constexpr std::string_view Json = "json";
inline constexpr std::string_view Words = "words";
inline constexpr std::string_view Limit = "limit";
inline constexpr std::string_view DictionaryFolder = "dictionary-folder";
inline constexpr std::string_view UserDictionary = "user-dictionary";
inline constexpr std::string_view Quiet = "quiet";
inline constexpr std::string_view Help = "help";

// The environment variable that names the dictionary's folder when no option does.
inline constexpr const char *FolderVariable = "TARLODICT_FOLDER";

// The options every command takes, which the tool also takes before the command: the
// dictionary's folder, quiet and help.
std::span<const Option> everyCommand();

// The commands whose options and arguments are rows of this table: lookup and search.
std::span<const Command> commands();

// The command of that name in the table, or nothing for one whose options only the full tool
// knows.
const Command *command(std::string_view name);

// The option of `options` with that long or one-letter name, or nothing.
const Option *find(std::span<const Option> options, std::string_view name);
} // namespace OptionTable
