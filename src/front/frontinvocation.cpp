#include "front/frontinvocation.h"

#include "dict/dictionary.h"
#include "foldercore/folderpaths.h"
#include "textcore/storedcp1251.h"
#include "textcore/utf8codepoints.h"
#include "toolcore/optiontable.h"

#include <cstdlib>
#include <span>

namespace {
using OptionTable::Option;

// A Cyrillic letter that Windows-1251 holds: А..я, and Ё, Ђ, Ў, Ґ and the others of the
// code page, which it folds byte for byte as Qt does.
bool isCodePageCyrillic(char32_t cp)
{
    if (cp >= 0x0410 && cp <= 0x044F)
        return true;
    if ((cp >= 0x0401 && cp <= 0x040F && cp != 0x040D) || (cp >= 0x0451 && cp <= 0x045F && cp != 0x045D))
        return true;
    return cp == 0x0490 || cp == 0x0491;
}

// A text the front may look for itself: printable ASCII and the code page's Cyrillic letters.
bool isPlainText(std::string_view text)
{
    const std::optional<std::u32string> points = Utf8CodePoints::decode(text);
    if (!points)
        return false;
    for (const char32_t cp : *points) {
        if (!((cp >= 0x20 && cp <= 0x7E) || isCodePageCyrillic(cp)))
            return false;
    }
    return true;
}

// An option as the full tool reads it: --name, --name=value, and -name, which it reads as a
// long option too.
struct GivenOption
{
    std::string_view name;
    std::optional<std::string_view> attached; // the value after an equals sign
};

// The option `arg` gives, or nothing for -name=value, which the front leaves to the full tool.
std::optional<GivenOption> givenOption(std::string_view arg)
{
    GivenOption given{arg.substr(arg.starts_with("--") ? 2 : 1), std::nullopt};
    const std::size_t equals = given.name.find('=');
    if (equals == std::string_view::npos)
        return given;
    if (!arg.starts_with("--"))
        return std::nullopt;
    given.attached = given.name.substr(equals + 1);
    given.name = given.name.substr(0, equals);
    return given;
}

// Reads the options and arguments from argv[at] on into `request`, with the command's and the
// folder options; false when anything there is not certain to parse as the full tool parses it.
bool readArguments(std::span<const char *const> args, std::span<const Option> commandOptions, ReadingRequest &request,
                   std::vector<std::string> &folders, bool &user)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            if (!isPlainText(arg))
                return false;
            request.arguments.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::optional<GivenOption> given = givenOption(arg);
        if (!given)
            return false;
        const Option *known = OptionTable::find(commandOptions, given->name);
        const bool isPlace = known == nullptr;
        if (!known)
            known = OptionTable::find(OptionTable::everyCommand(), given->name);
        // Help is the full tool's to show.
        if (!known || (isPlace && known->name == OptionTable::Help))
            return false;
        std::string value;
        if (known->takesValue()) {
            if (given->attached) {
                value = *given->attached;
            } else {
                if (i + 1 >= args.size() || std::string_view(args[i + 1]).starts_with('-'))
                    return false;
                value = args[++i];
            }
        } else if (given->attached) {
            return false;
        }
        if (isPlace && known->name == OptionTable::DictionaryFolder) {
            folders.push_back(value);
            continue;
        }
        if (isPlace && known->name == OptionTable::UserDictionary) {
            if (user)
                return false;
            user = true;
            continue;
        }
        if (known->takesValue() && !isPlainText(value))
            return false;
        if (!request.options.emplace(known->name, std::move(value)).second)
            return false;
    }
    return true;
}

// Whether `given` positional arguments are as many as the command's take, as the full tool
// counts them before it runs the command; it tells the usage error otherwise.
bool countFits(std::span<const OptionTable::Argument> arguments, std::size_t given)
{
    std::size_t needed = 0;
    std::size_t most = 0;
    bool bounded = true;
    for (const OptionTable::Argument &argument : arguments) {
        switch (argument.count) {
        case OptionTable::Argument::Count::One:
            ++needed;
            ++most;
            break;
        case OptionTable::Argument::Count::Optional:
            ++most;
            break;
        case OptionTable::Argument::Count::Any:
            bounded = false;
            break;
        }
    }
    return given >= needed && (!bounded || given <= most);
}

// Dic.dat in `folder`, spelt as the full tool spells it: one trailing slash dropped, one put
// between.
std::string fileIn(std::string folder)
{
    if (folder.size() > 1 && folder.ends_with('/'))
        folder.pop_back();
    if (!folder.ends_with('/'))
        folder += '/';
    return folder + Dictionary::FileName;
}
} // namespace

std::optional<ReadingRequest> FrontInvocation::parse(int argc, const char *const *argv)
{
    const std::span<const char *const> args(argv, static_cast<std::size_t>(argc));
    ReadingRequest request;
    std::vector<std::string> folders;
    bool user = false;

    // The tool's own options, before the command: only the folder options are the front's.
    std::size_t at = 1;
    for (; at < args.size(); ++at) {
        const std::string_view arg = args[at];
        if (arg == "--") {
            ++at;
            break;
        }
        if (arg == "-" || !arg.starts_with('-'))
            break;
        const std::optional<GivenOption> given = givenOption(arg);
        const Option *known = given ? OptionTable::find(OptionTable::everyCommand(), given->name) : nullptr;
        if (!known)
            return std::nullopt;
        if (known->name == OptionTable::DictionaryFolder) {
            if (given->attached) {
                folders.emplace_back(*given->attached);
            } else {
                if (at + 1 >= args.size())
                    return std::nullopt;
                folders.emplace_back(args[++at]);
            }
        } else if (given->attached) {
            return std::nullopt;
        } else if (known->name == OptionTable::UserDictionary && !user) {
            user = true;
        } else if (known->name != OptionTable::Quiet) {
            // Help, and the user's folder given twice, are the full tool's to answer; quiet
            // silences nothing a reading command prints.
            return std::nullopt;
        }
    }
    if (at >= args.size())
        return std::nullopt;
    const std::string_view command = args[at];
    const OptionTable::Command *row = OptionTable::command(command);
    if (!row || row->runBy != OptionTable::RunBy::Front)
        return std::nullopt;
    request.command = command == "lookup" ? ReadingRequest::Command::Lookup : ReadingRequest::Command::Search;
    if (!readArguments(args.subspan(at + 1), row->options, request, folders, user)
        || !countFits(row->arguments, request.arguments.size()))
        return std::nullopt;

    // What names the folder, as the full tool reads it; any fault in it is the full tool's to tell.
    if (folders.size() > 1 || (!folders.empty() && user))
        return std::nullopt;
    // Without a folder option, the folder TARLODICT_FOLDER names, as the full tool reads it.
    if (folders.empty() && !user) {
        if (const char *named = std::getenv(OptionTable::FolderVariable); named && named[0] != '\0')
            folders.emplace_back(named);
    }
    for (const std::string &folder : folders) {
        if (!Utf8CodePoints::isValid(folder))
            return std::nullopt;
    }
    if (!folders.empty()) {
        const std::string &folder = folders.front();
        if (folder.empty() || FolderPaths::whyNotEnterable(folder))
            return std::nullopt;
        request.dictionaryPath = fileIn(folder);
    } else if (user) {
        const std::optional<std::string> folder = FolderPaths::userFolder();
        if (!folder || !Utf8CodePoints::isValid(*folder))
            return std::nullopt;
        if (FolderPaths::exists(*folder) && FolderPaths::whyNotEnterable(*folder))
            return std::nullopt;
        request.dictionaryPath = fileIn(*folder);
    } else {
        request.dictionaryPath = Dictionary::FileName;
    }
    return request;
}

std::optional<std::string> FrontInvocation::plainStored(std::string_view utf8)
{
    if (!isPlainText(utf8))
        return std::nullopt;
    const std::u32string points = *Utf8CodePoints::decode(utf8);
    std::string stored;
    for (const char32_t cp : points)
        stored += static_cast<char>(*StoredCp1251::byteOf(static_cast<char16_t>(cp)));
    return stored;
}
