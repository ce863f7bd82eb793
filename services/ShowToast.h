#pragma once

#include <string_view>

namespace vt {

class Engine;

// A short message over the game. In a window it is drawn for a moment over everything; headless
// it is only written to the log, which is where tests look for it.
struct ShowToast {
    static void showToastMessage(Engine& engine, std::string_view text);
};

}  // namespace vt
