#pragma once

// UTF-8 text as a JSON string, for the tool's JSON: the export and the reading commands' JSON
// Lines. Quotes, backslashes and line breaks are escaped by name; every other control
// character, DEL and the C1 controls (U+0080 to U+009F, of which the code page holds U+0098)
// as \u00XX, so that a JSON file shows in any editor.

#include <string>
#include <string_view>

namespace JsonText {
// `utf8` as a JSON string, quotes included, appended to `out`.
void appendString(std::string_view utf8, std::string &out);
} // namespace JsonText
