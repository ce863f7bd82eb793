#pragma once

namespace vt::shaders {

// Every primitive, in world space already (see MeshBatcher), lit by the sun and a sky/ground
// ambient, fading into the fog with distance.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 vColor;
void main() {
    // The faces are flat, so lighting each corner is lighting the face; a software renderer
    // pays for every value handed to the pixels, so only the lit colour goes on.
    vec3 n = normalize(aNormal.xyz);
    vec3 color = aColor.rgb;
    if (aParams.x < 0.5) {
        // Wrapped a little round the edge, so the sides in shade keep some shape.
        float sun = clamp((dot(n, uSunDirection) + 0.25) / 1.25, 0.0, 1.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        color *= ambient + uSunColor * sun;
    }
    vColor = vec4(color, aColor.a);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The fog goes by depth along the view, read back from the depth buffer's value, which costs the
// pixels nothing to interpolate.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec4 vColor;
uniform vec3 uFogColor;
uniform float uFogDensity;    // 0: no fog
uniform float uFadeStart;     // the far edge melts into the sky instead of cutting off
uniform float uFadeEnd;
uniform vec2 uDepthUnproject; // near * far and far - near, for the depth along the view
uniform float uFarPlane;
out vec4 fragColor;
void main() {
    float d = uDepthUnproject.x / (uFarPlane - gl_FragCoord.z * uDepthUnproject.y);
    float fd = d * uFogDensity;
    float fog = max(1.0 - exp2(-1.4427 * fd * fd), smoothstep(uFadeStart, uFadeEnd, d));
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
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

}  // namespace vt::shaders
