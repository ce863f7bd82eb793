/*
 * Fills an engine with a repeatable town for the renderer's test and measurement. Each block gets
 * a lawn, a road strip and four rows of five buildings, with sizes and colours drawn from one
 * fixed-seed number sequence, so every run builds the same scene.
 */
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Engine.h"

namespace vt::test {

// A town made the way the game's generator makes one, only larger: square blocks between
// streets, rows of buildings (a body with its window grid, a roof) along each
// side, a lawn in each block. `blocksPerSide` squared blocks of 20 buildings each.
inline int BuildTown(Engine& engine, int blocksPerSide) {
    constexpr float kBlock = 200.0f, kRoad = 16.0f;
    std::uint32_t seed = 12345;
    // The multiplication wraps at 32 bits. The top 24 bits are kept, which a float holds exactly,
    // so the result is at least 0 and below 1. Adding or reordering calls changes every building
    // after that point.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // The size goes on the mesh, not the object's scale, so a roof parented to a body is not
    // stretched by it.
    auto mesh = [&](GameObject& o, glm::vec3 size, glm::vec4 color) -> MeshRenderer& {
        auto& m = o.AddComponent<MeshRenderer>();
        m.size = size;
        m.color = color;
        return m;
    };
    int buildings = 0;
    GameObject& town = engine.CreateObject("Town");
    // Centres the town on the origin. With 10 blocks it spans -1000 to 1000, and block 5 starts at
    // x = 0, which puts a road there for a camera to look down.
    const float half = blocksPerSide * kBlock / 2;
    for (int bx = 0; bx < blocksPerSide; ++bx)
        for (int bz = 0; bz < blocksPerSide; ++bz) {
            const float x0 = -half + bx * kBlock, z0 = -half + bz * kBlock;
            GameObject& lawn = engine.CreateObject("Lawn", &town);
            lawn.SetPosition({x0 + kBlock / 2, 0.1f, z0 + kBlock / 2});
            mesh(lawn, {kBlock - kRoad, 0.2f, kBlock - kRoad}, {0.36f, 0.54f, 0.28f, 1});
            GameObject& road = engine.CreateObject("Road", &town);
            // The road's top is at y = 0, where the lawn's underside lies. Its 16 units fill the
            // gap of 8 that each neighbouring lawn leaves.
            road.SetPosition({x0, -0.1f, z0 + kBlock / 2});
            mesh(road, {kRoad, 0.2f, kBlock}, {0.2f, 0.2f, 0.22f, 1});
            for (int side = 0; side < 4; ++side)
                for (int k = 0; k < 5; ++k) {
                    const float w = 18 + 8 * next(), d = 14 + 8 * next(), h = 9 + 30 * next();
                    // Adding half the depth keeps every front 26 from the block's edge, however
                    // deep the building is.
                    const float along = 45 + 24 * k, in = 26 + d / 2;
                    glm::vec3 at;
                    switch (side) {
                        case 0: at = {x0 + along, h / 2, z0 + in}; break;
                        case 1: at = {x0 + along, h / 2, z0 + kBlock - in}; break;
                        case 2: at = {x0 + in, h / 2, z0 + along}; break;
                        default: at = {x0 + kBlock - in, h / 2, z0 + along}; break;
                    }
                    // Rows 2 and 3 run along z, so width and depth change places.
                    const glm::vec3 size = side < 2 ? glm::vec3(w, h, d) : glm::vec3(d, h, w);
                    GameObject& b = engine.CreateObject("Building", &town);
                    b.SetPosition(at);
                    mesh(b, size, {0.5f + 0.4f * next(), 0.5f + 0.3f * next(), 0.5f + 0.2f * next(), 1}).windowColor =
                        {0.62f, 0.74f, 0.84f, 1};
                    GameObject& roof = engine.CreateObject("Roof", &b);
                    // Relative to the body's centre: half its height plus half the roof's 0.5
                    // thickness, so the roof rests on top.
                    roof.SetLocalPosition({0, h / 2 + 0.25f, 0});
                    mesh(roof, {size.x + 0.5f, 0.5f, size.z + 0.5f}, {0.34f, 0.33f, 0.32f, 1});
                    ++buildings;
                }
        }
    return buildings;
}

}  // namespace vt::test
