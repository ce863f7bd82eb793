#pragma once

// The player's keys and controller buttons, kept with the rest of the progress, one stored value
// a slot (the SDL name of the key or button, "" for none):
//   KeyBinding.<Action>        the first key        KeyBinding.<Action>.Second   the second key
//   PadBinding.<Action>        the controller button
// with <Action> one of the names of InputActions() ("Gas", "SteerLeft", "Submit", ...). A slot the
// file does not hold is the default's; only slots the player moved off the default, or that the
// file holds already, are written, so a player who never remaps keeps a file without them.

#include <string>
#include <string_view>

#include "platform/input/InputBindings.h"

namespace vt {

class Log;
class Prefs;

std::string KeyBindingKey(InputAction action, std::size_t slot);
std::string PadBindingKey(InputAction action);

// A stored value that names no key or button (or is not text) reads as the default, with one
// log line saying which.
InputBindings ReadBindings(const Prefs& prefs, Log& log);
void StoreBindings(Prefs& prefs, const InputBindings& bindings);

}  // namespace vt
