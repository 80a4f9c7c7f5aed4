// A linked GLSL program. Sources are written version-neutral (explicit attribute locations,
// no geometry stages) and get a prefix for desktop GL 3.3 core or GL ES 3.0, so the same
// shaders serve the desktop and the browser build. No lifecycle calls; owned by a renderer.
#pragma once

#include <string>

namespace lh {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns false and `error` says why.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned id() const { return m_id; }
    int uniform(const char* name) const;
    void use() const;

    // "#version 330 core" on the desktop, "#version 300 es" with precision in the browser.
    static const char* versionPrefix();

    // Keeps each linked program in `folder` as the driver hands it back, and builds the same
    // sources on the same driver from that file later: the driver's shader compiler then
    // never starts, which spares a software renderer 8 MB and the compiling at start-up. A
    // file the driver refuses (another driver, damaged) is compiled anew and replaced. Empty:
    // compile every time, as in the browser, whose WebGL hands back no programs.
    static void keepBinariesIn(std::string folder);

private:
    unsigned m_id = 0;
};

}  // namespace lh
