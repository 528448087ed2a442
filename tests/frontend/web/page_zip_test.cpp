// A zip archive given to the page is read by the binary's rules: the same files of the same
// archives, the same bounds and the same words for what cannot be read; and no archive, however
// damaged, reads outside itself or crashes.
#include "frontend/web/page_zip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/web/opened_story.h"
#include "story/archive/zip_archive.h"
#include "support/fake_page.h"
#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::frontend::web {
namespace {

using testing::FakePage;
using testing::TempFolder;
using testing::ZipCompression;
using testing::ZipEntry;

// Goes by way of a file, since writeZip takes a path, and hands back the archive's bytes for both
// readers to share.
std::vector<uint8_t> zipBytes(const std::vector<ZipEntry>& entries,
                              ZipCompression compression = ZipCompression::deflate) {
  TempFolder dir;
  testing::writeZip(dir / "s.zip", entries, compression);
  return testing::bytesOf(dir.read("s.zip"));
}

Result<std::shared_ptr<pc::StorySource>> onThePage(FakePage& page, std::vector<uint8_t> bytes) {
  page.opened = testing::Given{"s.zip", false, {{"s.zip", std::move(bytes)}}};
  // The size comes from the page's own listing, as the bytes have been moved into it by now.
  const uint64_t size = page.takeOpened()->files.front().size;
  return readPageZip(page, 0, size, "s.zip");
}

// Every file's name and first bytes, in order.
std::string contents(pc::StorySource& story) {
  // Flattens a story to one string, so that two sources compare with a single check and a mismatch
  // prints readably.
  std::string all;
  for (const std::string& name : story.names()) {
    pc::OpenedFile opened = story.open(name, pc::FileAccess::read);
    std::vector<uint8_t> bytes = pc::readUpTo(*opened.file, 1u << 20).value_or(bytes);
    // The count before the colon is of bytes actually read, the number after the slash is the size
    // the file reports; they differ for a file cut at the limit. A one-byte STORY holding "s"
    // gives "STORY=1:s/1 ". The minimum with 8 keeps short files from being read past their end.
    all += name + "=" + std::to_string(bytes.size()) + ":" +
           std::string(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 8)) + "/" +
           std::to_string(opened.file->size().value_or(0)) + " ";
  }
  return all;
}

TEST(PageZip, ReadsTheFilesTheBinaryReads) {
  // Layouts on which two readers could easily part: a folder entry, dot segments, macOS companion
  // files, a story both at the top and deeper down, two folders with a story each, backslashes, a
  // long file and no entries at all. The expected result is whatever the binary's reader gives.
  const std::vector<std::vector<ZipEntry>> archives = {
      {{"credits", "c"}, {"STORY", "s"}},
      {{"moss/", ""}, {"moss/story", "s"}, {"moss/KITE.PIC", "k"}},
      {{"./moss/./story", "s"}},
      {{"moss/story", "s"}, {"__MACOSX/moss/._story", "x"}},
      {{"story", "top"}, {"other/story", "deep"}},
      {{"moss/story", "s"}, {"moss/extra/x", "x"}},
      {{"a/story", "s"}, {"b/story", "s"}},
      {{"Moss\\Story", "backslashes"}},
      {{"story", std::string(70000, 'x')}, {"credits", "Long One"}},
      {},
  };
  for (ZipCompression compression : {ZipCompression::deflate, ZipCompression::store}) {
    for (const auto& entries : archives) {
      const std::vector<uint8_t> bytes = zipBytes(entries, compression);
      auto native = story::readZipArchive(bytes, "s.zip", {.fileBytes = story::archiveFileBytes});
      ASSERT_TRUE(native) << native.error().message;
      FakePage page;
      auto paged = onThePage(page, bytes);
      ASSERT_TRUE(paged) << paged.error().message;
      EXPECT_EQ(contents(**paged), contents(**native))
          << (entries.empty() ? "empty" : entries.front().path);
      // Agreement alone would not notice both readers being wrong alike, so the first archive is
      // also checked against a literal, which fixes the order too: STORY comes before credits
      // though it was added second. Comparing addresses works only because the loop takes entries
      // by reference.
      if (&entries == &archives.front()) {
        EXPECT_EQ(contents(**paged), "STORY=1:s/1 credits=1:c/1 ");
      }
    }
  }
}

TEST(PageZip, TooManyEntriesAreRefusedInTheBinarysWords) {
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 1025; ++i) entries.push_back({"f" + std::to_string(i), ""});
  const std::vector<uint8_t> bytes = zipBytes(entries, ZipCompression::store);
  auto native = story::readZipArchive(bytes, "s.zip", {.fileBytes = story::archiveFileBytes});
  // Makes sure there is a refusal to compare with; its text then serves as the expected wording.
  ASSERT_FALSE(native);
  FakePage page;
  auto paged = onThePage(page, bytes);
  ASSERT_FALSE(paged);
  EXPECT_EQ(paged.error().message, native.error().message);
}

// A bomb: 64 MiB of zeros deflated to some 64 KiB; only the kept bytes are inflated.
TEST(PageZip, AHugeEntryCostsNoMoreThanTheLimit) {
  const std::vector<uint8_t> bytes = zipBytes({{"story", std::string(64u << 20, '\0')}});
  FakePage page;
  auto paged = onThePage(page, bytes);
  ASSERT_TRUE(paged) << paged.error().message;
  pc::OpenedFile story = (*paged)->open("story", pc::FileAccess::read);
  // The read asks for up to 1 MiB, so the limit must be what ends it. The file still reports its
  // full 64 MiB as its size.
  EXPECT_EQ(pc::readUpTo(*story.file, 1u << 20)->size(), story::archiveFileBytes);
  EXPECT_EQ(story.file->size(), uint64_t{64u << 20});
}

TEST(PageZip, WhatCannotBeReadIsOneLineNamingTheArchive) {
  const std::vector<uint8_t> good =
      zipBytes({{"story", std::string(5000, 'a') + "end"}, {"credits", "c"}});
  const std::string prefix = "cannot read 's.zip' as a zip archive: ";
  // Nothing, plain text, and the first half of a sound archive; a zip's directory stands at its
  // end, so the half has lost it.
  const std::vector<std::vector<uint8_t>> broken = {
      {},
      testing::bytesOf("not an archive at all\n"),
      std::vector<uint8_t>(good.begin(),
                           good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))};
  for (const auto& bytes : broken) {
    FakePage page;
    auto paged = onThePage(page, bytes);
    ASSERT_FALSE(paged);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the prefix.
    EXPECT_EQ(paged.error().message.rfind(prefix, 0), 0u) << paged.error().message;
    EXPECT_EQ(paged.error().message.find('\n'), std::string::npos);
  }
  // Cut anywhere, or any byte changed: a story or one line, and no read past the end.
  for (size_t at = 0; at < good.size(); ++at) {
    // Runs from no bytes at all up to all but the last one.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<uint8_t> changed = good;
    // XOR with a value other than zero changes the byte whatever it was.
    changed[at] = static_cast<uint8_t>(changed[at] ^ 0xA5);
    for (const auto& bytes : {cut, changed}) {
      FakePage page;
      auto paged = onThePage(page, bytes);
      // Success is accepted too, as some changed bytes, such as those of a timestamp, do not
      // matter to the reading. The prefix is shorter here because the reason may differ with the
      // damage.
      if (!paged) {
        EXPECT_EQ(paged.error().message.rfind("cannot read 's.zip'", 0), 0u);
      }
    }
  }
}

TEST(PageZip, AnOpenedArchiveIsReadAndOneWithoutAStoryIsRefused) {
  struct Case {
    std::vector<ZipEntry> entries;
    const char* refusal;  // empty: read
  } cases[] = {
      {{{"Moss/CREDITS", "Moss\0Me\0"}, {"Moss/story", "Once.\r"}}, ""},
      {{{"notes.txt", "no"}}, "'s.zip' is not a story folder"},
      {{{"a/story", "s"}, {"b/story", "s"}}, "'s.zip' is not a story folder"},
  };
  for (const Case& c : cases) {
    FakePage page;
    page.opened = testing::Given{"s.zip", false, {{"s.zip", zipBytes(c.entries)}}};
    OpenedReading reading = readOpened(page, *page.takeOpened());
    // A story and a refusal exclude each other: the pointer must be null exactly for the rows that
    // name a refusal.
    EXPECT_EQ(reading.story == nullptr, *c.refusal != '\0');
    EXPECT_EQ(reading.refusal.rfind(c.refusal, 0), 0u) << reading.refusal;
  }
}

}  // namespace
}  // namespace tale::frontend::web
