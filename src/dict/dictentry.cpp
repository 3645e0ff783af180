#include "dictentry.h"

#include <algorithm>
#include <cstring>

std::string_view DictEntry::field(std::size_t offset, std::size_t capacity) const
{
    const std::size_t length = std::min<std::size_t>(m_bytes[offset], capacity);
    return {reinterpret_cast<const char *>(m_bytes.data() + offset + 1), length};
}

void DictEntry::setField(std::size_t offset, std::size_t capacity, std::string_view text)
{
    const std::size_t length = std::min(text.size(), capacity);
    m_bytes[offset] = static_cast<unsigned char>(length);
    std::memcpy(m_bytes.data() + offset + 1, text.data(), length);
}
