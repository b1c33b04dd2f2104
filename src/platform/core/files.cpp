#include "platform/core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace oak {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view what, int error) {
  throw std::runtime_error(fmt::format("Could not write {}: {} ({})", path.string(), what, std::strerror(error)));
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // The pid keeps two processes writing the same file from sharing a temporary name.
  std::filesystem::path temp = path;
  temp += fmt::format(".tmp{}", ::getpid());
  // A leftover of an earlier process with the same pid (or a link planted at the name) is
  // removed first; O_EXCL | O_NOFOLLOW then guarantee a new file of our own.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) Fail(path, "cannot create the temporary file", errno);
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      Fail(path, "write failed", error);
    }
    written += size_t(n);
  }
  // fdatasync makes the rename publish complete contents even after a power cut.
  if (::fdatasync(fd) != 0 && errno != EINVAL) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(path, "flush failed", error);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail(path, "close failed", error);
  }
  // rename replaces the name itself: a link at path is replaced, never written through.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail(path, "rename failed", error);
  }
  NoteFileChanged();
}

void NoteFileChanged() {
#ifdef __EMSCRIPTEN__
  // The page batches these notices into one copy to IndexedDB soon after. The notice goes to
  // the main thread, where the page's timers live, without holding up the thread that wrote.
  MAIN_THREAD_ASYNC_EM_ASM(if (Module.oakFileWritten) Module.oakFileWritten(););
#endif
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("Could not read {}: {}", path.string(), std::strerror(errno)));
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) throw std::runtime_error(fmt::format("Could not read {}", path.string()));
  return std::move(out).str();
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    const size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at + 4 == name.size()) continue;
    const std::string_view digits = std::string_view(name).substr(at + 4);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9) continue;
    const pid_t pid = pid_t(std::stol(std::string(digits)));
    // Our own pid counts as dead too: nothing of this process is half-written yet.
    const bool alive = pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
    std::error_code removeError;
    if (!alive && std::filesystem::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

int OpenOwnFile(const std::filesystem::path& path, int flags, std::string_view doing) {
  const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    // O_NOFOLLOW reports a link at the name as ELOOP.
    const std::string reason = error == ELOOP ? "it is a symbolic link" : std::strerror(error);
    throw std::runtime_error(fmt::format("Could not {} {}: {}", doing, path.string(), reason));
  }
  struct stat info {};
  std::string problem;
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
  } else if (info.st_nlink != 1) {
    problem = fmt::format("it has {} hard links", info.st_nlink);
  }
  if (!problem.empty()) {
    ::close(fd);
    throw std::runtime_error(fmt::format("Could not {} {}: {}", doing, path.string(), problem));
  }
  // Only the open was meant not to block; reads and writes of a regular file never do.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string ReadOwnFile(const std::filesystem::path& path, size_t maxBytes) {
  const int fd = OpenOwnFile(path, O_RDONLY, "read");
  const auto tooLarge = [&] {
    ::close(fd);
    throw std::runtime_error(
        fmt::format("Could not read {}: it is larger than the {} bytes allowed", path.string(), maxBytes));
  };
  struct stat info {};
  if (::fstat(fd, &info) == 0 && uint64_t(info.st_size) > maxBytes) tooLarge();
  // The size is checked again while reading: the file may grow after fstat.
  std::string bytes(std::min(maxBytes, size_t(info.st_size)) + 1, '\0');
  size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      if (length > maxBytes) tooLarge();
      bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw std::runtime_error(fmt::format("Could not read {}: {}", path.string(), std::strerror(error)));
    }
    if (n == 0) break;
    length += size_t(n);
  }
  ::close(fd);
  if (length > maxBytes) tooLarge();
  bytes.resize(length);
  return bytes;
}

}  // namespace oak
