#include "story/archive/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::story {
namespace {

using testing::TempFolder;
using testing::writeZip;
using testing::ZipCompression;
using testing::ZipEntry;

constexpr ArchiveLimits limits{.fileBytes = 100, .entries = 16};

std::shared_ptr<pc::StorySource> readOrFail(const std::filesystem::path& file,
                                            const ArchiveLimits& with = limits) {
  auto source = readZipArchive(file, with);
  if (!source) ADD_FAILURE() << source.error().message;
  return source ? *source : nullptr;
}

std::string text(pc::StorySource& source, std::string_view name) {
  pc::OpenedFile opened = source.open(name, pc::FileAccess::read);
  if (!opened.file) return "(none)";
  auto bytes = pc::readUpTo(*opened.file, 1000);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(read failed)";
}

std::string joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
  return all;
}

TEST(ZipArchive, TakesTheFilesAtTheTopOrInTheOneFolder) {
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    const char* names;
  };
  const std::vector<Case> cases = {
      {"top", {{"credits", "c"}, {"STORY", "s"}}, "STORY credits"},
      {"one folder",
       {{"moss/", ""}, {"moss/story", "s"}, {"moss/KITE.PIC", "k"}},
       "KITE.PIC story"},
      {"dot parts", {{"./moss/./story", "s"}}, "story"},
      {"a Mac's shadow folder", {{"moss/story", "s"}, {"__MACOSX/moss/._story", "x"}}, "story"},
      {"top wins over a folder", {{"story", "top"}, {"other/story", "deep"}}, "story"},
      {"deeper files", {{"moss/story", "s"}, {"moss/extra/x", "x"}}, "story"},
      {"two folders", {{"a/story", "s"}, {"b/story", "s"}}, ""},
      {"empty", {}, ""},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    writeZip(dir / "s.zip", c.entries);
    auto source = readOrFail(dir / "s.zip");
    ASSERT_TRUE(source) << c.what;
    EXPECT_EQ(joined(source->names()), c.names) << c.what;
  }
}

TEST(ZipArchive, NamesAreMatchedRegardlessOfCaseAndReadOnly) {
  TempFolder dir;
  writeZip(dir / "s.zip", {{"Moss/Story", "Once.\r"}}, ZipCompression::store);
  auto source = readOrFail(dir / "s.zip");
  ASSERT_TRUE(source);
  EXPECT_EQ(text(*source, "STORY"), "Once.\r");
  EXPECT_EQ(source->open("story", pc::FileAccess::write).failure, pc::OpenFailure::denied);
  EXPECT_FALSE(source->create("new").file);
}

// A bomb: 64 MiB of zeros deflated to some 64 KiB. Only the kept bytes are inflated, and the
// rest is skipped, so it reads about as fast as a small archive.
TEST(ZipArchive, AHugeEntryCostsNoMoreThanTheLimit) {
  TempFolder dir;
  writeZip(dir / "bomb.zip", {{"story", std::string(64u << 20, '\0')}, {"credits", "c"}});
  ASSERT_LT(std::filesystem::file_size(dir / "bomb.zip"), 1u << 20);
  const auto start = std::chrono::steady_clock::now();
  auto source = readOrFail(dir / "bomb.zip");
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(source);
  EXPECT_LT(took, std::chrono::milliseconds(500));
  pc::OpenedFile story = source->open("story", pc::FileAccess::read);
  ASSERT_TRUE(story.file);
  EXPECT_EQ(pc::readUpTo(*story.file, 1u << 20)->size(), limits.fileBytes);
  // The size a check reports is the entry's, though only the limit was read.
  EXPECT_EQ(story.file->size(), uint64_t{64u << 20});
  EXPECT_EQ(text(*source, "credits"), "c");
}

// Sets a stored entry's declared sizes, in its local header and the central directory.
void declareSize(const TempFolder& dir, const std::string& name, uint32_t size) {
  std::string bytes = dir.read(name);
  for (auto [signature, at] : {std::pair{"PK\x03\x04", 18}, std::pair{"PK\x01\x02", 20}}) {
    size_t header = bytes.find(signature);
    ASSERT_NE(header, std::string::npos);
    std::memcpy(&bytes[header + at], &size, 4);      // compressed
    std::memcpy(&bytes[header + at + 4], &size, 4);  // and not
  }
  dir.write(name, bytes);
}

TEST(ZipArchive, ALyingSizeIsNeverTrustedForAReadOrAnAllocation) {
  for (uint32_t declared : {0u, 3u, 0xFFFFFF00u}) {
    TempFolder dir;
    writeZip(dir / "s.zip", {{"story", std::string(50, 'x')}}, ZipCompression::store);
    declareSize(dir, "s.zip", declared);
    auto source = readZipArchive(dir / "s.zip", limits);
    if (!source) {
      EXPECT_NE(source.error().message.find("s.zip"), std::string::npos) << declared;
      continue;
    }
    pc::OpenedFile story = (*source)->open("story", pc::FileAccess::read);
    if (story.file) {
      EXPECT_LE(pc::readUpTo(*story.file, 1000)->size(), limits.fileBytes) << declared;
    }
  }
}

TEST(ZipArchive, WhatCannotBeReadIsOneLineNamingTheFile) {
  TempFolder dir;
  writeZip(dir / "good.zip", {{"story", std::string(5000, 'a') + "end"}, {"credits", "c"}});
  const std::string good = dir.read("good.zip");
  dir.write("cut.zip", good.substr(0, good.size() / 2));
  std::string flipped = good;
  flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x55);
  dir.write("flipped.zip", flipped);
  dir.write("text.zip", "not an archive at all\n");
  dir.write("empty.zip", "");
  std::filesystem::create_directory(dir / "folder.zip");
  ASSERT_EQ(::mkfifo((dir / "fifo.zip").c_str(), 0600), 0);
  for (const char* name : {"cut.zip", "flipped.zip", "text.zip", "empty.zip", "folder.zip",
                           "fifo.zip", "missing.zip"}) {
    auto source = readZipArchive(dir / name, ArchiveLimits{.fileBytes = 10000});
    ASSERT_FALSE(source) << name;
    const std::string& message = source.error().message;
    EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(ZipArchive, TooManyEntriesAreNotAStory) {
  TempFolder dir;
  std::vector<ZipEntry> entries;
  for (size_t i = 0; i <= limits.entries; ++i) entries.push_back({"f" + std::to_string(i), "x"});
  writeZip(dir / "many.zip", entries);
  auto source = readZipArchive(dir / "many.zip", limits);
  ASSERT_FALSE(source);
  EXPECT_NE(source.error().message.find("more than 16 entries"), std::string::npos);
  entries.pop_back();
  writeZip(dir / "enough.zip", entries);
  EXPECT_TRUE(readZipArchive(dir / "enough.zip", limits));
}

TEST(ZipArchive, ReadsFromMemoryAsFromAFile) {
  TempFolder dir;
  writeZip(dir / "s.zip", {{"Moss/story", "Once.\r"}});
  const std::string bytes = dir.read("s.zip");
  auto source = readZipArchive(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "input", limits);
  ASSERT_TRUE(source);
  EXPECT_EQ(text(**source, "story"), "Once.\r");
  auto cut = readZipArchive(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), 20), "input",
                            limits);
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.error().message.find("'input'"), std::string::npos);
}

}  // namespace
}  // namespace tale::story
