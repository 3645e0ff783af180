#pragma once

// The command line as the Qt-free front of tarlodict reads it: the reading commands it runs
// itself, and nothing for every other, which the full tool runs. The commands it may run and
// the options it reads are the rows of the table both programs read (tool/optiontable.h).

#include "front/readingrequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace FrontInvocation {
// The reading command of `argv`, or nothing when the full tool is to run it: another command,
// help, an option the front does not know or given twice, a usage error, a folder that cannot
// be entered, or a text holding a character other than printable ASCII and Cyrillic letters
// of the code page, whose folding takes Qt.
std::optional<ReadingRequest> parse(int argc, const char *const *argv);
// The stored bytes of a text the front may look for itself, printable ASCII and Cyrillic
// letters of the code page, which need no folding; nothing for any other.
std::optional<std::string> plainStored(std::string_view utf8);
} // namespace FrontInvocation
