// A story in a zip archive reads, checks and exports as the same story in a folder does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::app {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

// The bundled story zipped into one folder, its names in capitals as a DOS disk gave them.
fs::path zippedStory(const TempFolder& dir) {
  // The story lies one level down in the archive, under an entry for the folder itself, which has
  // no bytes.
  std::vector<testing::ZipEntry> entries = {{"MOSS/", ""}};
  for (const auto& file : fs::directory_iterator(TALE_BUNDLED_STORY)) {
    std::string name = file.path().filename().string();
    // toupper() is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char first.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The lambda is called on the spot: it reads the whole file in binary and closes it before the
    // next one is opened.
    entries.push_back({"MOSS/" + name, [&] {
                         std::ifstream in(file.path(), std::ios::binary);
                         return std::string(std::istreambuf_iterator<char>(in), {});
                       }()});
  }
  testing::writeZip(dir / "moss.zip", entries);
  return dir / "moss.zip";
}

TEST(ArchiveStory, ReadsAsTheFolderDoes) {
  TempFolder dir;
  const fs::path zip = zippedStory(dir);
  // Both readings take the same keys and differ only in the story's path and the dump folder, so
  // any difference between the dumps comes from the archive.
  const std::string keys = "--frontend headless --keys n,space,space,space,esc --dump ";
  auto fromFolder = runTale(keys + quoted((dir / "a").string()) + " " + TALE_BUNDLED_STORY);
  auto fromZip = runTale(keys + quoted((dir / "b").string()) + " " + quoted(zip.string()));
  ASSERT_EQ(fromFolder.status, 0) << fromFolder.output;
  ASSERT_EQ(fromZip.status, 0) << fromZip.output;
  size_t files = 0;
  for (const auto& file : fs::directory_iterator(dir / "a")) {
    const std::string name = file.path().filename().string();
    EXPECT_EQ(dir.read("a/" + name), dir.read("b/" + name)) << name;
    ++files;
  }
  // An empty or short dump would pass the loop above with little or nothing compared.
  EXPECT_GE(files, 15u);
}

TEST(ArchiveStory, ChecksAndExports) {
  TempFolder dir;
  const fs::path zip = zippedStory(dir);
  auto check = runTale("check " + quoted(zip.string()));
  EXPECT_EQ(check.status, 0) << check.output;
  auto exported =
      runTale("export " + quoted(zip.string()) + " -o " + quoted((dir / "out").string()));
  ASSERT_EQ(exported.status, 0) << exported.output;
  EXPECT_TRUE(fs::exists(dir / "out/001.png"));
  EXPECT_NE(dir.read("out/index.html").find("Moss"), std::string::npos);
}

TEST(ArchiveStory, ADamagedArchiveIsOneLineAndStatusOne) {
  TempFolder dir;
  // read() is given a name within the folder, so the path that zippedStory() returns is cut to
  // "moss.zip".
  const std::string whole = dir.read(zippedStory(dir).filename().string());
  // A zip keeps its central directory at the end, so the first half of the file has lost it while
  // the start still looks like an archive.
  dir.write("cut.zip", whole.substr(0, whole.size() / 2));
  const std::string cut = quoted((dir / "cut.zip").string());
  // Reading, checking and exporting must each fail the same way: status 1 and a single line that
  // names the archive.
  for (const std::string& command : {"--frontend headless --keys esc " + cut, "check " + cut,
                                     "export " + cut + " -o " + quoted((dir / "out").string())}) {
    auto r = runTale(command);
    EXPECT_EQ(r.status, 1) << command << "\n" << r.output;
    // Exactly one newline means one line of message, with nothing printed before or after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("cut.zip"), std::string::npos) << r.output;
  }
  // The export, the last of the three, must fail before it makes its output folder.
  EXPECT_FALSE(fs::exists(dir / "out"));
}

}  // namespace
}  // namespace tale::app
