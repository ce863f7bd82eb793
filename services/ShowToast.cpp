/*
 * Passes the text on to the engine's ShareService; with none registered, the message is silently
 * dropped.
 */
#include "services/ShowToast.h"

#include "platform/runtime/Engine.h"
#include "platform/services/ShareService.h"

namespace vt {

void ShowToast::showToastMessage(Engine& engine, std::string_view text) {
    if (ShareService* share = engine.FindService<ShareService>()) share->ShowToast(text);
}

}  // namespace vt
