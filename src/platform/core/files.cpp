#include "platform/core/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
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
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail(path, "rename failed", error);
  }
#ifdef __EMSCRIPTEN__
  // In the browser the file lives in memory until the page copies it to IndexedDB; the page
  // batches these notices into one copy soon after.
  EM_ASM(if (Module.oakFileWritten) Module.oakFileWritten(););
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

}  // namespace oak
