#pragma once

// A reading command as the Qt-free front of tarlodict understood its command line: which
// command, the Dic.dat the folder options name, and the command's own options and arguments,
// all as UTF-8.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ReadingRequest
{
    enum class Command { Lookup, Search };

    Command command = Command::Lookup;
    // Dic.dat in the current folder, or in the folder --dictionary-folder or --user-dictionary names.
    std::string dictionaryPath;
    // The command's options by their long name: a flag holds an empty value.
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> arguments;

    bool isSet(std::string_view option) const { return options.find(option) != options.end(); }
    // The option's value, or nothing when it is not given.
    std::optional<std::string> value(std::string_view option) const
    {
        const auto it = options.find(option);
        return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};
