/*
 * Draws the gathered particles as camera-facing quads, with at most one instanced call for each of
 * the two lists. Init builds the program and a vertex array that pairs four shared corners with
 * one record per particle; Draw then refills the instance buffer through Submit, once per list.
 * Init has to succeed before anything is drawn, and all of it needs the OpenGL context to be
 * current.
 */
#include "platform/render/ParticleRenderer.h"

#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlUtil.h"
#include "platform/render/Shaders.h"

namespace vt {

ParticleRenderer::~ParticleRenderer() {
    if (instances_) glDeleteBuffers(1, &instances_);
    if (corners_) glDeleteBuffers(1, &corners_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
}

bool ParticleRenderer::Init(std::string& error) {
    program_ = gl::BuildProgram(shaders::kParticleVertex, shaders::kParticleFragment, error);
    if (!program_) return false;
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uRight_ = glGetUniformLocation(program_, "uRight");
    uUp_ = glGetUniformLocation(program_, "uUp");
    uGlow_ = glGetUniformLocation(program_, "uGlow");
    // In strip order: corners 0, 1, 2 and 1, 2, 3 form two triangles that share a diagonal.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &corners_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Each attribute pointer remembers the buffer bound when it is set, so this must come before
    // attributes 1 to 4. Submit can then refill the same buffer without setting them again.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    // Steps once per instance rather than per vertex, so all four corners read the same particle.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, extent)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, soft)));
    glVertexAttribDivisor(4, 1);
    glBindVertexArray(0);
    return true;
}

void ParticleRenderer::Submit(const std::vector<ParticleInstance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Respecifying the whole store lets the second list replace the first without disturbing a
    // draw already issued from it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ParticleInstance)),
                 instances.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances.size()));
}

int ParticleRenderer::Draw(const Engine& engine, const CameraView& view) {
    batch_.Gather(engine, view);
    if (!program_ || batch_.Count() == 0) return 0;
    // The camera's right and up in the world: the first two rows of the view's turn (the mirror
    // that makes the view right-handed is on z alone).
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(uRight_, 1, glm::value_ptr(right));
    glUniform3fv(uUp_, 1, glm::value_ptr(up));
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Particles are hidden by solid things in front of them but write no depth, so one never cuts
    // out another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    int calls = 0;
    if (!batch_.covering.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(uGlow_, 0);
        Submit(batch_.covering);
        ++calls;
    }
    if (!batch_.glowing.empty()) {
        // Plain addition, as the colour is already premultiplied. Coming after the covering
        // particles, the light is not dimmed by them.
        glBlendFunc(GL_ONE, GL_ONE);
        glUniform1i(uGlow_, 1);
        Submit(batch_.glowing);
        ++calls;
    }
    // Only the blend function is set back; depth writes and culling stay off and blending stays on
    // for whatever draws next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    return calls;
}

}  // namespace vt
