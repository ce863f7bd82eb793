#pragma once

namespace vt::shaders {

// Every primitive, in world space and lit already (see MeshBatcher): all left to do for a vertex
// is to project it. The faces are flat and their colour is handed on flat: a software renderer
// pays for every value it interpolates across a triangle. A building's sides carry its window
// grid instead of boxes for the windows, for the same reason.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aWindowColor;
layout(location = 3) in vec2 aWindowGrid;
uniform mat4 uViewProjection;
flat out vec4 vColor;
flat out vec4 vWindowColor;
out vec2 vWindowGrid;
void main() {
    vColor = aColor;
    vWindowColor = aWindowColor;
    vWindowGrid = aWindowGrid;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The fog goes by depth along the view, read back from the depth buffer's value, which costs the
// pixels nothing to interpolate. Windows: the middle of each cell of the grid, each pane a little
// lighter or darker than the next, now and then one lit from inside.
inline constexpr const char* kMeshFragment = R"(#version 330 core
flat in vec4 vColor;
flat in vec4 vWindowColor;
in vec2 vWindowGrid;
uniform vec3 uFogColor;
uniform float uFogPerDepth2;  // fog per squared metre of depth; 0: no fog
uniform vec2 uFade;           // the far edge melts into the sky: start, 1 / length
uniform vec2 uDepthUnproject; // near * far and far - near, for the depth along the view
uniform float uFarPlane;
out vec4 fragColor;
void main() {
    vec3 color = vColor.rgb;
    if (vWindowColor.a > 0.0) {
        vec2 f = fract(vWindowGrid);
        if (f.x > 0.16 && f.x < 0.84 && f.y > 0.28 && f.y < 0.80) {
            vec2 cell = floor(vWindowGrid);
            float h = fract(fract(cell.x * 0.1031 + cell.y * 0.3713) * (cell.x + cell.y * 7.31 + 23.7));
            color = h > 0.94 ? vec3(1.0, 0.86, 0.58) : vWindowColor.rgb * (0.82 + 0.3 * h);
        }
    }
    // Thickening with the square of the depth, as haze does near the ground; plain arithmetic,
    // as every instruction here runs for every pixel.
    float d = uDepthUnproject.x / (uFarPlane - gl_FragCoord.z * uDepthUnproject.y);
    float fog = clamp(max(d * d * uFogPerDepth2, (d - uFade.x) * uFade.y), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// The sky: a band of the screen from the horizon up (see SkyBandOf), at the far depth, drawn
// after the opaque meshes so only the pixels they left are shaded. The view ray of each pixel
// picks its colour: haze at the horizon (the fog's colour, so far things melt into it), deep
// blue overhead, and the sun.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec2 uBandBottom;  // where the band starts at the left and the right edge
out vec3 vRay;
void main() {
    // A strip of four corners: bottom left, bottom right, top left, top right.
    float x = (gl_VertexID & 1) == 0 ? -1.0 : 1.0;
    float y = gl_VertexID < 2 ? ((gl_VertexID & 1) == 0 ? uBandBottom.x : uBandBottom.y) : 1.0;
    vec2 p = vec2(x, y);
    // The view ray through each corner; across the screen it changes linearly, so the pixels
    // get it interpolated and only normalise it.
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uSunDirection;
uniform vec3 uHorizonColor;
uniform vec3 uZenithColor;
uniform vec3 uGroundColor;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(vRay);
    float up = ray.y;
    vec3 color = up >= 0.0 ? mix(uHorizonColor, uZenithColor, sqrt(up))
                           : mix(uHorizonColor, uGroundColor, clamp(-up * 6.0, 0.0, 1.0));
    float sun = max(dot(ray, uSunDirection), 0.0);
    float glow = sun * sun;
    glow *= glow;
    glow *= glow;
    color += vec3(1.0, 0.9, 0.7) * (smoothstep(0.9985, 0.9995, sun) * 1.5 + glow * 0.12);
    fragColor = vec4(color, 1.0);
}
)";

// Particles: one quad per instance, turned to face the camera (its right and up axes given),
// corners from a shared strip of four. A glowing particle is a soft round spot whose light is added
// (its colour comes premultiplied, so dimming it makes it see-through); a covering one is a
// plain scrap with its alpha, or a puff (smoke) fading to its round edge. Few pixels each, so the
// fragment work stays small.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCenter;
layout(location = 2) in vec2 aExtent;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aSoft;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
flat out vec4 vColor;
flat out float vSoft;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vSoft = aSoft;
    vec3 p = aCenter + uRight * (aCorner.x * aExtent.x) + uUp * (aCorner.y * aExtent.y);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
flat in vec4 vColor;
flat in float vSoft;
uniform int uGlow;
out vec4 fragColor;
void main() {
    if (uGlow == 1) {
        float r2 = dot(vCorner, vCorner) * 4.0;
        if (r2 >= 1.0) discard;
        float k = (1.0 - r2) * (1.0 - r2);
        fragColor = vec4(vColor.rgb * k, vColor.a * k);
    } else if (vSoft > 0.5) {
        float r2 = dot(vCorner, vCorner) * 4.0;
        if (r2 >= 1.0) discard;
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r2));
    } else {
        fragColor = vColor;
    }
}
)";

// The 3D picture drawn at a lower resolution, laid over the whole window: one rectangle, flat,
// the picture's pixels as they are. Kept that plain on purpose: a software renderer lays such a
// rectangle down on a fast path of its own (into a window without depth, from a picture in the
// window's own byte order), at a fraction of what a general draw of as many pixels costs.
inline constexpr const char* kPresentVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, gl_VertexID < 2 ? -1.0 : 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kPresentFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

}  // namespace vt::shaders
