#pragma once

// The folder the dictionary lives in. The program enters it, as its current folder, before
// the windows open, and the windows use the relative name Dic.dat as they always do: the
// three ways of starting differ only in that folder, and what a command finds is the file in
// the folder that was entered, also when the folder is renamed while the program runs.

#include "failure/failure.h"

#include <QByteArray>

#include <optional>

// A step on the folder answers with the Failure that stopped it ("cannot enter the dictionary
// folder '…': Permission denied", exit code 2), or nothing when it was done: the window and
// the tool end with exit codes of their own when the folder fails them.
namespace DictionaryFolder {
// The user's dictionary folder, as FolderPaths::userFolder finds it.
std::optional<QByteArray> userFolder();

// Makes `folder` and each missing folder above it, readable by the user only (mode 0700).
// Done when the folder exists afterwards.
[[nodiscard]] std::optional<Failure> make(const QByteArray &folder);

// Enters `folder`, which must exist, as the current folder.
[[nodiscard]] std::optional<Failure> enter(const QByteArray &folder);
} // namespace DictionaryFolder
