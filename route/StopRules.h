#pragma once

// What a stop, the end stand and the arrival detectors do alike: the pedals they take from and
// give back to the player, the bus they hold and release, the session buttons they grey out, the
// parking indicator they fill. Every step skips what the scene left out.

#include <string_view>

#include "core/RunValues.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace vt {

// Classic level `level` is the one being played.
inline bool IsClassic(int level) { return RunValues::CurrentModeSelected == 1 && RunValues::currentLevel == level; }

class Collider;
class Image;

namespace stops {

// The bus pedals' input handlers, gas and brake together.
void SetPedalsEnabled(Engine& engine, bool enabled);
// A held bus stands still as a kinematic body; released, the simulation takes it again.
void SetKinematic(GameObject* bus, bool kinematic);
// The object tagged "Player".
GameObject* PlayerBus(Engine& engine);
// The session's respawn, pause and watch-video buttons, which a stand greys out while it holds
// the bus and the session gives back when the camera returns.
void SetSessionButtonsInteractable(bool interactable);
// The session's object of that field (ParkingSprite, TimerText, ...), or null.
GameObject* SessionObject(std::string_view field);
void SetShown(GameObject* o, bool shown);
// The bus trigger's parking-progress image, or null.
Image* ParkingImage();
// One physics step of a bus parked in a stand: the indicator shows and fills at `rate` per
// second, and goes away once full.
void FillParking(Engine& engine, float rate);
// The parking indicator emptied and put away.
void ClearParking();
// The tag of what entered a volume.
bool Tagged(const Collider& other, std::string_view tag);

}  // namespace stops
}  // namespace vt
