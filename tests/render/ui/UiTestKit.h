#pragma once

#include <cfloat>
#include <string>

#include <glm/glm.hpp>
#include <imgui.h>

#include "platform/controls/DrivingControls.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vt::test {

// An engine with the services the UI reaches (the event system, the driving controls), declared
// first so they outlive it, and short ways to build canvases.
struct UiScene {
    Log log;
    EventSystem events;
    DrivingControls controls;
    Engine engine;

    UiScene() : engine((log.SetSinks({}), log)) {
        engine.Provide<EventSystem>(&events);
        engine.Provide<DrivingControls>(&controls);
    }

    GameObject& MakeCanvas(const std::string& name, glm::vec2 reference = {1280.0f, 720.0f}, float match = 0.5f,
                           int sortOrder = 0) {
        GameObject& o = engine.CreateObject(name);
        Canvas& c = o.AddComponent<Canvas>();
        c.referenceResolution = reference;
        c.matchWidthOrHeight = match;
        c.sortOrder = sortOrder;
        o.AddComponent<RectTransform>();
        return o;
    }

    // A rectangle pinned at one anchor point (both anchors the same), pivot in the middle.
    GameObject& Box(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return Stretch(parent, name, anchor, anchor, position, size);
    }
    GameObject& Stretch(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 position, glm::vec2 sizeDelta, glm::vec2 pivot = {0.5f, 0.5f}) {
        GameObject& o = engine.CreateObject(name, &parent);
        RectTransform& r = o.AddComponent<RectTransform>();
        r.anchorMin = anchorMin;
        r.anchorMax = anchorMax;
        r.anchoredPosition = position;
        r.sizeDelta = sizeDelta;
        r.pivot = pivot;
        return o;
    }
    static Image& Paint(GameObject& o, glm::vec4 color) {
        Image& i = o.AddComponent<Image>();
        i.color = color;
        return i;
    }
    static Text& Label(GameObject& o, const std::string& text, int size, glm::vec4 color = glm::vec4(1.0f)) {
        Text& t = o.AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.color = color;
        t.alignment = TextAlignment::MiddleCenter;
        return t;
    }
    // A grey button with a label that covers it, as the game's buttons are made.
    Button& MakeButton(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       const std::string& label = "OK") {
        GameObject& o = Box(parent, name, anchor, position, size);
        Paint(o, {0.25f, 0.25f, 0.3f, 1.0f});
        Button& b = o.AddComponent<Button>();
        Label(Box(o, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, size - 10.0f), label, 30);
        return b;
    }
};

// An ImGui context without any backend: the UI's drawing and pointer run on it unchanged, only
// nothing reaches a screen. The keys the UI asks for are mapped to slots 1..4.
struct ImGuiRun {
    static constexpr int kBackspace = 1, kEnter = 2, kEscape = 3, kKeypadEnter = 4;

    explicit ImGuiRun(glm::vec2 size) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {size.x, size.y};
        io.DeltaTime = 1.0f / 60.0f;
        io.KeyMap[ImGuiKey_Backspace] = kBackspace;
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        io.KeyMap[ImGuiKey_KeyPadEnter] = kKeypadEnter;
    }
    ~ImGuiRun() { ImGui::DestroyContext(); }
    ImGuiRun(const ImGuiRun&) = delete;
    ImGuiRun& operator=(const ImGuiRun&) = delete;

    void Pointer(glm::vec2 at, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {at.x, at.y};
        io.MouseDown[0] = down;
    }
    void NoPointer() {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = {-FLT_MAX, -FLT_MAX};
        io.MouseDown[0] = false;
    }
    // Starts a frame; the atlas is built on the first, after the UI has added its fonts.
    void Begin() {
        ImGuiIO& io = ImGui::GetIO();
        if (!io.Fonts->IsBuilt()) io.Fonts->Build();
        ImGui::NewFrame();
    }
    void End() {
        ImGui::Render();
        ImGuiIO& io = ImGui::GetIO();
        for (bool& k : io.KeysDown) k = false;
        io.MouseWheel = 0.0f;
    }
};

}  // namespace vt::test
