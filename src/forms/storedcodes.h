#pragma once

// Stored words (Windows-1251) in the encodings Hunspell's dictionaries are written in, and
// back: UTF-8 and KOI8-R, for the Latin and Cyrillic letters a word holds. A word that holds
// another character is none.

#include <optional>
#include <string>
#include <string_view>

namespace StoredCodes {
enum class Encoding { Utf8, Koi8r, Ascii };

// The encoding Hunspell names on the SET line of its .aff file; one it does not know is ASCII,
// which passes only the Latin letters.
Encoding named(std::string_view name);
std::optional<std::string> fromStored(std::string_view stored, Encoding encoding);
std::optional<std::string> toStored(std::string_view text, Encoding encoding);
} // namespace StoredCodes
