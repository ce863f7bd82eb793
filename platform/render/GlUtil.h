#pragma once

#include <string>

namespace vt::gl {

// Compiles and links a vertex and a fragment shader; 0 with the compiler's words in `error`.
unsigned BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
// Waits until everything asked of OpenGL is done: a software renderer draws late, so a clock
// stopped without this measures only the asking.
void Finish();
// The driver's own name for the renderer ("llvmpipe (LLVM ...)").
std::string RendererName();

}  // namespace vt::gl
