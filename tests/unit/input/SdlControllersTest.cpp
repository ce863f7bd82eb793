#include <gtest/gtest.h>

#include "InputFixture.h"

namespace vt::test {
namespace {

// SDL's own virtual controller stands in for a real one: the events and the device calls are
// SDL's, so the mapper's SDL side is tested as the game runs it, with no hardware.
class SdlSession {
public:
    SdlSession() { ok = SDL_Init(SDL_INIT_GAMECONTROLLER) == 0; }
    ~SdlSession() { SDL_Quit(); }
    bool ok = false;

    int Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual pad";
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    // Everything SDL has to tell, handed to the mapper as the window's loop does.
    static void Pump(InputMapper& input) {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) input.Handle(e);
    }
};

TEST(InputSdlControllers, AVirtualControllerPluggedSteersAndUnpluggedLetsGo) {
    SdlSession sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    InputFixture f;
    InputMapper input(f.engine, f.controls, f.app);  // SDL's controllers
    auto frame = [&] {
        SdlSession::Pump(input);
        input.EndFrame();
        f.host.RunFrames(1);
    };
    frame();
    ASSERT_EQ(input.ControllerCount(), 0u);

    const int index = sdl.Attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();
    ASSERT_EQ(input.ControllerCount(), 1u);
    EXPECT_TRUE(f.log.Contains("controller \"Virtual pad\" connected"));

    SDL_Joystick* stick = SDL_JoystickOpen(index);  // the hand on the device
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    frame();
    EXPECT_FLOAT_EQ(f.controls.Steer(), -1.0f);
    EXPECT_FLOAT_EQ(f.controls.Handbrake(), 1.0f);
    SDL_JoystickClose(stick);

    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_EQ(input.ControllerCount(), 0u);
    EXPECT_TRUE(f.log.Contains("controller \"Virtual pad\" disconnected"));
    EXPECT_FLOAT_EQ(f.controls.Steer(), 0.0f);
    EXPECT_FLOAT_EQ(f.controls.Handbrake(), 0.0f);
    EXPECT_EQ(SDL_NumJoysticks(), 0);
}

}  // namespace
}  // namespace vt::test
