// Application services: quitting, opening web addresses in the system browser, and the
// addresses and identifiers the game reads as settings. Only http and https addresses are
// opened; a windowed run starts the desktop's opener with the address as its one argument and
// no shell. Tests and headless runs only record what would have been opened.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace lh {

class Engine;

class App {
public:
    explicit App(Engine& engine);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Asks the app loop to end after the current frame.
    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    // Opens an http or https address; anything else is refused, logged as
    // "refused to open address: ..." and false is returned.
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }
    // Off by default: only a windowed run starts the opener.
    void setLaunchUrls(bool launch) { m_launchUrls = launch; }
    bool launchUrls() const { return m_launchUrls; }
    // True for an http:// or https:// address with a host and no spaces or control characters.
    static bool isWebAddress(std::string_view url);

    const std::string& storePageUrl() const { return m_storePageUrl; }
    void setStorePageUrl(std::string url) { m_storePageUrl = std::move(url); }
    const std::string& privacyPolicyUrl() const { return m_privacyPolicyUrl; }
    void setPrivacyPolicyUrl(std::string url) { m_privacyPolicyUrl = std::move(url); }
    const std::string& adsGameId() const { return m_adsGameId; }
    void setAdsGameId(std::string id) { m_adsGameId = std::move(id); }

private:
    void reapOpeners();

    Engine& m_engine;
    bool m_quitRequested = false;
    bool m_launchUrls = false;
    std::vector<std::string> m_openedUrls;
    std::vector<pid_t> m_openers;  // started and not yet reaped
    std::string m_storePageUrl = "https://lanehound.example/store";
    std::string m_privacyPolicyUrl = "https://lanehound.example/privacy";
    std::string m_adsGameId = "lanehound-local";
};

}  // namespace lh
