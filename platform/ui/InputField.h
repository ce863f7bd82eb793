#pragma once

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace vt {

// A line of text the player types: the profile name. The end of an edit (Enter, or leaving the
// field) runs the end-edit handlers with the text, whether or not it changed, because that is
// when the game takes what was typed.
class InputField : public Selectable {
public:
    // Shown greyed while the text is empty.
    std::string placeholder;
    // A bound handler whose operation takes an argument gets the text, unless the handler names a
    // fixed argument of its own.
    UiEvent<std::string> onEndEdit;

    std::string_view KindName() const override { return "input field"; }

    const std::string& Text() const { return text_; }
    // Cut to the character limit, counted in characters, not bytes, so a name is never cut
    // inside a letter.
    void SetText(std::string text);
    // 0 is no limit. Lowering it cuts the text.
    int CharacterLimit() const { return limit_; }
    void SetCharacterLimit(int limit);

    // What the event system does once the player is done typing.
    void EndEdit() { onEndEdit.Invoke(*this, Describe(), text_); }

private:
    std::string text_;
    int limit_ = 0;
};

}  // namespace vt
