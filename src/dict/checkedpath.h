#pragma once

// Where a name may be opened for writing: the path of the file it leads to, found one symbolic
// link at a time, following only links that nobody else could have planted. A folder that
// others may write (its group or everybody may) lets any of them replace a name in it with a
// link to a file of the user's own, which a writer that followed it would then overwrite. So a
// link in such a folder is followed only where the user made it, or the folder's owner did;
// any other is refused with PlantedLink before anything is opened. A link the user made
// anywhere, and any link in a folder only its owner may write, is followed as before.
//
// The path handed back does not end in a symbolic link, and every open made with it adds
// O_NOFOLLOW: a link put in its place between the check and the open fails that open (ELOOP)
// instead of being followed, and open() checks the name again. Plain POSIX; failures raise
// DictIoError.

#include <string>

namespace CheckedPath {
// The path `name` leads to through the links the rule allows; `name` itself when it is no
// link, or names nothing.
std::string resolve(const std::string &name);
// The same with the links in its folders resolved too: the file's own path, where a file made
// beside it goes (a new version, a journal). `name` itself when it names nothing yet.
std::string target(const std::string &name);

// Opens `name` with `flags` (O_NOFOLLOW added) on the path resolve() gives, checking it again
// where a link took its place since; -1 with errno set where the open fails, as open() does.
// Raises PlantedLink for a link the rule refuses.
int open(const std::string &name, int flags, unsigned mode = 0666);

// The folder that holds `path`: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string &path);
} // namespace CheckedPath
