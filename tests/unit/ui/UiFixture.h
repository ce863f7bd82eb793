#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Reflection.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/unit/runtime/Fixture.h"

namespace vt::test {

// A scene's game manager, whose operations the UI's bound handlers call.
class Manager : public Component {
public:
    int clicks = 0;
    int controller = -1;
    float volume = -1.0f;
    bool sound = false;
    std::string profileName;
    std::string pressedName;  // the pressed object's name, as the game's handlers read it
    std::vector<std::string>* journal = nullptr;

    void OnClickOK() {
        ++clicks;
        Note("OnClickOK");
    }
    void ChangeController(int c) {
        controller = c;
        Note("ChangeController");
    }
    void SetVolume(float v) { volume = v; }
    void SetSound(bool on) { sound = on; }
    void SetProfileName(std::string name) { profileName = std::move(name); }
    void SetPanels(bool gameplay, bool pause) { sound = gameplay && pause; }
    void ReadPressed() {
        GameObject* pressed = GetEngine().Service<EventSystem>().PressedObject();
        pressedName = pressed ? pressed->Name() : "(none)";
        Note("ReadPressed");
    }
    void Fail() { throw std::runtime_error("the shop is closed"); }
    // Between frames a load happens at once, freeing this component inside its own call.
    void LoadLevel() { GetEngine().LoadScene("Level"); }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(Owner().Name() + "." + what);
    }
};

// An engine with the UI types and the game manager declared, the registry and an event system
// provided as services. They are declared first so that they outlive the engine.
struct UiFixture {
    TypeRegistry types;
    EventSystem events;
    EngineFixture f;
    Engine& engine = f.engine;

    UiFixture() {
        RegisterUiTypes(types);
        types.Add<Manager>("Manager")
            .Operation("OnClickOK", &Manager::OnClickOK)
            .Operation("ChangeController", &Manager::ChangeController)
            .Operation("SetVolume", &Manager::SetVolume)
            .Operation("SetSound", &Manager::SetSound)
            .Operation("SetProfileName", &Manager::SetProfileName)
            .Operation("SetPanels", &Manager::SetPanels)
            .Operation("ReadPressed", &Manager::ReadPressed)
            .Operation("Fail", &Manager::Fail)
            .Operation("LoadLevel", &Manager::LoadLevel);
        engine.Provide<TypeRegistry>(&types);
        engine.Provide<EventSystem>(&events);
    }

    bool Logged(const std::string& text) const { return f.log.Contains(text); }
};

}  // namespace vt::test
