#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

// The level-complete confetti: each time its screen is shown the driving controls go, and a
// moment later the confetti bursts; on the screen tagged "sig" the celebration plays with it.
class EnableConfet : public Component {
public:
    static constexpr double kDelay = 0.3;  // real seconds
    std::vector<Handle<GameObject>> ConfetObj;  // entry 0 is the confetti
    Handle<GameObject> ControlsCanvasObj;
    Handle<AudioSource> CelebraionSound;

    void OnEnable() override;

private:
    Routine Burst();
};

// The camera a stop fades through. A stop reaches it through its instance.
class EnableFade : public Component {
public:
    static inline EnableFade* instance = nullptr;
    Handle<GameObject> FadeCam;
    bool PassengerEnable = false;  // the scene sets it; nothing reads it

    void EnabelFadeCam() {}
    void DisableFadeCam();

    void Start() override;
    void OnDestroy() override;
};

// One of the scene's intro animations, drawn at random when the scene is made.
class start_Ani : public Component {
public:
    static inline start_Ani* instance = nullptr;
    std::vector<Handle<GameObject>> StartAni;
    int randomNum = 0;

    void Awake() override;
    void OnDestroy() override;
};

// A passenger in one of five looks, drawn when it starts. The looks are the colours its
// renderer may take.
class MaterialAssign : public Component {
public:
    static constexpr int kLooks = 5;
    std::vector<glm::vec4> materials;  // at least 5
    std::vector<Handle<GameObject>> passengers;  // entry 0 is recoloured

    void Start() override;
};
class MaterialAssign1 : public MaterialAssign {};

// The stewardess at a stop: while the level session says she is talking, she walks towards her
// mark for a couple of seconds, one frame's step per call, each call two seconds late.
class testScript1 : public Component {
public:
    static constexpr double kDelay = 2.0;
    static constexpr std::string_view kTalkingFlag = "GameManagerU.femaleTalkingBool";
    Handle<GameObject> des;

    testScript1();
    void Start() override;
    void Update() override;
    void Playthis();

private:
    bool Talking() const;
    void StopTalking();
};

// Three seconds after it starts, back to the menu (build index 1).
class AAA : public Component {
public:
    AAA();
    void Start() override;
    void Up();
};

// On a machine with little memory, the game starts at three quarters of the screen's size.
class GameResolutionManager : public Component {
public:
    static constexpr std::int64_t kLowMemoryMb = 3074;
    static constexpr int kPreferredRefreshRate = 50;  // the window keeps its own; see Start

    glm::ivec2 cc{0};  // the resolution when it started
    std::string memInfoFile = "/proc/meminfo";

    // MemTotal of a /proc/meminfo text in MB (1024 kB); 0 when it has none.
    static std::int64_t MemoryMbFromMemInfo(std::string_view text);
    // The machine's memory: from memInfoFile, or the Application's count when that cannot be
    // read.
    std::int64_t MachineMemoryMb() const;
    static glm::ivec2 Reduced(glm::ivec2 size) { return {size.x / 2 + size.x / 4, size.y / 2 + size.y / 4}; }

    void Start() override;
};

// Scene markers: a place, a sensor, a spot some rule looks for by type. (The lists' width
// marker, ChangeRectTransform, is the menus' own.)
class box : public Component {};
class Sensor : public Component {};
class DoChangeMaterial : public Component {};
class um_LevelManager : public Component {};

}  // namespace vt
