/*
 * Moves the player's remapped controls between the stored prefs and InputBindings, one string a
 * slot. Reading starts from a fresh InputBindings and lays each stored name that parses over its
 * slot; storing turns the slots back into names. Both directions build their pref keys with the
 * same two functions, so changing a key's form cuts players off from what they have saved.
 */
#include "app/KeySettings.h"

#include "core/Prefs.h"
#include "platform/runtime/Log.h"

namespace vt {

namespace {

// The stored text of a slot, when the file holds one; a value of another type is logged as
// not a name and the default (`defaultName`, as the settings show it) stays.
template <typename T, typename FromName>
void ReadSlot(const Prefs& prefs, Log& log, const std::string& key, std::string_view action, T& slot,
              const std::string& defaultName, FromName fromName) {
    const std::optional<Prefs::Entry> entry = prefs.Find(key);
    if (!entry) return;
    // Text that names nothing falls through to the same log line as a value of another type, and
    // the slot stays untouched.
    if (entry->type == PrefType::String)
        if (const std::optional<T> value = fromName(entry->stringValue)) {
            slot = *value;
            return;
        }
    // The wording hangs on the key's "Pad" prefix, which PadBindingKey must therefore keep.
    log.Write("prefs: " + key + " holds \"" + entry->ValueText() + "\", which names no " +
              (key.starts_with("Pad") ? "controller button" : "key") + "; " + std::string(action) + " keeps " +
              (defaultName == "-" ? "none" : defaultName));
}

}  // namespace

std::string KeyBindingKey(InputAction action, std::size_t slot) {
    std::string key = "KeyBinding." + std::string(InfoOf(action).name);
    if (slot > 0) key += ".Second";
    return key;
}

std::string PadBindingKey(InputAction action) { return "PadBinding." + std::string(InfoOf(action).name); }

InputBindings ReadBindings(const Prefs& prefs, Log& log) {
    InputBindings read;
    for (const InputActionInfo& info : InputActions()) {
        // A copy: each slot's fallback is read from it before SetKey or SetButton runs for this
        // action.
        InputBindings::Binding binding = read.Of(info.action);
        for (std::size_t slot = 0; slot < InputBindings::kKeySlots; ++slot)
            ReadSlot(prefs, log, KeyBindingKey(info.action, slot), info.label, binding.keys[slot],
                     KeyLabel(binding.keys[slot]), KeyFromName);
        ReadSlot(prefs, log, PadBindingKey(info.action), info.label, binding.button, ButtonLabel(binding.button),
                 ButtonFromName);
        for (std::size_t slot = 0; slot < InputBindings::kKeySlots; ++slot)
            read.SetKey(info.action, slot, binding.keys[slot]);
        read.SetButton(info.action, binding.button);
    }
    return read;
}

void StoreBindings(Prefs& prefs, const InputBindings& bindings) {
    const InputBindings& defaults = InputBindings::Defaults();
    auto store = [&prefs](const std::string& key, const std::string& value, const std::string& defaultValue) {
        // A slot set back to its default must still overwrite an older stored name: with "Q"
        // stored and "W" the default, skipping the write would bring "Q" back at the next read.
        if (value != defaultValue || prefs.HasKey(key)) prefs.SetString(key, value);
    };
    for (const InputActionInfo& info : InputActions()) {
        const InputBindings::Binding& now = bindings.Of(info.action);
        const InputBindings::Binding& was = defaults.Of(info.action);
        for (std::size_t slot = 0; slot < InputBindings::kKeySlots; ++slot)
            store(KeyBindingKey(info.action, slot), KeyName(now.keys[slot]), KeyName(was.keys[slot]));
        store(PadBindingKey(info.action), ButtonName(now.button), ButtonName(was.button));
    }
}

}  // namespace vt
