/*
 * Builds zip archives byte by byte or through the support writer, damages some of them, and checks
 * what readZipArchive returns: a source of named files, or an error with a message. The small
 * helpers turn a source into plain text, so that a table of cases can be compared with strings.
 * Others patch header fields at fixed offsets of the zip format after the archive is written, so
 * its packed data stays as it was. The large table near the end also passes an ArchiveCost, which
 * shows how much was read before an archive was refused or accepted.
 */
#include "story/archive/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/zip_file.h"

namespace tale::story {
namespace {

using testing::storedZip;
using testing::TempFolder;
using testing::writeZip;
using testing::ZipCompression;
using testing::ZipEntry;

// The 16 is also spelled out in an expected message below, so the two change together. The limits
// not named here keep the defaults of ArchiveLimits.
constexpr ArchiveLimits limits{.fileBytes = 100, .entries = 16};

// Reports the reader's own message as a failure that does not stop the test, since a gtest ASSERT
// cannot be used in a function that returns a value. The null it then returns must be checked by
// the caller before use.
std::shared_ptr<pc::StorySource> readOrFail(const std::filesystem::path& file,
                                            const ArchiveLimits& with = limits) {
  auto source = readZipArchive(file, with);
  if (!source) ADD_FAILURE() << source.error().message;
  return source ? *source : nullptr;
}

// A failed open and a failed read become marker strings, so one string comparison covers content
// and failure alike. At most 1000 bytes are read, which is above the 100 that `limits` keeps of a
// file.
std::string text(pc::StorySource& source, std::string_view name) {
  pc::OpenedFile opened = source.open(name, pc::FileAccess::read);
  if (!opened.file) return "(none)";
  auto bytes = pc::readUpTo(*opened.file, 1000);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(read failed)";
}

// Puts one space between names and none in front; no names give an empty string. The order is left
// as it came, so the comparisons also check the order of names().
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
  // Names are expected in byte order, capitals first: "credits" is packed before "STORY" but
  // listed after it. Two story folders and an empty archive are no errors here: the read succeeds
  // and gives a source without names, so finding no story is left to the caller.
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
    // A new folder for each case, so no archive of an earlier case is left under the same name.
    TempFolder dir;
    writeZip(dir / "s.zip", c.entries);
    auto source = readOrFail(dir / "s.zip");
    ASSERT_TRUE(source) << c.what;
    EXPECT_EQ(joined(source->names()), c.names) << c.what;
  }
}

TEST(ZipArchive, NamesAreMatchedRegardlessOfCaseAndReadOnly) {
  TempFolder dir;
  // Both the folder and the file are packed in mixed case, while the lookups below use all
  // capitals and all small letters.
  writeZip(dir / "s.zip", {{"Moss/Story", "Once.\r"}}, ZipCompression::store);
  auto source = readOrFail(dir / "s.zip");
  ASSERT_TRUE(source);
  EXPECT_EQ(text(*source, "STORY"), "Once.\r");
  // The name exists, so the refusal comes from the kind of access and not from a failed lookup.
  EXPECT_EQ(source->open("story", pc::FileAccess::write).failure, pc::OpenFailure::denied);
  EXPECT_FALSE(source->create("new").file);
}

// A bomb: 64 MiB of zeros deflated to some 64 KiB. Only the kept bytes are inflated, and the
// rest is skipped, so it reads about as fast as a small archive.
TEST(ZipArchive, AHugeEntryCostsNoMoreThanTheLimit) {
  TempFolder dir;
  writeZip(dir / "bomb.zip", {{"story", std::string(64u << 20, '\0')}, {"credits", "c"}});
  // Makes sure that the zeros were really packed small; a stored entry of 64 MiB would make the
  // timing below say nothing about inflating.
  ASSERT_LT(std::filesystem::file_size(dir / "bomb.zip"), 1u << 20);
  // A steady clock, as a change of the system's time during the read would spoil the difference.
  const auto start = std::chrono::steady_clock::now();
  auto source = readOrFail(dir / "bomb.zip");
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(source);
  EXPECT_LT(took, std::chrono::milliseconds(500));
  pc::OpenedFile story = source->open("story", pc::FileAccess::read);
  ASSERT_TRUE(story.file);
  // Asks for 1 MiB and gets 100 bytes: the file ends at the limit, although the entry goes on.
  EXPECT_EQ(pc::readUpTo(*story.file, 1u << 20)->size(), limits.fileBytes);
  // The size a check reports is the entry's, though only the limit was read.
  EXPECT_EQ(story.file->size(), uint64_t{64u << 20});
  // The entry behind the huge one is still found, so skipping the rest did not lose the place in
  // the archive.
  EXPECT_EQ(text(*source, "credits"), "c");
}

// Sets a stored entry's declared sizes, in its local header and the central directory.
void declareSize(const TempFolder& dir, const std::string& name, uint32_t size) {
  // Only the first header of each kind is changed, so this suits an archive of one entry. The
  // compressed size lies at 18 in the local header and at 20 in the directory record, with the
  // unpacked size four bytes on. The number is copied in the machine's byte order, which must be
  // little-endian as the format is.
  std::string bytes = dir.read(name);
  for (auto [signature, at] : {std::pair{"PK\x03\x04", 18}, std::pair{"PK\x01\x02", 20}}) {
    size_t header = bytes.find(signature);
    // Leaves this helper alone when it fails; the calling test goes on with the archive unchanged.
    ASSERT_NE(header, std::string::npos);
    std::memcpy(&bytes[header + at], &size, 4);      // compressed
    std::memcpy(&bytes[header + at + 4], &size, 4);  // and not
  }
  dir.write(name, bytes);
}

TEST(ZipArchive, ALyingSizeIsNeverTrustedForAReadOrAnAllocation) {
  // The entry really holds 50 bytes: two of the sizes are below that, and the last is nearly 4
  // GiB, which would show as a huge allocation if it were taken at its word.
  for (uint32_t declared : {0u, 3u, 0xFFFFFF00u}) {
    TempFolder dir;
    writeZip(dir / "s.zip", {{"story", std::string(50, 'x')}}, ZipCompression::store);
    declareSize(dir, "s.zip", declared);
    auto source = readZipArchive(dir / "s.zip", limits);
    // Either answer is accepted: a refusal that names the archive, or a source whose file stays
    // within the limit. The test does not fix which size leads to which.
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
  // An exclusive or with a value other than zero changes the byte whatever it was, so the copy
  // surely differs from the good archive.
  flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x55);
  dir.write("flipped.zip", flipped);
  dir.write("text.zip", "not an archive at all\n");
  dir.write("empty.zip", "");
  std::filesystem::create_directory(dir / "folder.zip");
  // Opening a pipe for reading waits until someone writes to it, so a reader that does not guard
  // against this would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "fifo.zip").c_str(), 0600), 0);
  for (const char* name : {"cut.zip", "flipped.zip", "text.zip", "empty.zip", "folder.zip",
                           "fifo.zip", "missing.zip"}) {
    // The story's 5003 bytes fit under this limit, so the size of the file is not what gets these
    // archives refused.
    auto source = readZipArchive(dir / name, ArchiveLimits{.fileBytes = 10000});
    ASSERT_FALSE(source) << name;
    const std::string& message = source.error().message;
    EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// An entry whose packed bytes are broken is named, in words: not libarchive's inflater's
// "ZIP decompression failed (-3)".
TEST(ZipArchive, ADamagedEntryIsNamedInWords) {
  TempFolder dir;
  writeZip(dir / "good.zip", {{"credits", "c"}, {"story", std::string(5000, 'a') + "end"}});
  std::string bytes = dir.read("good.zip");
  // The story's packed bytes lie behind its local header: 30 bytes, its name and its extra
  // field, whose sizes the header gives at 26 and 28.
  const size_t header = bytes.find(std::string("PK\3\4", 4), 1);
  ASSERT_NE(header, std::string::npos);
  // Reads a little-endian 16-bit field, low byte first. The casts to uint8_t matter: a char of
  // 0x80 or more may be negative and would spill into the high bits.
  auto at = [&](size_t offset) {
    return static_cast<size_t>(static_cast<uint8_t>(bytes[header + offset]) |
                               static_cast<uint8_t>(bytes[header + offset + 1]) << 8);
  };
  // With the five letters of "story" and no extra field, the data would start at 30 + 5 + 0 = 35
  // bytes behind the header's start. The sizes are read from the header because the extra field is
  // up to the writer.
  const size_t data = header + 30 + at(26) + at(28);
  // Ten bytes are changed, from the third on. The headers and the directory stay whole, so only
  // unpacking can find the damage.
  for (size_t i = data + 2; i < data + 12; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x55);
  dir.write("bad.zip", bytes);
  auto source = readZipArchive(dir / "bad.zip", ArchiveLimits{.fileBytes = 10000});
  ASSERT_FALSE(source);
  // The whole message is compared, so that no wording of the library can slip in beside the
  // expected part.
  EXPECT_EQ(source.error().message,
            "cannot read '" + (dir / "bad.zip").string() +
                "' as a zip archive: the archive is damaged: its entry 'story' does not unpack "
                "to the bytes it holds");
}

TEST(ZipArchive, TooManyEntriesAreNotAStory) {
  TempFolder dir;
  std::vector<ZipEntry> entries;
  // Runs up to and including the limit, which gives 17 entries, one too many. Taking one off below
  // leaves 16, which must be accepted: the limit itself is allowed.
  for (size_t i = 0; i <= limits.entries; ++i) entries.push_back({"f" + std::to_string(i), "x"});
  writeZip(dir / "many.zip", entries);
  auto source = readZipArchive(dir / "many.zip", limits);
  ASSERT_FALSE(source);
  EXPECT_NE(source.error().message.find("more than 16 entries"), std::string::npos);
  entries.pop_back();
  writeZip(dir / "enough.zip", entries);
  EXPECT_TRUE(readZipArchive(dir / "enough.zip", limits));
}

// The length is passed along because archives hold zero bytes. The stream is a temporary, closed
// at the end of the statement, so the file is complete when this returns.
void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The end of an archive whose directory has `records` records of folders, after one entry, and
// whose end record says `told` entries.
std::string folderRecords(size_t records, uint16_t told, size_t nameBytes = 8) {
  // A lone local header stands in for the entries; the records below do not describe it.
  const std::string body = testing::zipLocalHeader({.name = "d/"});
  std::string directory;
  for (size_t i = 0; i < records; ++i) {
    std::string name = std::to_string(i);
    // The name is filled to one byte short of nameBytes and the slash makes up the rest: record 7
    // with 8 bytes becomes "7______/". The slash marks it as a folder. A number longer than
    // nameBytes - 1 would be cut.
    name.resize(nameBytes - 1, '_');
    directory += testing::zipDirectoryRecord({.name = name + "/"});
  }
  // The directory's size and place are true, and `told` alone may differ from the number of
  // records.
  return body + directory +
         testing::zipEndRecord(told, static_cast<uint32_t>(directory.size()),
                               static_cast<uint32_t>(body.size()));
}

// Sets the method and the flags of every entry, in its local header and its record.
std::string withMethod(std::string bytes, uint16_t method, uint16_t flags) {
  for (auto [signature, at] : {std::pair{"PK\x03\x04", 6}, std::pair{"PK\x01\x02", 8}}) {
    for (size_t h = bytes.find(signature); h != std::string::npos;
         h = bytes.find(signature, h + 4)) {
      // Flags and method are neighbours, two bytes each, so one replacement of four bytes sets
      // both. The length does not change, which keeps the offsets in the directory and the end
      // record right.
      bytes.replace(h + at, 4, testing::littleEndian(flags, 2) + testing::littleEndian(method, 2));
    }
  }
  return bytes;
}

// An archive is judged by its central directory, read within its bound, before any entry is;
// its entries are then read within the limits of what is read and unpacked.
TEST(ZipArchive, IsJudgedByItsDirectoryAndReadWithinItsLimits) {
  const std::vector<ZipEntry> story = {{"credits", "c"}, {"story", "Once.\r"}};
  // Read to decide: the end record's place, its zip64 locator, and the directory if within
  // its bound.
  constexpr uint64_t tail = 22 + 0xFFFF + 20;
  // 65577 bytes for the tail and 4096 for the directory make 69673, the most that may be read
  // before an archive is judged.
  constexpr uint64_t withDirectory = tail + 4096;
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    ArchiveLimits limits;
    const char* refusal;  // a part of the message; none when the archive is read
    uint64_t mostDecisionBytes;
  };
  // The refusals below spell these limits out as 16 entries, 4 KiB, 64 KiB and 1 MiB, so a change
  // here needs a change there.
  const ArchiveLimits small{.fileBytes = 100,
                            .entries = 16,
                            .directoryBytes = 4096,
                            .readBytes = 64 * 1024,
                            .unpackedBytes = 1 << 20};
  // The text is captured by value, because the writer runs in the loop below, long after the
  // temporary string passed in is gone.
  auto bytes = [](const std::string& text) {
    return [text](const std::filesystem::path& file) { writeBytes(file, text); };
  };
  // Cases bounded by `tail` must be refused without the directory being read, from the end record
  // or its absence. In the case of the directory over its bound, three names of 2000 bytes already
  // exceed 4096.
  const std::vector<Case> cases = {
      {"stored", bytes(storedZip(story)), small, nullptr, withDirectory},
      {"after a prefix", bytes(std::string(5000, 'x') + storedZip(story)), small, nullptr,
       withDirectory},
      {"no directory", bytes(storedZip(story, false)), small, "no central directory", tail},
      {"a zip header and then a gigabyte of nothing",
       [](const std::filesystem::path& file) {
         writeBytes(file, testing::zipLocalHeader({.name = "story"}));
         // Extends the file to 1 GiB without writing the bytes. A reader that searched forward for
         // entries would go through all of it and break the bound on decision bytes.
         ASSERT_EQ(::truncate(file.c_str(), off_t{1} << 30), 0);
       },
       small, "no central directory", tail},
      {"more entries than the limit, said by the end record", bytes(folderRecords(65535, 65535)),
       small, "more than 16 entries", tail},
      {"more records than the end record says", bytes(folderRecords(10, 3)), small,
       "another number of entries", withDirectory},
      {"a directory over its bound", bytes(folderRecords(3, 3, 2000)), small,
       "central directory is over 4 KiB", tail},
      {"entries that unpack to more than the limit",
       [](const std::filesystem::path& file) {
         // Eight entries of 1 MiB exceed the unpacked limit of 1 MiB, yet zeros pack so small that
         // the limit on bytes read is not what stops them.
         std::vector<ZipEntry> bomb;
         bomb.reserve(8);
         for (int i = 0; i < 8; ++i)
           bomb.push_back({"P" + std::to_string(i) + ".PIC", std::string(1 << 20, '\0')});
         writeZip(file, bomb);
       },
       small, "unpack to more than 1 MiB", withDirectory},
      {"entries that ask for more to be read than the limit",
       [](const std::filesystem::path& file) {
         // Stored, 16 entries of 5000 bytes make 80000, above the 65536 that may be read but far
         // below 1 MiB unpacked. Sixteen entries are just allowed, so only the read limit is
         // crossed.
         std::vector<ZipEntry> many;
         many.reserve(16);
         for (int i = 0; i < 16; ++i)
           many.push_back({"P" + std::to_string(i) + ".PIC", std::string(5000, 'x')});
         writeBytes(file, storedZip(many));
       },
       small, "more than 64 KiB to be read", withDirectory},
      {"a file packed by bzip2", bytes(withMethod(storedZip(story), 12, 0)), small,
       "packed by bzip2", withDirectory},
      {"an encrypted file", bytes(withMethod(storedZip(story), 0, 1)), small, "is encrypted",
       withDirectory},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    c.make(dir / "s.zip");
    // Checked before the outcome is looked at, so the bounds hold for refused archives as well as
    // for those read.
    ArchiveCost cost;
    auto source = readZipArchive(dir / "s.zip", c.limits, &cost);
    EXPECT_LE(cost.decisionBytes, c.mostDecisionBytes) << c.what;
    EXPECT_LE(cost.readBytes, c.limits.readBytes) << c.what;
    // A block unpacked is counted whole, and the one that goes past the limit stops the reading.
    EXPECT_LE(cost.unpackedBytes, c.limits.unpackedBytes + (256 << 10)) << c.what;
    if (c.refusal == nullptr) {
      ASSERT_TRUE(source) << c.what << ": " << source.error().message;
      EXPECT_EQ(text(**source, "story"), "Once.\r") << c.what;
      continue;
    }
    ASSERT_FALSE(source) << c.what;
    EXPECT_NE(source.error().message.find(c.refusal), std::string::npos)
        << c.what << ": " << source.error().message;
    EXPECT_NE(source.error().message.find("s.zip"), std::string::npos) << c.what;
  }
}

TEST(ZipArchive, ReadsFromMemoryAsFromAFile) {
  TempFolder dir;
  writeZip(dir / "s.zip", {{"Moss/story", "Once.\r"}});
  const std::string bytes = dir.read("s.zip");
  // The name "input" takes the place of a path in messages, as the refusal below shows.
  auto source = readZipArchive(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "input", limits);
  ASSERT_TRUE(source);
  EXPECT_EQ(text(**source, "story"), "Once.\r");
  // Twenty bytes are less than the 22 of an end record, so no archive can be complete in them.
  auto cut = readZipArchive(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), 20), "input",
                            limits);
  ASSERT_FALSE(cut);
  EXPECT_NE(cut.error().message.find("'input'"), std::string::npos);
}

}  // namespace
}  // namespace tale::story
