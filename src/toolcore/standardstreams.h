#pragma once

// The tool's standard input, output and error, as a shell may hand them over closed
// (`tarlodict lookup go >&-`).

namespace StandardStreams {
// Puts /dev/null, opened for reading only, in the place of each of the three that is closed,
// so that no file the tool opens takes its number: the dictionary opened as descriptor 1
// would get what the tool prints. A write there still fails, with EBADF, which the tool tells
// as a closed output (FileFailure::ofStandardOutput); a read gives the end of the input.
void holdClosed();
} // namespace StandardStreams
