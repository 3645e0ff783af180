/*
 * Stores a text as a length byte and its characters, cut to capacity: 60 bytes become 50 in the
 * word field.
 */
#include "dict/dictentry.h"

#include <algorithm>
#include <cstring>

void DictEntry::setField(std::size_t offset, std::size_t capacity, std::string_view text)
{
    const std::size_t length = std::min(text.size(), capacity);
    m_bytes[offset] = static_cast<unsigned char>(length);
    std::memcpy(m_bytes.data() + offset + 1, text.data(), length);
}
