#pragma once

// UTF-8 without Qt: which bytes form valid sequences, and the code points they stand for.
// Overlong forms, surrogates and code points above U+10FFFF are not valid. The command line's
// arguments and every text input are checked by these rules, in both programs of the tool
// (Utf8Input gives them to the layers on Qt).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Utf8CodePoints {
// The length of the valid sequence that begins at `at` (1 for ASCII), or 0 when the bytes
// there do not form one.
std::size_t sequenceLength(std::string_view bytes, std::size_t at);

// Whether every byte belongs to a valid sequence.
bool isValid(std::string_view bytes);

// The code points of valid UTF-8, or nothing when the bytes are not valid.
std::optional<std::u32string> decode(std::string_view bytes);
} // namespace Utf8CodePoints
