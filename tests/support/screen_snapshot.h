// For screen tests: writes a rendered screen to a PNG in the test's temporary folder and gives
// a message naming it. Stream it into an assertion, `EXPECT_EQ(a, b) << savedScreen(image,
// "name");`, and the picture is written only when the assertion fails.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screen/screen_image.h"
#include "story/file_io.h"

namespace tale::testing {

inline std::string savedScreen(const screen::Image& image, const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string stem = name;
  if (info) stem = std::string(info->test_suite_name()) + "." + info->name() + "." + name;
  for (char& c : stem) {
    if (c == '/' || c == ' ') c = '_';
  }
  std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / (stem + ".png");
  Result<void> written = story::writePngFile(path, image, name);
  if (!written) return "\n(the screen could not be saved: " + written.error().message + ")";
  return "\nscreen saved to " + path.string();
}

}  // namespace tale::testing
