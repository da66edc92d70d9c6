#pragma once

// The calls that give a file its name, each answering 0 or the errno value. Internal to platform/files.

namespace tessaroll {

// Whether an errno value says that the file system has no such call or flag.
bool unsupported(int error);

// Links the unnamed (O_TMPFILE) file open as `file` into `folder` as `name`.
int linkUnnamed(int file, int folder, const char *name);

// Renames without replacing (EEXIST when the name is taken). Where the file system has no
// RENAME_NOREPLACE, a hard link is just as exclusive; where it has no links either, an empty file
// created exclusively holds the name for the rename that replaces it.
int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to);

// Exchanges two names (RENAME_EXCHANGE).
int exchange(int fromFolder, const char *from, int toFolder, const char *to);

} // namespace tessaroll
