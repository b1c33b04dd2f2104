#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace oak {
namespace {

TEST(ServicesTest, OnlyWebUrlsAreOpened) {
  std::vector<std::string> opened;
  DesktopServices services(ServiceUrls{"https://a.example/p", "file:///etc/passwd", "http://b.example/g"}, nullptr,
                           [&](const std::string& url) {
                             opened.push_back(url);
                             return true;
                           });
  LogCapture log;
  services.OpenPrivacyPolicy();
  services.OpenCustomerService();
  services.OpenMoreGames();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/p", "http://b.example/g"}));
  EXPECT_TRUE(log.Contains("Refusing to open"));
}

TEST(ServicesTest, SettingsFileKeepsDefaultsForBadMembers) {
  const auto file = std::filesystem::temp_directory_path() / "oak_services_test.json";
  std::ofstream(file) << R"json({"privacyPolicy":"https://x.example/privacy","moreGames":"javascript:alert(1)"})json";
  LogCapture log;
  const ServiceUrls urls = LoadServiceUrls(file);
  EXPECT_EQ(urls.privacyPolicy, "https://x.example/privacy");
  EXPECT_EQ(urls.moreGames, ServiceUrls{}.moreGames);
  EXPECT_EQ(urls.customerService, ServiceUrls{}.customerService);
  EXPECT_TRUE(log.Contains("moreGames"));
  std::filesystem::remove(file);
}

TEST(ServicesTest, QuitAndAdvertsReachTheirHooks) {
  bool quit = false;
  DesktopServices services({}, [&] { quit = true; }, [](const std::string&) { return true; });
  services.ShowNativeAd();
  services.ShowNativeAd();
  services.QuitApplication();
  EXPECT_EQ(services.nativeAdsShown, 2);
  EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace oak
