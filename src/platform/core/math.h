/*
 * Plain integer vector values with equality, componentwise arithmetic and a lexicographic order,
 * usable in constant expressions. ToString alone defines their text form: stream output and the
 * fmt formatters both go through it. The hashes cover every component, in agreement with
 * operator==, so both types can key unordered containers.
 */
#pragma once
// Integer vectors shared by every layer. A chunk position is a Vec2i whose y is the chunk's z.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include <fmt/format.h>

namespace oak {

struct Vec2i {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Vec2i() = default;
  constexpr Vec2i(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  friend constexpr bool operator==(Vec2i, Vec2i) = default;
  // Nothing is widened here, so the caller must keep each result within int32_t.
  friend constexpr Vec2i operator+(Vec2i a, Vec2i b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2i operator-(Vec2i a, Vec2i b) { return {a.x - b.x, a.y - b.y}; }
  // Ordering only so that positions can key ordered containers; it has no geometric meaning.
  friend constexpr bool operator<(Vec2i a, Vec2i b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

struct Vec3i {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;

  constexpr Vec3i() = default;
  constexpr Vec3i(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

  friend constexpr bool operator==(Vec3i, Vec3i) = default;
  friend constexpr Vec3i operator+(Vec3i a, Vec3i b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3i operator-(Vec3i a, Vec3i b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr bool operator<(Vec3i a, Vec3i b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};

// Written as in every message of the game: "(x, y)" and "(x, y, z)".
inline std::string ToString(Vec2i v) { return fmt::format("({}, {})", v.x, v.y); }
inline std::string ToString(Vec3i v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
inline std::ostream& operator<<(std::ostream& os, Vec2i v) { return os << ToString(v); }
inline std::ostream& operator<<(std::ostream& os, Vec3i v) { return os << ToString(v); }

}  // namespace oak

template <>
struct std::hash<oak::Vec2i> {
  size_t operator()(oak::Vec2i v) const noexcept {
    // The cast through uint32_t stops a negative y from sign-extending over x's half: (1, -1)
    // packs to 0x00000001FFFFFFFF.
    const uint64_t packed = (uint64_t(uint32_t(v.x)) << 32) | uint32_t(v.y);
    // The product's low 32 bits depend on y alone; the shift mixes x in from bit 3 up, for tables
    // that index by low bits.
    return size_t(packed * 0x9E3779B97F4A7C15ull ^ (packed >> 29));
  }
};

template <>
struct std::hash<oak::Vec3i> {
  size_t operator()(oak::Vec3i v) const noexcept {
    // Three components don't fit in 64 bits, so they are folded one by one. The multiply before
    // each XOR makes position count: (0, 0, 1) folds to 1, but (0, 1, 0) to 0x100000001B3.
    uint64_t h = uint32_t(v.x);
    h = h * 0x100000001B3ull ^ uint32_t(v.y);
    h = h * 0x100000001B3ull ^ uint32_t(v.z);
    return size_t(h * 0x9E3779B97F4A7C15ull ^ (h >> 31));
  }
};

// The inherited parser applies width and alignment to the whole text: "{:>8}" puts two spaces
// before "(1, 2)".
template <>
struct fmt::formatter<oak::Vec2i> : fmt::formatter<std::string> {
  auto format(oak::Vec2i v, format_context& ctx) const {
    return fmt::formatter<std::string>::format(oak::ToString(v), ctx);
  }
};
template <>
struct fmt::formatter<oak::Vec3i> : fmt::formatter<std::string> {
  auto format(oak::Vec3i v, format_context& ctx) const {
    return fmt::formatter<std::string>::format(oak::ToString(v), ctx);
  }
};
