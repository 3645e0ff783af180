#pragma once

// Stored text compared without regard to case, byte for byte in Windows-1251, as the tool's
// search and its case-blind look-up compare it: a Latin or Cyrillic capital is its small
// letter (Ё and Ў and the other Cyrillic letters of the code page too), and Ё and ё are е, as
// Russian is mostly written without the two dots and a reader looking for "еж" means "ёж" as
// well. Every other byte is itself.

#include <array>
#include <string>
#include <string_view>

class StoredCaseFolding
{
public:
    using Table = std::array<unsigned char, 256>;

    // The byte each byte is compared as, a constant table.
    static const Table &table();

    static std::string folded(std::string_view stored);
};
