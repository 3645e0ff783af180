#pragma once

// tarlodict-full, the tool with every command on Qt, which the front hands whatever it does
// not run itself. It lives beside the front in the build folder and in the program's folder
// of an installation.

namespace FullTool {
// Replaces this process with the full tool, on the same arguments, argv[0] too, so that its
// help and messages are the tool's own. Raises Failure when it cannot.
[[noreturn]] void run(char *const *argv);
} // namespace FullTool
