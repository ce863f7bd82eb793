/*
 * Looks up the player's bus anew each frame instead of keeping a handle, so a replaced bus is
 * picked up, and turns its position into text through PositionManager::PlaceName.
 */
#include "race/RacePlaceLabel.h"

#include "platform/runtime/Engine.h"
#include "platform/ui/Text.h"
#include "race/PositionManager.h"

namespace vt {

void RacePlaceLabel::LateUpdate() {
    Text* label = GetComponent<Text>();
    GameObject* bus = GetEngine().FindWithTag("Player");
    const PositionManager* racer = bus ? bus->GetComponent<PositionManager>() : nullptr;
    if (!label || !racer || !racer->IsActiveAndEnabled() || !racer->calculatePosition || racer->position < 1) return;
    label->text = PositionManager::PlaceName(racer->position);
}

}  // namespace vt
