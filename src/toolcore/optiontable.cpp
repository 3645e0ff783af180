/*
 * Keeps the option and argument rows as constant arrays and hands out views of them, with linear
 * searches by name. The arrays last as long as the program, so the spans and pointers returned
 * stay valid and need no freeing. A command's own options and those of every command are separate
 * spans, so a caller that accepts both has to search both.
 */
#include "toolcore/optiontable.h"

#include <array>

namespace OptionTable {
namespace {
constexpr std::array LookupOptions = {
    Option{Translation, "", "WORD", "Print only the translation of <WORD>; exit 1 when it has none."},
    Option{IgnoreCase, "i", "",
           "Ignore case as search does; the translation is that of the word as given if it is stored, else that "
           "of the last word equal to it but for case."},
    Option{NoSuggestions, "", "", "Suggest no words when nothing is found."},
    Option{Json, "", "",
           "Print one JSON object a prefix, a line each: {\"query\": ..., \"words\": [...], \"translation\": ... "
           "or null, \"found\": the word reached or null, \"by\": \"word\", \"case\", \"form\" or null}."},
};

// Only Limit names a value here, so takesValue() is true for it and false for the two flags. Json
// has a row in each command because its help differs.
constexpr std::array SearchOptions = {
    Option{Words, "", "", "Search the words instead of the translations."},
    Option{Limit, "", "N", "List at most <N> entries, the first in the window's order."},
    Option{Json, "", "",
           "Print one JSON object an entry, a line each: {\"word\": ..., \"translation\": ...}, the whole "
           "translation."},
};

constexpr std::array EveryCommandOptions = {
    Option{DictionaryFolder, "", "DIR", "Use Dic.dat in <DIR> instead of the current folder."},
    Option{UserDictionary, "", "",
           "Use Dic.dat in the user's data folder, $XDG_DATA_HOME/tarlodictionary (~/.local/share/tarlodictionary "
           "by default). Without either option, $TARLODICT_FOLDER names the folder, else it is the current one."},
    Option{Quiet, "q", "",
           "Print only failures: nothing of a wait for another program, of a dictionary made, of what a command "
           "stored, changed or deleted, or of the import's progress and summary."},
    Option{Help, "h", "", "Show this help."},
};

// None with --translation WORD, one or more without: the command tells which is missing.
constexpr std::array LookupArguments = {
    Argument{"PREFIX", "The beginning of the words to list; - reads them from standard input.", Argument::Count::Any},
};

// Count is left at its default, One: search takes exactly one TEXT.
constexpr std::array SearchArguments = {
    Argument{"TEXT", "The text to look for."},
};

// Each span takes its length from its array, so a row added above needs no change here.
constexpr std::array Commands = {
    Command{"lookup", RunBy::Front, LookupOptions, LookupArguments},
    Command{"search", RunBy::Front, SearchOptions, SearchArguments},
};
} // namespace

std::span<const Option> everyCommand()
{
    return EveryCommandOptions;
}

std::span<const Command> commands()
{
    return Commands;
}

// The name must match whole, case included: "look" gives null, as does a command without a row, so
// check before using the result.
const Command *command(std::string_view name)
{
    for (const Command &command : Commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

const Option *find(std::span<const Option> options, std::string_view name)
{
    for (const Option &option : options) {
        // Names come without dashes: "i" among lookup's options passes Translation and stops at
        // IgnoreCase. Without the empty check, an empty name would match Translation, the first
        // row with no letter. The first match wins, so names must be unique within a span.
        if (option.name == name || (!option.shortName.empty() && option.shortName == name))
            return &option;
    }
    return nullptr;
}
} // namespace OptionTable
