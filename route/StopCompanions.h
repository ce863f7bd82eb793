#pragma once

// The small pieces around a stop: walking figures, the bus door that takes them in, the volume
// that turns a figure idle, and the door and figure animators the session and the stands close.

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"

namespace vt {

class Animator;

// Walks its figure straight at `des` at 0.8 units a second, facing it.
class Passengers : public Component {
public:
    Handle<GameObject> des;
    Handle<GameObject> Busdoor;

    static inline Handle<Passengers> instance;
    static inline bool isFirstPoint = false;

    void Awake() override { instance = this; }
    void Start() override { isFirstPoint = true; }
    void Update() override;
};

// Takes one step of up to 1 unit towards `des` each time a `trigg` volume signals "standing".
class EnableWalking : public Component {
public:
    Handle<GameObject> des;

    static inline Handle<EnableWalking> instance;

    void Awake() override { instance = this; }
    void Update() override;
};

class ForStation : public Component {
public:
    Handle<GameObject> Busdoor;
};

// The bus door: a passenger who reaches it has boarded.
class PassengerDestroy : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// Where a walking figure arrives and stands idle.
class ChangeAnim : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// A bus driving in signals the figures of `EnableWalking` 5 s later.
class trigg : public Component {
public:
    trigg();
    void OnTriggerEnter(Collider& other) override;
    void eneable();
};

// Plays its state machine forward and, every second call, back.
class AnimControl : public Component {
public:
    Handle<Animator> anim;
    int temp = 0;

    AnimControl();
    void Start() override;
    void AnimPLay();
    void SetReverse();
};

// The bus's right door.
class AnimController : public Component {
public:
    Handle<Animator> anim;

    static inline Handle<AnimController> instance;

    AnimController();
    void Start() override;
    void SetReverseRight();
    void SetReverseLeft();
};

// The bus's left door.
class AnimController1 : public Component {
public:
    Handle<Animator> anim;

    static inline Handle<AnimController1> instance;

    AnimController1();
    void Start() override;
    void SetReverseLeft();
};

// Hands the animation over from its own state machine to `target`.
class AnimHandler : public Component {
public:
    Handle<Animator> target;

    AnimHandler();
    void AnimHandler1();
};

}  // namespace vt
