#pragma once
// Where the preference file lies and what may be done with it there, before
// and around SQLite: only regular files are opened, a refused store is moved
// aside together with its side files, and a failed write is put in words.
#include "backends/sqlite/Layer.h"

#include <string>
#include <utility>
#include <vector>

namespace ch {

bool pathTaken(const std::string& path);  // anything at all, a dangling symlink included

// Throws PrefError (one line naming the file) unless the file and its -wal,
// -shm and -journal are regular files or absent. Symbolic links are followed.
void checkPlace(const std::string& path);

// Empty, missing, or starting with SQLite's header; never blocks on what it opens.
bool looksLikeSqlite(const std::string& path);

// True when PATH is gone but a -wal, -shm or -journal of it is still there:
// what a move aside cut short leaves, never to be taken by a fresh store.
bool sideFilesWithoutStore(const std::string& path);

// The renames that move the file and its side files to PATH.corrupt-STAMP[-N], in
// order: the file first, so a kill after any of them leaves no store at PATH
// with another's side files. Side files left without their store join the
// latest moved-aside store that lacks them.
std::vector<std::pair<std::string, std::string>> moveAsidePlan(const std::string& path);

// Carries out the plan and returns where the first file went; if any rename
// fails, what moved is put back and PrefError thrown.
std::string moveAside(const std::string& path);

// Bytes free for an unprivileged writer on the disk that holds `path`'s folder;
// -1 when the disk does not say.
long long freeBytesNear(const std::string& path);

// A few words for the player on why the file at `path` cannot be written, from
// SQLite's result code, the errno if it kept one, and the places themselves.
std::string reasonFor(int rc, int err, const std::string& path);

}  // namespace ch
