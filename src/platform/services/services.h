#pragma once
// The game's outside services: native adverts, the information pages, quitting, and
// network reachability. Desktop has no advertising network: adverts are logged (and may be
// shown as a small placeholder by the game), the pages open configured https URLs.

#include <filesystem>
#include <functional>
#include <string>

namespace oak {

class Services {
 public:
  virtual ~Services() = default;

  virtual void ShowNativeAd() = 0;
  virtual void OpenPrivacyPolicy() = 0;
  virtual void OpenCustomerService() = 0;
  virtual void OpenMoreGames() = 0;
  // Ends the application cleanly: the loop stops after this frame and the quit moments run.
  virtual void QuitApplication() = 0;
  virtual void HideAgeVerificationPanel() = 0;
  virtual void DisableLogCanvas() = 0;
  virtual bool IsNetworkReachable() = 0;

  // Adverts requested so far (tests and the placeholder read it).
  int nativeAdsShown = 0;
};

struct ServiceUrls {
  std::string privacyPolicy = "https://oakstone.example.org/privacy";
  std::string customerService = "https://oakstone.example.org/support";
  std::string moreGames = "https://oakstone.example.org/games";
};

// Reads {"privacyPolicy": ..., "customerService": ..., "moreGames": ...} from file; missing
// file or members keep the defaults; a member that IsWebUrl refuses is refused with a
// warning (a settings file must not make the game open arbitrary programs or files). The
// file is read as a file of the data folder: no links, no FIFOs, at most 1 MiB.
ServiceUrls LoadServiceUrls(const std::filesystem::path& file);
// An https address with a host and no user part, at most 2048 bytes of printable ASCII.
bool IsWebUrl(const std::string& url);

// True when some network interface other than loopback is up and has an address.
bool AnyNetworkInterfaceUp();

class DesktopServices : public Services {
 public:
  // quit is called by QuitApplication (the app passes Engine::Quit). openUrl defaults to
  // SDL_OpenURL, which hands the URL to the desktop without a shell.
  DesktopServices(ServiceUrls urls, std::function<void()> quit, std::function<bool(const std::string&)> openUrl = {});

  void ShowNativeAd() override;
  void OpenPrivacyPolicy() override { Open(urls_.privacyPolicy); }
  void OpenCustomerService() override { Open(urls_.customerService); }
  void OpenMoreGames() override { Open(urls_.moreGames); }
  void QuitApplication() override;
  void HideAgeVerificationPanel() override {}
  void DisableLogCanvas() override {}
  // Looks at the interfaces at most once a second: the game asks every frame. In the
  // browser it asks the browser (navigator.onLine) instead.
  bool IsNetworkReachable() override;

  // Tests force the answer; unset means "look at the interfaces".
  std::function<bool()> reachabilityOverride;

 private:
  void Open(const std::string& url);

  ServiceUrls urls_;
  std::function<void()> quit_;
  std::function<bool(const std::string&)> openUrl_;
  double lastCheck_ = -1;
  bool lastAnswer_ = true;
};

}  // namespace oak
