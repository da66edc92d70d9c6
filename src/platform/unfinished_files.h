#pragma once

namespace tessaroll {

// The hidden temporary names that writers have open at this moment, so that a program stopped by a
// signal can remove them. Only names need this: an unnamed (O_TMPFILE) file vanishes by itself.
namespace unfinished_files {

// Records `name` in the open folder `folder` before the file is created; returns a slot for
// forget(), or -1 when every slot is taken (the name is then not removed on a signal).
int remember(int folder, const char *name);
void forget(int slot);

// Removes every recorded name. Async-signal-safe: meant for a SIGINT or SIGTERM handler.
void removeAll();

} // namespace unfinished_files

} // namespace tessaroll
