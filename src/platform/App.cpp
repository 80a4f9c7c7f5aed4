#include "platform/App.h"

#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cerrno>
#include <cstring>

#include "platform/Engine.h"

extern char** environ;

namespace lh {

namespace {

// Log lines are one line each: control characters in a refused address are shown escaped.
std::string printable(std::string_view s) {
    constexpr std::size_t kMax = 200;
    std::string out;
    for (std::size_t i = 0; i < s.size() && out.size() < kMax; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() >= kMax) out += "...";
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

App::App(Engine& engine) : m_engine(engine) {}

App::~App() {
    reapOpeners();
}

bool App::isWebAddress(std::string_view url) {
    constexpr std::size_t kMaxLength = 2048;
    if (url.size() > kMaxLength) return false;
    std::size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    for (char ch : url) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    // A host must follow the scheme: "https://" alone or "https:///path" opens nothing sensible.
    std::string_view host = url.substr(rest);
    std::size_t end = host.find_first_of("/?#");
    host = host.substr(0, end);
    std::size_t at = host.rfind('@');
    if (at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

bool App::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        m_engine.log().write("refused to open address: " + printable(url));
        return false;
    }
    m_openedUrls.emplace_back(url);
    if (!m_launchUrls) return true;
#ifdef __EMSCRIPTEN__
    // In the browser the system's browser is the page's own: a new tab, which learns nothing of
    // the page that opened it.
    const std::string address(url);
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, address.c_str());
    return true;
#else
    reapOpeners();
    std::string arg(url);
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        m_engine.log().write("could not start the browser for " + printable(url) + ": " + std::strerror(rc));
        return false;
    }
    m_openers.push_back(pid);
    return true;
#endif
}

void App::reapOpeners() {
    // The opener hands the address to the browser and exits; collect it so it leaves no zombie.
    for (std::size_t i = 0; i < m_openers.size();) {
        int status = 0;
        pid_t r = waitpid(m_openers[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
        } else {
            m_openers[i] = m_openers.back();
            m_openers.pop_back();
        }
    }
}

}  // namespace lh
