/*
 * Checks which addresses the desktop services open or accept, how their settings file is read, and
 * that quitting and adverts are passed on. The opener and quit action are supplied as callbacks,
 * so no browser starts and the process keeps running. Where a refusal must be logged, a LogCapture
 * is set up before the call that should write the message.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace oak {
namespace {

TEST(ServicesTest, OnlyWebUrlsAreOpened) {
  // Declared before the services because the opener keeps a reference to it.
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
  EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example/p"}));
  EXPECT_TRUE(log.Contains("Refusing to open"));
}

TEST(ServicesTest, OnlyHttpsAddressesWithAHostOfSaneLengthArePages) {
  const struct {
    std::string url;
    bool page;
  } cases[] = {
      {"https://a.example/p?q=1#f", true},
      {"https://a.example:8443", true},
      {"http://a.example/p", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://?x", false},
      {"https://user@a.example/", false},
      {"https://a.example/\xe2\x80\xaemoc.evil", false},  // right-to-left override
      {"https://a.example/\x1b[2J", false},
      {"https://a.example/" + std::string(2048, 'x'), false},
      {"https://a.example/" + std::string(2000, 'x'), true},
  };
  // The length limit lies between the last two cases: the 18 characters before the padding make
  // 2066, refused, and 2018, accepted. Only the start of an address is printed on failure.
  for (const auto& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.page) << c.url.substr(0, 40);
}

TEST(ServicesTest, SettingsFileThatIsAFifoOrEndlessIsRefusedWithoutHanging) {
  const auto dir = std::filesystem::temp_directory_path() / ("oak_services_fifo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Opening a FIFO to read normally waits for a writer, and none ever comes here. The link to
  // /dev/zero made next opens at once but never reaches an end.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  for (const char* name : {"fifo.json", "zero.json"}) {
    LogCapture log;
    const ServiceUrls urls = LoadServiceUrls(dir / name);
    EXPECT_EQ(urls.privacyPolicy, ServiceUrls{}.privacyPolicy);
    EXPECT_TRUE(log.Contains("could not be read")) << name;
  }
  // Removes the link itself, not the device it points to.
  std::filesystem::remove_all(dir);
}

TEST(ServicesTest, SettingsFileKeepsDefaultsForBadMembers) {
  const auto file = std::filesystem::temp_directory_path() / "oak_services_test.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // loaded.
  std::ofstream(file) << R"json({"privacyPolicy":"https://x.example/privacy","moreGames":"javascript:alert(1)"})json";
  LogCapture log;
  const ServiceUrls urls = LoadServiceUrls(file);
  EXPECT_EQ(urls.privacyPolicy, "https://x.example/privacy");
  // One bad member costs only itself: the valid address beside it is still taken, and the absent
  // one keeps its default too.
  EXPECT_EQ(urls.moreGames, ServiceUrls{}.moreGames);
  EXPECT_EQ(urls.customerService, ServiceUrls{}.customerService);
  EXPECT_TRUE(log.Contains("moreGames"));
  std::filesystem::remove(file);
}

TEST(ServicesTest, QuitAndAdvertsReachTheirHooks) {
  bool quit = false;
  DesktopServices services(
      {}, [&] { quit = true; }, [](const std::string&) { return true; });
  services.ShowNativeAd();
  services.ShowNativeAd();
  // The hook only sets the flag, so the test carries on to its checks.
  services.QuitApplication();
  EXPECT_EQ(services.nativeAdsShown, 2);
  EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace oak
