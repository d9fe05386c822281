// The gallery's index over a folder of shots: captioned shots first and in name order, then the
// others named by their files, captions escaped so that no caption can break the page, and a
// caption left without its shot not listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/tests/demo_root_files.h"

namespace {

using demo_test::file_bytes;
using demo_test::quoted;

TEST(GalleryIndex, CaptionedShotsFirstEscapedAndOnlyShotsListed) {
  char tmpl[] = "/tmp/galleryindex.XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  for (const char* shot : {"b_journey", "a_journey", "zz_other", "aa_other"}) std::ofstream(dir + "/" + shot + ".png") << "";
  std::ofstream(dir + "/b_journey.txt") << "Second <b>\"quoted\"</b> & more\n";
  std::ofstream(dir + "/a_journey.txt") << "First\n";
  std::ofstream(dir + "/orphan.txt") << "No shot\n";
  const demo_test::run_result r = demo_test::run(quoted(SM_PYTHON3) + " " +
                                                 quoted(std::string(SM_TOOLS_SOURCE_DIR) + "/gallery_index.py") +
                                                 " " + quoted(dir));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string page = file_bytes(dir + "/index.html");
  const size_t a = page.find("<figcaption>First</figcaption>");
  const size_t b = page.find("<figcaption>Second &lt;b&gt;&quot;quoted&quot;&lt;/b&gt; &amp; more</figcaption>");
  const size_t aa = page.find("<figcaption>aa_other</figcaption>"), zz = page.find("<figcaption>zz_other</figcaption>");
  ASSERT_NE(a, std::string::npos) << page;
  ASSERT_NE(b, std::string::npos) << page;
  ASSERT_NE(aa, std::string::npos) << page;
  ASSERT_NE(zz, std::string::npos) << page;
  EXPECT_LT(a, b);
  EXPECT_LT(b, aa);
  EXPECT_LT(aa, zz);
  EXPECT_NE(page.find("src=\"a_journey.png\""), std::string::npos);
  EXPECT_EQ(page.find("No shot"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
