#pragma once

// The dictionary's folder without Qt: where the user's dictionary folder is, and whether a
// folder can be entered. Both programs of the tool and the window find the same folder
// through these (DictionaryFolder gives them to the layers on Qt).

#include "failure/failure.h"

#include <optional>
#include <string>

namespace FolderPaths {
// The user's dictionary folder: $XDG_DATA_HOME/tarlodictionary, where XDG_DATA_HOME counts
// only when it is an absolute path, else $HOME/.local/share/tarlodictionary (the home from
// the password database when HOME is empty or relative). Nothing when there is no home.
std::optional<std::string> userFolder();

// Whether anything is at `path`.
bool exists(const std::string &path);

// Nothing when `folder` is a folder the program may enter, else why not: "the dictionary
// folder x does not exist", "cannot enter the dictionary folder x: it is a file, not a
// folder", "cannot enter the dictionary folder x: Permission denied".
[[nodiscard]] std::optional<Failure> whyNotEnterable(const std::string &folder);
} // namespace FolderPaths
