// NAME.HTM in a real browser: headless Chromium opens DEMO's page from disk and takes a
// screenshot, in which the bars stand drawn to scale; the browser's own record of the network
// shows that the page asked for nothing. A page that does fetch something is caught by the same
// check, so that the check is known to work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "report_test.h"

using namespace rpt;
namespace fs = std::filesystem;

namespace {

constexpr int W = 1000, H = 2400;

// Chromium on `page`: the screenshot and the network record into `dir`. The status line of run.
std::string chromium(const fs::path& dir, const fs::path& page) {
  std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
  return run("cd '" + dir.string() + "' && chromium --headless" + sandbox +
             " --disable-gpu --no-first-run --user-data-dir='" + (dir / "profile").string() +
             "' --log-net-log='" + (dir / "net.json").string() + "' --screenshot='" +
             (dir / "shot.png").string() + "' --window-size=" + std::to_string(W) + "," +
             std::to_string(H) + " 'file://" + page.string() + "'");
}

// The requests the page itself made: Chromium's network record gives each request's initiator;
// the browser's own background requests have none ("not an origin"), a page opened from disk
// has the opaque origin "null".
std::set<std::string> pagerequests(const std::string& netlog) {
  std::set<std::string> out;
  const std::string key = "\"initiator\":\"";
  for (size_t at = netlog.find(key); at != std::string::npos; at = netlog.find(key, at + 1)) {
    size_t from = at + key.size(), to = netlog.find('"', from);
    std::string who = netlog.substr(from, to - from);
    if (who == "not an origin") continue;
    size_t u = netlog.find("\"url\":\"", to);
    size_t ue = netlog.find('"', u + 7);
    out.insert(who + " " + netlog.substr(u + 7, ue - u - 7));
  }
  return out;
}

// The longest runs of the bars' colour (#3465a4) on each row of the screenshot.
std::multiset<int> barruns(const fs::path& png) {
  fs::path raw = png.parent_path() / "shot.rgb";
  std::string r = run("convert '" + png.string() + "' -depth 8 rgb:'" + raw.string() + "'");
  EXPECT_NE(r.find("status 0"), std::string::npos) << r;
  std::string px = slurp(raw.string());
  std::multiset<int> runs;
  int width = W;
  int rows = static_cast<int>(px.size() / (3 * width));
  for (int y = 0; y < rows; ++y) {
    int best = 0, cur = 0;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(&px[3 * (y * width + x)]);
      bool bar = std::abs(p[0] - 0x34) < 8 && std::abs(p[1] - 0x65) < 8 &&
                 std::abs(p[2] - 0xa4) < 8;
      cur = bar ? cur + 1 : 0;
      if (cur > best) best = cur;
    }
    if (best > 0) runs.insert(best);
  }
  return runs;
}

bool near(const std::multiset<int>& runs, int want) {
  for (int r : runs)
    if (std::abs(r - want) <= 2) return true;
  return false;
}

}  // namespace

TEST(Html, DemoInChromium) {
  tallix_test::TempFolder tmp;
  Survey s;
  loaddemo(&s);
  rptlayout(s.pr.get(), s.df.get(), "DEMO.DTA");
  fs::path page = tmp.path() / "DEMO.HTM";
  char why[81];
  ASSERT_TRUE(exporthtm(page.c_str(), why)) << why;
  std::string htm = slurp(page.string());
  // Self-contained: no script, nothing linked or fetched.
  for (const char* no : {"<script", "src=", "href=", "url(", "@import", "<link", "http:", "https:"})
    EXPECT_EQ(htm.find(no), std::string::npos) << no;

  std::string r = chromium(tmp.path(), page);
  ASSERT_NE(r.find("status 0"), std::string::npos) << r;
  ASSERT_TRUE(fs::exists(tmp.path() / "shot.png")) << r;
  EXPECT_EQ(pagerequests(slurp((tmp.path() / "net.json").string())), std::set<std::string>{});

  // The bars, to scale: 240 pixels for the whole. Lower prices leads question 4 and has the full
  // bar; Canteen, 13 of the 18 who answered question 3, 173 pixels; the matches, 9 of 15, 144.
  auto runs = barruns(tmp.path() / "shot.png");
  EXPECT_TRUE(near(runs, 240));
  EXPECT_TRUE(near(runs, 173));
  EXPECT_TRUE(near(runs, 144));
  EXPECT_GE(runs.size(), 10u * 10u);  // many bars, each about 10 rows high
  // The screenshot is kept in the build folder for a person to look at.
  fs::copy_file(tmp.path() / "shot.png", fs::path(REPORT_SHOTS) / "DEMO.HTM.png",
                fs::copy_options::overwrite_existing);
}

// The check itself: a page with an image and a style sheet from the network is caught.
TEST(Html, APageThatFetchesIsCaught) {
  tallix_test::TempFolder tmp;
  fs::path page = tmp.path() / "FETCH.HTM";
  tmp.write(
      "FETCH.HTM",
      "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"http://tallix.invalid/a.css\">"
      "</head><body><img src=\"http://tallix.invalid/b.png\"></body></html>");
  std::string r = chromium(tmp.path(), page);
  ASSERT_NE(r.find("status 0"), std::string::npos) << r;
  auto got = pagerequests(slurp((tmp.path() / "net.json").string()));
  EXPECT_EQ(got, (std::set<std::string>{"null http://tallix.invalid/a.css",
                                        "null http://tallix.invalid/b.png"}));
}
