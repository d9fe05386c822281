// The form layer sits above the widget library: no file of a layer below it names its headers
// (the include path reaches every layer, so only this test would see it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(FormLayer, NoLowerLayerIncludesIt) {
  const std::filesystem::path lib = std::filesystem::path(SM_SOURCE_DIR) / "lib";
  const std::filesystem::path form = lib / "tarn" / "form";
  std::vector<std::string> offenders;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(lib)) {
    const std::filesystem::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
    if (p.string().rfind(form.string(), 0) == 0) continue;
    std::ifstream in(p);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("#include \"tarn/form/") != std::string::npos) offenders.push_back(p.string());
  }
  EXPECT_TRUE(offenders.empty()) << offenders.front();
}

}  // namespace
