#pragma once

#include <string>

#include "platform/runtime/Component.h"

namespace vt {

// Opens a link set in the scene (the store page, the privacy policy, the maker's other games) when
// a button's handler calls Open. The link is configuration, so it lives in the scene, and it goes
// through the app's URL rule like every other.
class LinkOpener : public Component {
public:
    std::string url;

    // False when the app refused the link (or no app facilities are there).
    bool Open();
};

class TypeRegistry;
void RegisterAppTypes(TypeRegistry& types);

}  // namespace vt
