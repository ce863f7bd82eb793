#include "platform/ui/InputField.h"

#include <algorithm>
#include <cstddef>

namespace vt {

namespace {

// Keeps the first `limit` characters of UTF-8 text: a byte that is not a continuation
// (10xxxxxx) begins a character.
void CutToCharacters(std::string& text, int limit) {
    if (limit <= 0) return;
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == limit) {
            text.resize(i);
            return;
        }
}

}  // namespace

void InputField::SetText(std::string text) {
    CutToCharacters(text, limit_);
    text_ = std::move(text);
}

void InputField::SetCharacterLimit(int limit) {
    limit_ = std::max(limit, 0);
    CutToCharacters(text_, limit_);
}

}  // namespace vt
