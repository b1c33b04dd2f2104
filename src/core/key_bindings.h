#pragma once
// Which key does what in play, as the player bound it in the settings panel. Stored in the
// preference store, one key per action ("Key.Forward" ...), as the key's place in
// kBindable: a fixed list of our own, so renumbering Key never changes what a file means.
// The arrow keys keep walking and the function keys, Escape and the digits keep their own
// jobs; they cannot be bound.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/input.h"
#include "platform/core/preferences.h"

namespace oak {

class KeyBindings {
 public:
  enum class Action : uint8_t { Forward, Back, Left, Right, Jump, Run, Descend, Zoom, Count };
  struct Entry {
    Action action;
    std::string_view prefKey;
    std::string_view label;
    Key defaultKey;
  };
  static constexpr std::array<Entry, size_t(Action::Count)> kEntries{{
      {Action::Forward, "Key.Forward", "Forward", Key::W},
      {Action::Back, "Key.Back", "Back", Key::S},
      {Action::Left, "Key.Left", "Left", Key::A},
      {Action::Right, "Key.Right", "Right", Key::D},
      {Action::Jump, "Key.Jump", "Jump / rise", Key::Space},
      {Action::Run, "Key.Run", "Run", Key::LeftControl},
      {Action::Descend, "Key.Descend", "Sink", Key::LeftShift},
      {Action::Zoom, "Key.Zoom", "Zoom", Key::Tab},
  }};
  // clang-format off
  static constexpr Key kBindable[] = {
      Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I, Key::J, Key::K, Key::L, Key::M,
      Key::N, Key::O, Key::P, Key::Q, Key::R, Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z,
      Key::Space, Key::Tab, Key::Return, Key::Backspace, Key::LeftShift, Key::LeftControl, Key::LeftAlt,
      Key::RightShift, Key::RightControl,
  };
  // clang-format on

  // The defaults.
  KeyBindings();
  // The stored bindings; a stored value that names no bindable key, or a key another action
  // already holds, gives that action its default (or, when that is taken too, leaves it
  // unbound) with a warning.
  static KeyBindings Read(const PreferenceStore& prefs);
  void Store(PreferenceStore& prefs) const;

  Key Get(Action action) const { return keys_[size_t(action)]; }
  // Binds `key` to `action`. A key another action holds is swapped with it; a key that
  // cannot be bound is refused and nothing changes. Returns what to tell the player.
  std::string Rebind(Action action, Key key);

  static bool IsBindable(Key key);
  static std::string_view KeyName(Key key);
  static const Entry& EntryOf(Action action) { return kEntries[size_t(action)]; }

 private:
  std::array<Key, size_t(Action::Count)> keys_{};
};

}  // namespace oak
