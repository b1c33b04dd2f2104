// Pieces of C++20 that Emscripten 3.1.6's C++ library lacks, included into every file of
// the browser build. Each matches the standard's behaviour for the uses in this code.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <type_traits>

namespace std {

// clang-format off
template <typename To, typename From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

template <typename T>
  requires(!is_array_v<T>)
unique_ptr<T> make_unique_for_overwrite() {
  return unique_ptr<T>(new T);
}
// clang-format on

// The shortest text that reads back as the same float, as the standard overload gives.
inline to_chars_result to_chars(char* first, char* last, float value) {
  char text[32];
  int length = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (strtof(text, nullptr) == value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  for (int i = 0; i < length; ++i) first[i] = text[i];
  return {first + length, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  char text[64];
  const auto length = last - first;
  if (length <= 0 || length >= static_cast<decltype(length)>(sizeof text)) return {first, errc::invalid_argument};
  for (auto i = 0; i < length; ++i) text[i] = first[i];
  text[length] = '\0';
  char* end = nullptr;
  const double parsed = strtod(text, &end);
  if (end == text) return {first, errc::invalid_argument};
  value = parsed;
  return {first + (end - text), errc{}};
}

}  // namespace std
#endif
