// Host file-system steps that keep a user's files safe, shared by the DOS
// services and by the command-line tools that write files of their own:
//  - regular files opened without ever blocking on a pipe or device;
//  - temporary files made exclusively under a name with a random part;
//  - a replace that keeps what the old file is: the new contents take its
//    mode and owner (the owner where the process may give it); a symbolic
//    link is followed and its target replaced; a file with several hard
//    links gets the new contents copied in place (room claimed first), so
//    every name shows them. The new file and the directory are synced
//    before and after the rename, so that a power cut leaves the old file
//    or the new one, never neither.
#pragma once
#include <string>

namespace pc::hostfs {

// Opens a regular file (-1 for anything else) with `flags` plus close-on-exec.
int OpenRegular(const std::string& path, int flags);

// The file a path finally names, symbolic links followed ("" when it cannot
// be reached).
std::string FinalTarget(const std::string& path);

// The directory in which the new contents for `path` are written first:
// beside the file a symbolic link leads to, so that the rename stays within
// one file system; beside `path` when it is no link or leads nowhere.
std::string TempDirFor(const std::string& path);

// Makes a new file in `dir` named `prefix`, five random characters (0-9,
// A-Z) and `suffix`, exclusively (never an existing name, never through a
// link). It is private (0600) when `replaces`: it is to take the place of
// an existing file, whose mode it gets then; else it is made as any new
// file (0666 less the umask). The descriptor, open for reading and writing,
// with `path` set; -1 when no file can be made there.
int CreateTemp(const std::string& dir, const std::string& prefix, const std::string& suffix, bool replaces,
               std::string& path);

// Flushes a file's contents to the disk; true where the file system cannot
// sync.
bool SyncFile(int fd);

// Puts the file `source` at `target` (a name that is free or is to be
// replaced as a name) in one step: whoever looks there sees the old file or
// the new one. Both are on the disk before this reports success.
bool RenameDurably(const std::string& source, const std::string& target);

// The complete new file `source` takes the place of the existing file
// `target` and keeps what it is (see above). False when `target` leads to
// no regular file or the step fails, with errno saying why; `source` is
// then still there for the caller to remove.
bool ReplaceExisting(const std::string& source, const std::string& target);

// As ReplaceExisting when something is at `target` (a dangling link is
// refused), else RenameDurably.
bool Replace(const std::string& source, const std::string& target);

}  // namespace pc::hostfs
