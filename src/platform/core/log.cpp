/*
 * Sends each line to two independent sinks: the newest live capture, which takes it at any level,
 * and stderr, which takes it only at or above g_level. Captures nest through previous_, so they
 * must be destroyed in reverse order of creation.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace oak {
namespace {

LogLevel g_level = LogLevel::Warning;
LogCapture* g_capture = nullptr;

}  // namespace

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::Level() { return g_level; }
bool Log::Enabled(LogLevel level) { return g_capture != nullptr || level >= g_level; }

void Log::Write(LogLevel level, std::string_view line) {
  if (g_capture) g_capture->lines_.push_back({level, std::string(line)});
  // With g_level at Off, debug and warning lines both stop here, after the capture has them.
  if (level < g_level) return;
  std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Debug ? "[debug]" : "[warning]", int(line.size()), line.data());
}

LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text == text;
  return n;
}

int LogCapture::CountContaining(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_) n += l.text.find(text) != std::string::npos;
  return n;
}

}  // namespace oak
