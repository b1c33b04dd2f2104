#include "platform/services/services.h"

#include <chrono>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <SDL.h>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace oak {

bool IsWebUrl(const std::string& url) {
  constexpr std::string_view kScheme = "https://";
  // Long enough for any real page; a megabyte address is a mistake or an attack.
  constexpr size_t kMaxUrlBytes = 2048;
  if (url.size() > kMaxUrlBytes || url.rfind(kScheme, 0) != 0) return false;
  // Printable ASCII only: no blanks or control characters, and no bytes of other scripts,
  // among them the direction marks that make an address read as another.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return false;
  const size_t hostEnd = url.find_first_of("/?#", kScheme.size());
  const std::string_view host = std::string_view(url).substr(kScheme.size(), hostEnd - kScheme.size());
  if (host.empty() || host.front() == ':' || host.front() == '.') return false;
  // No user part: "https://bank.example@other.example" opens other.example.
  return host.find('@') == std::string_view::npos;
}

ServiceUrls LoadServiceUrls(const std::filesystem::path& file) {
  ServiceUrls urls;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return urls;
  try {
    const auto json = nlohmann::json::parse(ReadOwnFile(file, kMaxJsonFileBytes));
    const auto take = [&](const char* key, std::string& target) {
      if (!json.contains(key)) return;
      if (!json[key].is_string() || !IsWebUrl(json[key].get<std::string>())) {
        Log::Warningf("{}: \"{}\" is not an https address with a host; using the default", file.string(), key);
        return;
      }
      target = json[key].get<std::string>();
    };
    take("privacyPolicy", urls.privacyPolicy);
    take("customerService", urls.customerService);
    take("moreGames", urls.moreGames);
  } catch (const std::exception& e) {
    Log::Warningf("{} could not be read ({}); using the default pages", file.string(), e.what());
  }
  return urls;
}

bool AnyNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    const int family = i->ifa_addr->sa_family;
    up = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
}

DesktopServices::DesktopServices(ServiceUrls urls, std::function<void()> quit,
                                 std::function<bool(const std::string&)> openUrl)
    : urls_(std::move(urls)), quit_(std::move(quit)), openUrl_(std::move(openUrl)) {
  if (!openUrl_) openUrl_ = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
}

void DesktopServices::ShowNativeAd() {
  ++nativeAdsShown;
  Log::Debug("Native advert requested");
}

void DesktopServices::QuitApplication() {
  Log::Debug("Quit requested");
  if (quit_) quit_();
}

void DesktopServices::Open(const std::string& url) {
  if (!IsWebUrl(url)) {
    Log::Warningf("Refusing to open \"{}\": not an https address with a host", url);
    return;
  }
  if (!openUrl_(url)) Log::Warningf("Could not open {}", url);
}

namespace {

bool SystemSaysOnline() {
#ifdef __EMSCRIPTEN__
  // The wasm runtime has no network interfaces to look at; the page keeps the browser's own
  // answer (navigator.onLine), which its online and offline events bring up to date.
  // clang-format off
  return MAIN_THREAD_EM_ASM_INT(return Module['oakOnline'] === false ? 0 : 1;) != 0;
  // clang-format on
#else
  return AnyNetworkInterfaceUp();
#endif
}

}  // namespace

bool DesktopServices::IsNetworkReachable() {
  if (reachabilityOverride) return reachabilityOverride();
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (lastCheck_ < 0 || now - lastCheck_ >= 1.0) {
    lastAnswer_ = SystemSaysOnline();
    lastCheck_ = now;
  }
  return lastAnswer_;
}

}  // namespace oak
