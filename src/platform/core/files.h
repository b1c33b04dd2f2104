#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace oak {

// The largest JSON or text file of ours that is read (preferences, world descriptions,
// service addresses, the last world's name): far above any real one, small enough that a
// link to an endless device cannot fill memory.
inline constexpr size_t kMaxJsonFileBytes = size_t(1) << 20;

// Writes bytes to path through a temporary file in the same folder, flushed, then renamed
// over the old one, so an interrupted write leaves the old file whole. The temporary file
// is created fresh (never through a link left at its name). Throws std::runtime_error
// naming the file when any step fails (the temporary file is removed).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Says that a file of the data folder was changed in place, not through
// WriteFileAtomically (which says so itself). In the browser the file lives in memory until
// the page copies the data folder to its storage, which this asks for soon after; elsewhere
// the file is on disk already and nothing is done.
void NoteFileChanged();

// Reads a whole file; throws std::runtime_error naming the file when it cannot be read.
// For the game's own assets; files in the data folder go through ReadOwnFile.
std::string ReadWholeFile(const std::filesystem::path& path);

// Removes the temporary files that WriteFileAtomically left in folder (not its subfolders)
// when a process died between creating and renaming one: names ending in ".tmp<pid>" whose
// process no longer runs. Returns how many were removed; errors are ignored.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// Opens a file of the data folder without following a symbolic link at its name and
// without blocking on a FIFO, and requires a regular file with exactly one link: anything
// else could make a read or a write reach outside the data folder. flags are open(2)
// flags (O_RDONLY, O_RDWR | O_CREAT, ...). Returns the descriptor; throws
// std::runtime_error naming the file and the reason.
int OpenOwnFile(const std::filesystem::path& path, int flags, std::string_view doing);

// Reads a whole file of the data folder through OpenOwnFile, refusing one larger than
// maxBytes. Throws std::runtime_error naming the file and the reason.
std::string ReadOwnFile(const std::filesystem::path& path, size_t maxBytes);

}  // namespace oak
