/*
 * Turns a pair of shader sources into a linked GL program, read from disk when a matching file
 * exists and compiled otherwise. A build hashes the driver's strings and the sources into a key
 * that names the file and is checked again inside it; on a miss it compiles, links and writes the
 * result for the next run. The folder is one setting shared by all programs, so it must be set
 * before the builds that should use it. Emscripten builds leave the disk path out.
 */
#include "frontend/GlProgram.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "frontend/Gl.h"

namespace lh {

namespace {

std::string& binaryFolder() {
    static std::string folder;
    return folder;
}

#ifndef __EMSCRIPTEN__
// What a kept program's file starts with: the key it was made for and what the driver said
// of it, then the driver's bytes.
struct BinaryHeader {
    char magic[4] = {'L', 'H', 'P', 'B'};
    std::uint32_t format = 0;
    std::uint64_t key = 0;
    std::uint64_t length = 0;
};

// FNV-1a over the sources and the driver's names: the same in every run of every build.
std::uint64_t mix(std::uint64_t h, std::string_view s) {
    for (const char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return (h ^ 0xff) * 0x100000001b3ull;  // a separator, so that "ab"+"c" differs from "a"+"bc"
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    // glGetString returns null on an error, and a std::string can't be built from null.
    return s ? s : "";
}

// The kept file of these sources on this driver, or empty when programs are not kept.
std::string binaryPath(const char* vertexSource, const char* fragmentSource, std::uint64_t& key) {
    if (binaryFolder().empty()) return {};
    // Asked of the driver once, on the first call with a folder set, so a GL context must be
    // current by then; the answer holds for the whole run.
    static const bool supported = [] {
        if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }();
    if (!supported) return {};
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) h = mix(h, glString(name));
    h = mix(mix(mix(h, GlProgram::versionPrefix()), vertexSource), fragmentSource);
    key = h;
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return binaryFolder() + "/" + name;
}

// The program kept in `path` for `key`, linked; 0 when there is none or the driver refuses it.
GLuint loadBinary(const std::string& path, std::uint64_t key) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    BinaryHeader head;
    std::vector<char> bytes;
    const BinaryHeader want;
    // The order matters: the header's fields are looked at only once all of it has been read. The
    // length must stay below 64 MiB, so that a damaged header can't ask for a huge buffer.
    bool ok = std::fread(&head, sizeof head, 1, f) == 1 && std::equal(head.magic, head.magic + 4, want.magic) &&
              head.key == key && head.length > 0 && head.length < (64u << 20);
    if (ok) {
        bytes.resize(static_cast<std::size_t>(head.length));
        // The byte count must match exactly: a shorter file fails the read, a longer one the test
        // for its end.
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fgetc(f) == EOF;
    }
    std::fclose(f);
    if (!ok) return 0;
    GLuint p = glCreateProgram();
    glProgramBinary(p, head.format, bytes.data(), static_cast<GLsizei>(bytes.size()));
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    if (linked) return p;
    glDeleteProgram(p);
    return 0;
}

// Writes the linked program beside the others, whole or not at all (a new file renamed into
// place). A folder the game may not write keeps nothing: the next start compiles again.
void keepBinary(GLuint program, const std::string& path, std::uint64_t key) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(static_cast<std::size_t>(length));
    BinaryHeader head;
    GLsizei got = 0;
    glGetProgramBinary(program, length, &got, &head.format, bytes.data());
    if (got <= 0) return;
    head.key = key;
    head.length = static_cast<std::uint64_t>(got);
    std::error_code ec;
    std::filesystem::create_directories(binaryFolder(), ec);
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return;
    bool ok = std::fwrite(&head, sizeof head, 1, f) == 1 &&
              std::fwrite(bytes.data(), 1, static_cast<std::size_t>(got), f) == static_cast<std::size_t>(got);
    // fclose stands first so that the file is closed even after a failed write. It also flushes
    // what is still buffered, so a full disk may show only here.
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) std::filesystem::remove(temp, ec);
}
#endif

GLuint compile(GLenum stage, const char* source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* parts[] = {GlProgram::versionPrefix(), source};
    // Null lengths mean that both strings end at their NUL. The prefix goes first because #version
    // must precede the rest of the shader.
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zero byte, so that data() is a valid empty string when there is no log.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (m_id) glDeleteProgram(m_id);
}

const char* GlProgram::versionPrefix() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

void GlProgram::keepBinariesIn(std::string folder) {
    binaryFolder() = std::move(folder);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
#ifndef __EMSCRIPTEN__
    std::uint64_t key = 0;
    const std::string kept = binaryPath(vertexSource, fragmentSource, key);
    if (!kept.empty())
        if (const GLuint p = loadBinary(kept, key)) {
            if (m_id) glDeleteProgram(m_id);
            m_id = p;
            return true;
        }
#endif
    // m_id stays untouched until a new program has linked, so a failed build leaves the earlier
    // one in use.
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
#ifndef __EMSCRIPTEN__
    // The hint counts from the next link on, so it must come before glLinkProgram.
    if (!kept.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glLinkProgram(p);
    // Still attached, the shaders are only marked here and go when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
#ifndef __EMSCRIPTEN__
    if (!kept.empty()) keepBinary(p, kept, key);
#endif
    if (m_id) glDeleteProgram(m_id);
    m_id = p;
    return true;
}

int GlProgram::uniform(const char* name) const {
    // Gives -1 when the linked program has no active uniform of that name. A later successful
    // build() makes a new program, so locations must then be asked for again.
    return glGetUniformLocation(m_id, name);
}

void GlProgram::use() const {
    glUseProgram(m_id);
}

}  // namespace lh
