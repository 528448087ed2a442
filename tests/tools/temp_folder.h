// A folder in the system's temporary area for one test, removed with everything in it when
// the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace tale::testing {

// Each object owns one folder from construction to destruction, so paths taken from it are good
// only while it lives.
class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    // There is no current test outside a running one, and the name then holds "x" in its place.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        "tale-test-" + std::string(info ? info->name() : "x") + "-" + std::to_string(seed());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // With the error code remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would name the same folder, and whichever went first would remove it under the other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  void write(std::string_view name, std::string_view content) const {
    // Binary mode keeps CR, LF and NUL bytes as given on every platform.
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  // A file that cannot be opened reads as an empty string, so compare with content that is not
  // empty to prove that a file is there.
  std::string read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tale::testing
