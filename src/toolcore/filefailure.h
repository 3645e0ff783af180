#pragma once

// The tool's failures of the files it works on, as the Failure it tells: the dictionary file,
// named in each message (Invocation::run tells every command's so), and standard output.

#include "dict/dictioerror.h"
#include "failure/failure.h"

#include <string>

namespace FileFailure {
// A failure of the dictionary file at `path`, told with its name. A folder in its place is
// told as such: the file layer's "File access denied" would send the user to look at
// permissions. A writers' turn that stayed busy ends with ExitCode::TryAgain.
Failure ofDictionary(const std::string &path, const DictIoError &failure);

// A failed write to standard output (its errno), in the words the dictionary's own failures
// use; a closed one as closed.
Failure ofStandardOutput(int err);
} // namespace FileFailure
