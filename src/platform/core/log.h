#pragma once
// The platform log: plain lines at debug or warning level. Lines go to stderr at or
// above the chosen level; tests attach a capture sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace oak {

enum class LogLevel { Debug = 0, Warning = 1, Off = 2 };

namespace Log {

void SetLevel(LogLevel level);
LogLevel Level();

void Write(LogLevel level, std::string_view line);
// True when a line at this level would go anywhere (stderr or a capture sink), so that
// callers can skip formatting lines nobody reads.
bool Enabled(LogLevel level);
inline void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
inline void Warning(std::string_view line) { Write(LogLevel::Warning, line); }

template <typename... Args>
void Debugf(fmt::format_string<Args...> f, Args&&... args) {
  if (!Enabled(LogLevel::Debug)) return;
  Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace Log

struct LogLine {
  LogLevel level;
  std::string text;
};

// Collects every line written while it lives, whatever the stderr level. Not thread-safe:
// the game logs from the main thread only.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Number of lines exactly equal to text.
  int Count(std::string_view text) const;
  // Number of lines containing text.
  int CountContaining(std::string_view text) const;
  bool Contains(std::string_view text) const { return CountContaining(text) > 0; }
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace oak
