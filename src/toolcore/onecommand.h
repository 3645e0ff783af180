#pragma once

// What both programs of the tool, the front and tarlodict-full, set on the dictionary of the
// one command they run before they end.

#include <cstdint>

namespace OneCommand {
// The tool ends after one command, so each run starts and ends the scan pool's threads. Below
// this many records (about 30 MB) one thread reads the file about as soon on an idle machine
// and sooner on a busy one: at 46,000 records, a look-up as a whole process took 3 ms longer
// with the pool while other programs kept the cores busy, and 0.4 ms less without them.
inline constexpr std::int64_t PoolFrom = 100000;
} // namespace OneCommand
