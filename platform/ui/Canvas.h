#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/EnumFieldTraits.h"

namespace vt {

class Engine;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a UI tree. Its layout is made for the reference resolution; with
// ScaleWithScreenSize it is scaled to the window, so a panel laid out at 1280x720 covers the same
// share of a 1920x1080 window.
class Canvas : public Component {
public:
    // Higher draws later, on top.
    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    // With ScaleWithScreenSize, how much the height rather than the width decides the scale when
    // the window's shape differs from the reference: 0 the width, 1 the height, between them a
    // blend in powers of two, so a window twice as wide and as high as the reference at 0.5
    // scales by the square root of two.
    float matchWidthOrHeight = 0.0f;
    // With ConstantPixelSize, the scale itself.
    float scaleFactor = 1.0f;

    // Screen pixels per canvas unit.
    float ScaleFactor(glm::vec2 screenSize) const;
    // The canvas in its own units.
    glm::vec2 Size(glm::vec2 screenSize) const { return screenSize / ScaleFactor(screenSize); }

    // Root canvases on visible objects with the component enabled, in the order to draw them:
    // by sort order, ties in tree order. Canvases nested in another are drawn with it. Asked
    // every frame, so it looks only at the canvases shown (the engine's list of them), never at
    // the rest of the scene.
    static std::vector<Canvas*> InDrawOrder(const Engine& engine);

    void OnEnable() override;
    void OnDisable() override;

private:
    RegistrySlot listed_;
};

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array<std::string_view, 2> names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <>
struct FieldTraits<CanvasScaleMode> : EnumFieldTraits<CanvasScaleMode> {};

}  // namespace vt
