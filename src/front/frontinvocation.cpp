#include "front/frontinvocation.h"

#include "dict/dictionary.h"
#include "textcore/storedcp1251.h"

#include <array>
#include <cstdlib>
#include <pwd.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct KnownOption
{
    std::string_view name;
    std::string_view shortName; // empty when there is none
    bool takesValue;
};

// The options of each command as `tarlodict help COMMAND` lists them, less -h, which the
// full tool answers. The folder options are every command's too.
constexpr std::array LookupOptions = {
    KnownOption{"translation", "", true},
    KnownOption{"ignore-case", "i", false},
    KnownOption{"no-suggestions", "", false},
    KnownOption{"json", "", false},
};
constexpr std::array SearchOptions = {
    KnownOption{"words", "", false},
    KnownOption{"limit", "", true},
    KnownOption{"json", "", false},
};
constexpr std::array PlaceOptions = {
    KnownOption{"dictionary-folder", "", true},
    KnownOption{"user-dictionary", "", false},
    KnownOption{"quiet", "q", false},
};

constexpr std::string_view FolderOption = "dictionary-folder";
constexpr std::string_view UserOption = "user-dictionary";

// The code points of valid UTF-8, or nothing when `text` is not.
std::optional<std::u32string> decodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + static_cast<std::size_t>(length) > text.size())
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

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
    const std::optional<std::u32string> points = decodeUtf8(text);
    if (!points)
        return false;
    for (const char32_t cp : *points) {
        if (!((cp >= 0x20 && cp <= 0x7E) || isCodePageCyrillic(cp)))
            return false;
    }
    return true;
}

const KnownOption *findOption(std::span<const KnownOption> options, std::string_view name)
{
    for (const KnownOption &known : options) {
        if (known.name == name || (!known.shortName.empty() && known.shortName == name))
            return &known;
    }
    return nullptr;
}

// Reads the options and arguments from argv[at] on into `request`, with the command's and the
// folder options; false when anything there is not certain to parse as the full tool parses it.
bool readArguments(std::span<const char *const> args, std::span<const KnownOption> commandOptions,
                   ReadingRequest &request, std::vector<std::string> &folders, bool &user)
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
        // --name, --name=value, and -name as the tool reads single-dash words: a long option.
        std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
        std::optional<std::string_view> attached;
        if (arg.starts_with("--")) {
            if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
                attached = name.substr(equals + 1);
                name = name.substr(0, equals);
            }
        } else if (name.find('=') != std::string_view::npos) {
            return false;
        }
        const KnownOption *known = findOption(commandOptions, name);
        const bool isPlace = known == nullptr;
        if (!known)
            known = findOption(PlaceOptions, name);
        if (!known)
            return false;
        std::string value;
        if (known->takesValue) {
            if (attached) {
                value = *attached;
            } else {
                if (i + 1 >= args.size() || std::string_view(args[i + 1]).starts_with('-'))
                    return false;
                value = args[++i];
            }
        } else if (attached) {
            return false;
        }
        if (isPlace && known->name == FolderOption) {
            folders.push_back(value);
            continue;
        }
        if (isPlace && known->name == UserOption) {
            if (user)
                return false;
            user = true;
            continue;
        }
        if (known->takesValue && !isPlainText(value))
            return false;
        if (!request.options.emplace(known->name, std::move(value)).second)
            return false;
    }
    return true;
}

bool isFolder(const std::string &path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string &path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0;
}

// The user's dictionary folder as the window and the full tool find it:
// $XDG_DATA_HOME/tarlodictionary when that is an absolute path, else under the home.
std::optional<std::string> userFolder()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/tarlodictionary";
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/tarlodictionary";
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return std::string(entry->pw_dir) + "/.local/share/tarlodictionary";
    return std::nullopt;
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
        if (arg == "--dictionary-folder" || arg == "-dictionary-folder") {
            if (at + 1 >= args.size())
                return std::nullopt;
            folders.emplace_back(args[++at]);
        } else if (arg.starts_with("--dictionary-folder=")) {
            folders.emplace_back(arg.substr(arg.find('=') + 1));
        } else if ((arg == "--user-dictionary" || arg == "-user-dictionary") && !user) {
            user = true;
        } else if (arg == "-q" || arg == "--quiet" || arg == "-quiet") {
            // Silences nothing a reading command prints.
        } else {
            return std::nullopt;
        }
    }
    if (at >= args.size())
        return std::nullopt;
    const std::string_view command = args[at];
    std::span<const KnownOption> commandOptions;
    if (command == "lookup") {
        request.command = ReadingRequest::Command::Lookup;
        commandOptions = LookupOptions;
    } else if (command == "search") {
        request.command = ReadingRequest::Command::Search;
        commandOptions = SearchOptions;
    } else {
        return std::nullopt;
    }
    if (!readArguments(args.subspan(at + 1), commandOptions, request, folders, user))
        return std::nullopt;

    // What names the folder, as the full tool reads it; any fault in it is the full tool's to tell.
    if (folders.size() > 1 || (!folders.empty() && user))
        return std::nullopt;
    // Without a folder option, the folder TARLODICT_FOLDER names, as the full tool reads it.
    if (folders.empty() && !user) {
        if (const char *named = std::getenv("TARLODICT_FOLDER"); named && named[0] != '\0')
            folders.emplace_back(named);
    }
    for (const std::string &folder : folders) {
        if (!decodeUtf8(folder))
            return std::nullopt;
    }
    if (!folders.empty()) {
        const std::string &folder = folders.front();
        if (folder.empty() || !isFolder(folder) || ::access(folder.c_str(), X_OK) != 0)
            return std::nullopt;
        request.dictionaryPath = fileIn(folder);
    } else if (user) {
        const std::optional<std::string> folder = userFolder();
        if (!folder || !decodeUtf8(*folder))
            return std::nullopt;
        if (exists(*folder) && (!isFolder(*folder) || ::access(folder->c_str(), X_OK) != 0))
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
    const std::u32string points = *decodeUtf8(utf8);
    std::string stored;
    for (const char32_t cp : points)
        stored += static_cast<char>(*StoredCp1251::byteOf(static_cast<char16_t>(cp)));
    return stored;
}
