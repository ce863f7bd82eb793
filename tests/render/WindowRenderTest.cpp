// Needs OpenGL: run with SDL_VIDEODRIVER=offscreen (the test's environment sets it).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <string>
#include <tuple>
#include <vector>

#include "Town.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/Engine.h"

namespace vt {
namespace {

void Pump(Window& window) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) window.Handle(e);
}

TEST(Window, RemembersItsWindowedSizeThroughResizesAndFullScreen) {
    std::string error;
    Window::Settings settings;
    settings.state = {800, 600, false};
    auto window = Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->Size(), glm::ivec2(800, 600));
    SDL_SetWindowSize(window->Sdl(), 1024, 576);
    Pump(*window);
    EXPECT_EQ(window->State().width, 1024);
    EXPECT_EQ(window->State().height, 576);
    window->ToggleFullscreen();
    Pump(*window);
    EXPECT_TRUE(window->State().fullscreen);
    EXPECT_EQ(window->State().width, 1024) << "full screen keeps the windowed size to go back to";
    window->ToggleFullscreen();
    Pump(*window);
    EXPECT_FALSE(window->State().fullscreen);
    EXPECT_EQ(window->Size(), glm::ivec2(1024, 576));
}

// A key tapped within one frame (pressed and let go before the frame begins) is still seen
// pressed, once, by the UI: Enter ends a name however quick the tap or slow the frame.
TEST(ImGuiLayer, AKeyTappedWithinOneFrameIsSeenPressedOnce) {
    std::string error;
    Window::Settings settings;
    settings.state = {320, 180, false};
    settings.vsync = false;
    auto window = Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    ImGuiLayer imgui(*window);
    ASSERT_TRUE(imgui.Init(error)) << error;
    auto key = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        imgui.Handle(e);
    };
    const int enter = ImGui::GetKeyIndex(ImGuiKey_Enter);
    struct Seen {
        bool pressed, down;
    };
    std::vector<Seen> seen;
    auto frame = [&] {
        imgui.NewFrame();
        seen.push_back({ImGui::IsKeyPressed(enter, false), ImGui::IsKeyDown(enter)});
        imgui.Render();
    };
    frame();
    key(SDL_KEYDOWN);
    key(SDL_KEYUP);
    frame();
    frame();
    // Held over frames, the release is not held back.
    key(SDL_KEYDOWN);
    frame();
    key(SDL_KEYUP);
    frame();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0].pressed);
    EXPECT_TRUE(seen[1].pressed) << "the tap";
    EXPECT_FALSE(seen[2].pressed);
    EXPECT_FALSE(seen[2].down) << "and its release, a frame later";
    EXPECT_TRUE(seen[3].pressed);
    EXPECT_FALSE(seen[4].down);
}

// A tiny scene seen through its camera: what should show, shows, in its colour and place.
class Drawing : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;
    Log log;
    Engine engine{log};
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    Camera* camera = nullptr;

    void SetUp() override {
        std::string error;
        Window::Settings settings;
        settings.state = {kW, kH, false};
        settings.vsync = false;
        window = Window::Open(settings, error);
        ASSERT_TRUE(window) << error;
        renderer = std::make_unique<SceneRenderer>(engine);
        ASSERT_TRUE(renderer->Init(error)) << error;
        GameObject& eye = engine.CreateObject("Eye");
        eye.SetPosition({0, 2, 0});
        camera = &eye.AddComponent<Camera>();
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
    MeshRenderer& Box(glm::vec3 at, glm::vec3 size, glm::vec4 color, bool emissive = true) {
        GameObject& o = engine.CreateObject("Box");
        o.SetPosition(at);
        auto& m = o.AddComponent<MeshRenderer>();
        m.size = size;
        m.color = color;
        m.emissive = emissive;  // lit by itself: its colour shows as it is, fog aside
        return m;
    }
    Picture Draw(int frames = 1) {
        QualitySettings q;
        q.fog = false;
        for (int i = 0; i < frames; ++i) {
            engine.Frame(1.0 / 60);
            renderer->Render(kW, kH, q);
        }
        return ReadFramebuffer(kW, kH);
    }
    static glm::ivec3 At(const Picture& p, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 3;
        return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
    }
    // Within a few steps of the colour in each channel.
    static bool Is(glm::ivec3 c, glm::ivec3 want) {
        const glm::ivec3 d = glm::abs(c - want);
        return d.r <= 12 && d.g <= 12 && d.b <= 12;
    }
    static bool IsSky(glm::ivec3 c) { return c.b > c.r && c.b > 150; }
};

TEST_F(Drawing, ABoxAheadShowsInItsColourUnderTheSky) {
    Box({0, 2, 20}, {4, 4, 4}, {1, 0, 0, 1});
    for (int frames : {1, 40}) {  // moving at first, then baked into a still batch
        const Picture p = Draw(frames);
        EXPECT_TRUE(Is(At(p, kW / 2, kH / 2), {255, 0, 0})) << frames;
        EXPECT_TRUE(IsSky(At(p, kW / 2, 5))) << "blue overhead";
    }
    EXPECT_EQ(renderer->LastStats().meshesStill, 1);
}

// A fireball in front of a dark wall adds its light to it; a box in front of the fireball hides
// it, as the depth the meshes left is tested.
TEST_F(Drawing, AnExplosionGlowsOverWhatIsBehindItAndIsHiddenByWhatIsInFront) {
    Box({0, 2, 40}, {60, 30, 2}, {0.1f, 0.1f, 0.1f, 1});
    const Picture before = Draw();
    const glm::ivec3 wall = At(before, kW / 2, kH / 2);
    GameObject& blast = engine.CreateObject("Blast");
    blast.SetActive(false);
    blast.SetPosition({0, 1.5f, 20});
    blast.AddComponent<ParticleSystem>().effect = "Explosion";
    blast.SetActive(true);
    const Picture p = Draw(6);
    EXPECT_GT(renderer->LastStats().particles, 100);
    // Over a small square round the middle: brighter than the wall, and red-yellow.
    glm::ivec3 sum(0);
    int n = 0;
    for (int y = kH / 2 - 6; y <= kH / 2 + 6; y += 2)
        for (int x = kW / 2 - 6; x <= kW / 2 + 6; x += 2, ++n) sum += At(p, x, y);
    const glm::ivec3 fire = sum / n;
    EXPECT_GT(fire.r, wall.r + 60) << "light added over the wall";
    EXPECT_GE(fire.r, fire.g) << "fire is red and yellow, not blue";
    EXPECT_GT(fire.g, fire.b + 20) << "fire is red and yellow, not blue";
    EXPECT_TRUE(Is(At(p, 4, 4), At(before, 4, 4))) << "the sky far off to the side is as it was";

    MeshRenderer& front = Box({0, 2, 10}, {6, 6, 1}, {0, 0, 1, 1});
    EXPECT_TRUE(Is(At(Draw(), kW / 2, kH / 2), {0, 0, 255})) << "behind the box nothing of it shows";
    front.Owner().SetActive(false);
    blast.SetActive(false);
    EXPECT_TRUE(Is(At(Draw(), kW / 2, kH / 2), wall)) << "hidden, the effect is gone";
    EXPECT_EQ(renderer->LastStats().particles, 0);
}

TEST_F(Drawing, ThePictureIsNotMirrored) {
    Box({10, 2, 20}, {4, 4, 4}, {0, 1, 0, 1});  // to the camera's right, a quarter of the width in
    const Picture p = Draw();
    EXPECT_TRUE(Is(At(p, kW * 3 / 4, kH / 2), {0, 255, 0}));
    EXPECT_FALSE(Is(At(p, kW / 4, kH / 2), {0, 255, 0}));
}

TEST_F(Drawing, NothingBeyondTheFarClipPlaneIsDrawn) {
    Box({0, 2, 150}, {40, 40, 2}, {1, 0, 0, 1});
    camera->farClipPlane = 300;
    EXPECT_TRUE(Is(At(Draw(), kW / 2, kH / 2), {255, 0, 0}));
    camera->farClipPlane = 100;
    for (int frames : {1, 40}) EXPECT_TRUE(IsSky(At(Draw(frames), kW / 2, kH / 2))) << "the wall is past the far plane";
}

TEST_F(Drawing, HiddenAndDisabledMeshesAreNotDrawnAndTheCameraCanMove) {
    MeshRenderer& box = Box({0, 2, 20}, {4, 4, 4}, {1, 0, 0, 1});
    Draw(40);
    box.Owner().SetActive(false);
    EXPECT_TRUE(IsSky(At(Draw(), kW / 2, kH / 2)));
    box.Owner().SetActive(true);
    box.SetEnabled(false);
    EXPECT_TRUE(IsSky(At(Draw(), kW / 2, kH / 2)));
    box.SetEnabled(true);
    EXPECT_TRUE(Is(At(Draw(), kW / 2, kH / 2), {255, 0, 0}));
    camera->Owner().SetEulerAngles({0, 180, 0});  // turned away
    EXPECT_TRUE(IsSky(At(Draw(), kW / 2, kH / 2)));
}

TEST_F(Drawing, ABuildingShowsItsWindowsOnItsWall) {
    MeshRenderer& wall = Box({0, 10, 30}, {40, 20, 2}, {1, 0, 0, 1});
    wall.windowColor = {0, 0, 1, 1};
    const Picture p = Draw();
    int red = 0, blue = 0;
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
        for (int x = kW / 4; x < kW * 3 / 4; ++x) {
            const glm::ivec3 c = At(p, x, y);
            red += c.r > 200 && c.b < 60;
            blue += c.b > 150 && c.r < 60;
        }
    const int all = (kW / 2) * (kH / 2);
    EXPECT_GT(red, all / 5) << "the wall between the windows";
    EXPECT_GT(blue, all / 5) << "the panes";
}

TEST_F(Drawing, ATownOfTwoThousandBuildingsSeenFromItsStreetIsLargelyLeftOut) {
    ASSERT_EQ(test::BuildTown(engine, 10), 2000);
    camera->Owner().SetPositionAndRotation({0, 6, -600}, QuatFromEuler({12, 0, 0}));
    Draw(MeshBatcher::kSettleFrames + 1);
    const SceneRenderer::Stats& s = renderer->LastStats();
    EXPECT_EQ(s.meshesStill, s.meshesListed);
    // Down a street its two rows of houses hide a good part of what lies in the view.
    EXPECT_GT(s.meshesHidden, (s.meshesHidden + s.stillDrawn) / 4) << s.meshesHidden << " hidden, " << s.stillDrawn
                                                                     << " drawn";
    EXPECT_LT(s.triangles, 10000);
    EXPECT_LE(s.drawCalls, 4);
    // Hidden means hidden: the picture down the street still shows the houses on both sides.
    const Picture p = ReadFramebuffer(kW, kH);
    EXPECT_FALSE(IsSky(At(p, kW / 10, kH / 2)));
    EXPECT_FALSE(IsSky(At(p, kW * 9 / 10, kH / 2)));
}

// A software renderer keeps every frame it has been handed and not yet drawn; a window with no
// screen (as here) swaps without waiting for the frame, or even sending it on. Unchecked, the
// game ran hundreds of frames ahead of the picture and their queue took gigabytes.
TEST_F(Drawing, ASwapWaitsUntilTheFrameBeforeItIsDrawn) {
    Box({0, 2, 20}, {4, 4, 4}, {1, 0, 0, 1});
    QualitySettings q = SettingsFor(GraphicsQuality::High);
    std::vector<GLsync> drawn;
    for (int frame = 0; frame < 6; ++frame) {
        engine.Frame(1.0 / 60);
        renderer->Render(kW, kH, q);
        drawn.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        ASSERT_NE(drawn.back(), nullptr);
        window->Swap();
        // Asked without flushing and without waiting: done, or not.
        if (frame > 0) {
            EXPECT_NE(glClientWaitSync(drawn[drawn.size() - 2], 0, 0), static_cast<GLenum>(GL_TIMEOUT_EXPIRED))
                << "frame " << frame - 1 << " still undrawn after the swap of frame " << frame;
        }
    }
    for (GLsync fence : drawn) glDeleteSync(fence);
}

TEST_F(Drawing, LowerResolutionStillFillsTheWindow) {
    Box({0, 2, 20}, {4, 4, 4}, {1, 0, 0, 1});
    QualitySettings q = SettingsFor(GraphicsQuality::Low);
    q.fog = false;
    engine.Frame(1.0 / 60);
    renderer->Render(kW, kH, q);
    const Picture p = ReadFramebuffer(kW, kH);
    EXPECT_TRUE(Is(At(p, kW / 2, kH / 2), {255, 0, 0}));
    EXPECT_TRUE(IsSky(At(p, kW / 2, 5)));
}

// Each quality in a window with and without a depth buffer of its own: the picture is drawn
// straight in only at full size into a window that has depth, and through the renderer's own
// target (with its depth) otherwise, and in each case what is nearer hides what is behind it.
TEST(DrawingPerWindow, EachQualityDrawsWithDepthWhetherOrNotTheWindowHasIt) {
    constexpr int kW = 320, kH = 180;
    struct Case {
        bool windowDepth;
        GraphicsQuality quality;
        bool throughTarget;
    };
    using Q = GraphicsQuality;
    std::vector<Picture> highs;
    for (const Case& c : {Case{true, Q::High, false}, Case{true, Q::Medium, true}, Case{true, Q::Low, true},
                          Case{false, Q::High, true}, Case{false, Q::Medium, true}, Case{false, Q::Low, true}}) {
        SCOPED_TRACE(std::string(QualityName(c.quality)) + (c.windowDepth ? " with" : " without") + " depth");
        Log log;
        Engine engine{log};
        std::string error;
        Window::Settings settings;
        settings.state = {kW, kH, false};
        settings.vsync = false;
        settings.depthBuffer = c.windowDepth;
        auto window = Window::Open(settings, error);
        ASSERT_TRUE(window) << error;
        EXPECT_EQ(window->HasDepthBuffer(), c.windowDepth);
        SceneRenderer renderer(engine);
        ASSERT_TRUE(renderer.Init(error)) << error;
        GameObject& eye = engine.CreateObject("Eye");
        eye.SetPosition({0, 2, 0});
        eye.AddComponent<Camera>();
        // The small box near is drawn before the big wall behind it (small parts first): only
        // the depth keeps the wall from painting over it. The ground covers what the sky leaves,
        // so that no pixel keeps what an earlier picture left there.
        for (auto [at, size, color] : {std::tuple{glm::vec3(0, 2, 20), glm::vec3(4, 4, 4), glm::vec4(1, 0, 0, 1)},
                                       {glm::vec3(0, 2, 40), glm::vec3(60, 30, 2), glm::vec4(0, 1, 0, 1)},
                                       {glm::vec3(0, -1, 150), glm::vec3(600, 2, 400), glm::vec4(0.4f, 0.4f, 0.4f, 1)}}) {
            GameObject& o = engine.CreateObject("Box");
            o.SetPosition(at);
            auto& m = o.AddComponent<MeshRenderer>();
            m.size = size;
            m.color = color;
            m.emissive = true;
        }
        QualitySettings q = SettingsFor(c.quality);
        q.fog = false;
        engine.Frame(1.0 / 60);
        renderer.Render(kW, kH, q);
        const Picture p = ReadFramebuffer(kW, kH);
        const SceneRenderer::Stats& s = renderer.LastStats();
        EXPECT_EQ(glm::ivec2(s.pictureWidth, s.pictureHeight), PictureSize(kW, kH, q));
        EXPECT_EQ(s.throughTarget, c.throughTarget);
        auto at = [&](int x, int y) {
            const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 3;
            return glm::ivec3(p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]);
        };
        const glm::ivec3 middle = at(kW / 2, kH / 2), side = at(kW / 4, kH / 2), top = at(kW / 2, 3);
        EXPECT_GT(middle.r, 230) << "the near box shows in front of the wall";
        EXPECT_LT(middle.g, 30);
        EXPECT_GT(side.g, 230) << "the wall beside it";
        EXPECT_LT(side.r, 30);
        EXPECT_GT(top.b, top.r) << "the sky above the wall";
        if (c.quality == Q::High) highs.push_back(p);
    }
    // Through a target or straight in, the full-size picture is the same to the last pixel.
    ASSERT_EQ(highs.size(), 2u);
    EXPECT_TRUE(highs[0].rgb == highs[1].rgb);
}

}  // namespace
}  // namespace vt
