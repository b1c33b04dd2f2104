/*
 * Keeps one key per action and turns the choices into stored numbers and back. Reading takes the
 * usable stored keys first and fills the gaps with defaults afterwards, while rebinding swaps
 * keys, so no bindable key serves two actions. Key::Unknown marks an action without a key.
 */
#include "core/key_bindings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/log.h"

namespace oak {
namespace {

constexpr std::string_view kLetterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int BindableIndex(Key key) {
  const auto* end = std::end(KeyBindings::kBindable);
  const auto* at = std::find(std::begin(KeyBindings::kBindable), end, key);
  return at == end ? -1 : int(at - std::begin(KeyBindings::kBindable));
}

}  // namespace

KeyBindings::KeyBindings() {
  for (const Entry& e : kEntries) keys_[size_t(e.action)] = e.defaultKey;
}

bool KeyBindings::IsBindable(Key key) { return BindableIndex(key) >= 0; }

std::string_view KeyBindings::KeyName(Key key) {
  const int index = BindableIndex(key);
  // The first 26 entries of kBindable are A to Z, so a key's place there also picks its letter:
  // place 18 gives S. Reordering that list would break the names as well as the stored numbers.
  if (index >= 0 && index < int(kLetterNames.size())) return kLetterNames.substr(size_t(index), 1);
  switch (key) {
    case Key::Space: return "Space";
    case Key::Tab: return "Tab";
    case Key::Return: return "Return";
    case Key::Backspace: return "Backspace";
    case Key::LeftShift: return "Left Shift";
    case Key::LeftControl: return "Left Control";
    case Key::LeftAlt: return "Left Alt";
    case Key::RightShift: return "Right Shift";
    case Key::RightControl: return "Right Control";
    case Key::Escape: return "Escape";
    case Key::Unknown: return "none";
    default: return "that key";
  }
}

KeyBindings KeyBindings::Read(const PreferenceStore& prefs) {
  KeyBindings bindings;
  // The constructor's defaults are cleared first; otherwise a stored key that is another action's
  // default would look taken.
  bindings.keys_.fill(Key::Unknown);
  std::array<bool, size_t(Action::Count)> pending{};
  for (const Entry& e : kEntries) {
    if (!prefs.HasKey(e.prefKey)) {
      pending[size_t(e.action)] = true;
      continue;
    }
    const float stored = prefs.GetFloat(e.prefKey);
    // Checked before the cast below: a fraction, a negative number, NaN or anything from 35 up
    // names no key.
    const bool whole = stored == std::floor(stored) && stored >= 0 && stored < float(std::size(kBindable));
    const Key key = whole ? kBindable[size_t(stored)] : Key::Unknown;
    if (key == Key::Unknown || std::find(bindings.keys_.begin(), bindings.keys_.end(), key) != bindings.keys_.end()) {
      Log::Warningf("Preference \"{}\" is {}, not a free key: the default {} is used", e.prefKey, stored,
                    KeyName(e.defaultKey));
      pending[size_t(e.action)] = true;
      continue;
    }
    bindings.keys_[size_t(e.action)] = key;
  }
  // Defaults last, so a key the player moved elsewhere is not also given back to its old action.
  for (const Entry& e : kEntries) {
    if (!pending[size_t(e.action)]) continue;
    // With Forward stored as 18 (S) and nothing stored for Back, Back's default S is taken here,
    // so Back stays without a key.
    const bool taken = std::find(bindings.keys_.begin(), bindings.keys_.end(), e.defaultKey) != bindings.keys_.end();
    if (taken) {
      Log::Warningf("{} has no key: its default {} is bound to another action", e.label, KeyName(e.defaultKey));
    } else {
      bindings.keys_[size_t(e.action)] = e.defaultKey;
    }
  }
  return bindings;
}

void KeyBindings::Store(PreferenceStore& prefs) const {
  for (const Entry& e : kEntries) {
    const int index = BindableIndex(Get(e.action));
    if (index >= 0) prefs.SetFloat(e.prefKey, float(index));
  }
}

std::string KeyBindings::Rebind(Action action, Key key) {
  const Entry& entry = EntryOf(action);
  if (!IsBindable(key)) return fmt::format("{} cannot be bound: it keeps its own job", KeyName(key));
  Key& mine = keys_[size_t(action)];
  if (mine == key) return fmt::format("{} is {} already", entry.label, KeyName(key));
  const auto other = std::find(keys_.begin(), keys_.end(), key);
  if (other != keys_.end()) {
    // keys_ and kEntries both follow the order of Action, so the place found in one picks the row
    // of the other. With the defaults, binding Forward to S gives Back W.
    const Entry& swapped = kEntries[size_t(other - keys_.begin())];
    *other = mine;
    mine = key;
    return fmt::format("{} is now {}; {} took {} in exchange", entry.label, KeyName(key), swapped.label,
                       KeyName(*other));
  }
  mine = key;
  return fmt::format("{} is now {}", entry.label, KeyName(key));
}

}  // namespace oak
