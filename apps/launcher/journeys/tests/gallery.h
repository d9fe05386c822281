// The gallery of the journeys: every screenshot a journey keeps is copied into build/gallery/
// under a name saying what it shows, with its caption beside it in NAME.txt; the gallery index
// lists them all once the journeys have run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace journey {

inline std::string gallery_dir() { return std::string(SM_BINARY_DIR) + "/gallery"; }

// Keeps the screenshot at shot as gallery/NAME.png with its caption (one line, what it shows).
inline void gallery_keep(const std::string& shot, const std::string& name, const std::string& caption) {
  std::error_code failed;
  std::filesystem::create_directories(gallery_dir(), failed);
  const std::string to = gallery_dir() + "/" + name;
  std::filesystem::copy_file(shot, to + ".png", std::filesystem::copy_options::overwrite_existing, failed);
  EXPECT_FALSE(failed) << "gallery: " << shot << ": " << failed.message();
  std::ofstream(to + ".txt") << caption << "\n";
}

}  // namespace journey
