// How the renderer copes with a town of 2,000 buildings: frame times of a drive down one of its
// streets at 1280x720, offscreen. A measurement, not a test; run it by hand:
//     SDL_VIDEODRIVER=offscreen build/release/tests/render/measure_town [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Town.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlUtil.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/runtime/Camera.h"

int main(int argc, char** argv) {
    using namespace vt;
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    Log log;
    Engine engine(log);
    std::string error;
    Window::Settings settings;
    settings.vsync = false;
    auto window = Window::Open(settings, error);
    if (!window) {
        std::printf("no window: %s\n", error.c_str());
        return 1;
    }
    const int buildings = test::BuildTown(engine, 10);
    GameObject& eye = engine.CreateObject("Eye");
    auto& camera = eye.AddComponent<Camera>();
    camera.farClipPlane = 1000;
    SceneRenderer renderer(engine);
    if (!renderer.Init(error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    std::vector<double> times, issue;
    const QualitySettings quality = SettingsFor(GraphicsQuality::High);
    for (int f = 0; f < frames + 30; ++f) {
        // Down the street between two columns of blocks, 6 m up, looking ahead and a little down.
        eye.SetPositionAndRotation({0.0f, 6.0f, -900.0f + 3.0f * static_cast<float>(f)},
                                   glm::quat(glm::radians(glm::vec3(12.0f, 0.0f, 0.0f))));
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60);
        renderer.Render(1280, 720, quality);
        const auto t1 = std::chrono::steady_clock::now();
        window->Swap();
        gl::Finish();
        const auto t2 = std::chrono::steady_clock::now();
        if (f >= 30) {
            times.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            issue.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    const SceneRenderer::Stats& s = renderer.LastStats();
    const FrameSummary sum = Summarize(times);
    std::printf("town: %d buildings, %d meshes (%d still); last frame %d batches, %d hidden behind %d occluders, "
                "%d triangles, %d draw calls\n",
                buildings, s.meshesListed, s.meshesStill, s.cellsDrawn, s.meshesHidden, s.occluders, s.triangles,
                s.drawCalls);
    std::printf("frame median %.2f ms, p95 %.2f ms over %d frames on %s\n", sum.median, sum.p95, sum.count,
                gl::RendererName().c_str());
    // Up to the last draw call: the culling, the copying, and the software renderer's own work
    // on the calling thread (shading vertices, setting up triangles); the rest is its threads
    // filling pixels.
    std::printf("of which issuing the frame: median %.2f ms\n", Summarize(issue).median);
    return 0;
}
