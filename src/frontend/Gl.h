// The OpenGL entry points the renderer uses: OpenGL 3.3 core through libepoxy on the desktop,
// WebGL 2 (OpenGL ES 3.0) in the browser. The renderer keeps to what both have.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace lh {

// The depth range: doubles in desktop OpenGL 3.3, floats (glDepthRangef) in OpenGL ES 3.0,
// which desktop OpenGL has only from 4.1.
inline void setDepthRange(float nearValue, float farValue) {
#ifdef __EMSCRIPTEN__
    glDepthRangef(nearValue, farValue);
#else
    glDepthRange(nearValue, farValue);
#endif
}

}  // namespace lh
