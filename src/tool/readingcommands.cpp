#include "tool/readingcommands.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
// A batch holds at most about this much input: more lines that are there already wait for the
// next batch, so that a big file is not held whole.
constexpr std::size_t BatchBytes = 4 << 20;

// Whether standard input has bytes to read now (or its end), without waiting.
bool inputReady()
{
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    int got;
    while ((got = ::poll(&ready, 1, 0)) < 0 && errno == EINTR) {
    }
    return got > 0;
}

std::string trimmed(std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    const std::size_t last = line.find_last_not_of(" \t");
    return std::string(line.substr(first, last - first + 1));
}
} // namespace

std::optional<std::vector<ReadingCommands::InputLines::Line>> ReadingCommands::InputLines::next()
{
    // Reads until a whole line is there and no more input is, the end, or a batch's worth.
    char buffer[65536];
    while (!m_ended) {
        const bool hasLine = m_pending.find('\n') != std::string::npos;
        if (hasLine && (m_pending.size() >= BatchBytes || !inputReady()))
            break;
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw DictIoError::fromErrno(errno);
        if (got == 0)
            m_ended = true;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<Line> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = m_pending.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back({++m_lines, trimmed(std::string_view(m_pending).substr(at, end - at))});
    m_pending.erase(0, at);
    if (m_ended && !m_pending.empty()) {
        lines.push_back({++m_lines, trimmed(m_pending)});
        m_pending.clear();
    }
    if (lines.empty())
        return std::nullopt;
    return lines;
}

std::string ReadingCommands::oneLine(std::string_view utf8)
{
    std::string shown;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20)
            shown += "\xEF\xBF\xBD";
        else
            shown += c;
    }
    return shown;
}

bool ReadingCommands::holdsCyrillic(std::string_view utf8)
{
    // U+0400 to U+04FF: lead bytes D0 to D3.
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xD0 && lead <= 0xD3 && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
            return true;
    }
    return false;
}

std::string_view ReadingCommands::lineAround(std::string_view text, std::size_t at)
{
    const std::size_t before = text.find_last_of("\r\n", at);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    return text.substr(start, end - start);
}

void ReadingCommands::flushFull(std::string &out, const Output &output)
{
    if (out.size() < OutputPiece)
        return;
    output.out(out);
    out.clear();
}
