/*
 * Runs the program as a whole command and judges it by its exit status, its output and the files
 * it leaves; only parseKeyList is called directly. Keys come from --keys, and the files of --dump
 * and --speak-to are numbered by key wait, so the same number in both folders means the same
 * screen. The run ends when the keys run out, which makes the length of the key list decide how
 * many waits there can be. The helpers before the tests read the files back and measure the sound.
 */
#include "frontend/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/numbered_name.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tale::frontend {
namespace {

namespace fs = std::filesystem;
using testing::quoted;
using testing::runTale;
using testing::TempFolder;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The samples of a WAV file as --speak-to writes them: 16-bit mono after a 44-byte header.
std::vector<int16_t> waveSamples(const std::string& wave) {
  std::vector<int16_t> samples;
  // Stops when fewer than two bytes are left: a file of 49 bytes gives the samples at 44 and 46
  // and drops the last byte. One of 44 bytes or fewer gives none.
  for (size_t at = 44; at + 1 < wave.size(); at += 2) {
    // Low byte first. Both go through uint8_t because a negative char would be sign-extended and
    // set bits above its own eight. The bytes 0x00 0x80 make 0x8000, which is -32768.
    const auto low = static_cast<uint8_t>(wave[at]);
    const auto high = static_cast<uint8_t>(wave[at + 1]);
    samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(high << 8 | low)));
  }
  return samples;
}

// Gives the loudness as a share of full scale: a steady 16384 gives 0.5. No samples give 0 without
// a division by zero, so a sound file without any counts as silent.
double rootMeanSquare(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

size_t wordCount(const std::string& text) {
  std::istringstream words(text);
  size_t count = 0;
  for (std::string word; words >> word;) ++count;
  return count;
}

TEST(KeyList, NamesAndCharacters) {
  auto list = parseKeyList("y,Y,esc,ENTER,comma,f10,ctrl-left,pgdn");
  ASSERT_TRUE(list) << list.error().message;
  ASSERT_EQ(list->size(), 8u);
  EXPECT_EQ((*list)[0].characterCode, 'y');
  EXPECT_EQ((*list)[1].characterCode, 'Y');
  EXPECT_EQ((*list)[2].characterCode, 0x1B);
  EXPECT_EQ((*list)[4].characterCode, ',');
  EXPECT_EQ((*list)[6], (pc::KeyStroke{0x73, 0}));
  // An empty list is valid and holds no keys, but an empty name within a list is refused, as in
  // "esc,,enter" or a lone ",". That is why the comma key is spelled out as "comma" above.
  auto none = parseKeyList("");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  for (const char* bad : {"esc,,enter", "bogus", "f13", "ab", ","}) {
    auto refused = parseKeyList(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_FALSE(refused.error().message.empty()) << bad;
  }
}

TEST(Headless, DumpsEveryWaitAndEndsWhenTheKeysRunOut) {
  TempFolder story;
  story.write("story", "Once upon a time.\r");
  TempFolder out;
  // This folder does not exist yet, so the run has to make it.
  fs::path dump = out.path() / "dump";
  auto r = runTale("--frontend headless --keys n,space --dump " + quoted(dump.string()) + " " +
                   quoted(story.path().string()));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  // The question, the title screen, and THE END, where the keys run out.
  for (const char* name : {"001", "002", "003"}) {
    EXPECT_EQ(fs::file_size(dump / (std::string(name) + ".vram")), 16384u) << name;
    std::string text = slurp(dump / (std::string(name) + ".txt"));
    // 25 rows of 40 characters, each row followed by a newline, make 1025 bytes. Row r, counted
    // from 0, therefore begins at r * 41.
    EXPECT_EQ(text.size(), 25u * 41u) << name;
  }
  EXPECT_FALSE(fs::exists(dump / "004.txt"));
  std::string end = slurp(dump / "003.txt");
  EXPECT_EQ(end.substr(18 * 41, 40), "Once upon a time.                       ");
  // Eight characters centred in 40 columns begin at column (40 - 8) / 2 = 16, here on the row
  // below the text.
  EXPECT_EQ(end.substr(19 * 41 + 16, 8), "THE  END");
}

TEST(Headless, PcjrDumpsItsLargerVideoMemory) {
  TempFolder story;
  story.write("story", "");
  TempFolder out;
  auto r = runTale("--machine pcjr --keys esc --dump " + quoted(out.path().string()) + " " +
                   quoted(story.path().string()));
  EXPECT_EQ(r.status, 0) << r.output;
  // Twice the 16384 bytes that the other dumps hold.
  EXPECT_EQ(fs::file_size(out.path() / "001.vram"), 32768u);
}

// What a reading says aloud at each key wait, written with --speak-to.
TEST(HeadlessSpeech, EachScreenWithWordsSaysThemAndAPictureAloneSaysNothing) {
  TempFolder story;
  // The explicit length keeps the NULs that end the three fields; without it the string would stop
  // after "Moss".
  story.write("credits", std::string("Moss\0Ann\0(c) 1986\0", 18));
  story.write("P.PIC", "\xFF");
  // A picture page without words, then a page of two rows.
  story.write("story", "]P[]P[Moss sat.\rHe smiled.");
  TempFolder out;
  const fs::path speech = out.path() / "speech";
  auto r = runTale("--frontend headless --keys n,space,space --speak-to " +
                   quoted(speech.string()) + " " + quoted(story.path().string()));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(slurp(speech / "001.txt"), "Are you using an RGB monitor? (Y/N)\n");
  EXPECT_EQ(slurp(speech / "002.txt"),
            "Moss By Ann (c) 1986 With a little help from Quenlow-Dantry. Press ANY key to go to "
            "next page. You may press ESC to QUIT at any time.\n");
  // The third wait shows the picture alone. It is counted but leaves no file, so the numbers in
  // the speech folder can have gaps.
  EXPECT_FALSE(fs::exists(speech / "003.txt"));
  EXPECT_EQ(slurp(speech / "004.txt"), "Moss sat. He smiled. THE END\n");
  EXPECT_FALSE(fs::exists(speech / "005.txt"));
}

TEST(HeadlessSpeech, TheBundledStorySoundsEveryScreenWithWordsAndLongerForMoreWords) {
  TempFolder out;
  std::string keys = "n";
  // With the answer "n" this makes 41 keys. The loop below takes as many waits as were dumped, so
  // the test does not depend on the number of pages in the story.
  for (int i = 0; i < 40; ++i) keys += ",space";
  auto r = runTale("--keys " + keys + " --dump " + quoted((out.path() / "dump").string()) +
                   " --speak-to " + quoted((out.path() / "speech").string()) + " " +
                   quoted(TALE_BUNDLED_STORY));
  ASSERT_EQ(r.status, 0) << r.output;
  struct Spoken {
    size_t words;
    size_t samples;
  };
  std::vector<Spoken> spoken;
  size_t pictureAlone = 0;
  // Counts by the dump, which has a text file for each wait, so the first number missing there is
  // the end. The speech folder would not do, as it skips pictures.
  for (size_t wait = 1; fs::exists(out.path() / "dump" / (screen::numberedStem(wait) + ".txt"));
       ++wait) {
    const std::string stem = screen::numberedStem(wait);
    const std::string screen = slurp(out.path() / "dump" / (stem + ".txt"));
    const fs::path words = out.path() / "speech" / (stem + ".txt");
    const fs::path sound = out.path() / "speech" / (stem + ".wav");
    // A dumped screen of nothing but spaces and newlines has no words on it, and then neither the
    // words nor the sound may have been written.
    if (screen.find_first_not_of(" \n") == std::string::npos) {
      ++pictureAlone;
      EXPECT_FALSE(fs::exists(words) || fs::exists(sound)) << stem;
      continue;
    }
    ASSERT_TRUE(fs::exists(words) && fs::exists(sound)) << stem;
    const std::vector<int16_t> samples = waveSamples(slurp(sound));
    // 0.02 of full scale is about 655 in sample units.
    EXPECT_GT(rootMeanSquare(samples), 0.02) << stem << " is silent";
    spoken.push_back({wordCount(slurp(words)), samples.size()});
  }
  // These two counts keep the test from passing on nothing: the story must have shown at least one
  // picture alone and more than ten screens with words.
  EXPECT_GT(pictureAlone, 0u);
  ASSERT_GT(spoken.size(), 10u);
  for (const Spoken& more : spoken) {
    for (const Spoken& fewer : spoken) {
      // Only pairs with at least double the words are compared, since a few words more need not
      // take longer to say: 20 against 10 must sound longer, 19 against 10 is left out. A screen
      // paired with itself is left out too, as n >= 2 * n fails for n of 1 or more.
      if (more.words >= 2 * fewer.words) {
        EXPECT_GT(more.samples, fewer.samples) << more.words << " words against " << fewer.words;
      }
    }
  }
}

TEST(HeadlessSpeech, AFolderThatCannotBeWrittenIsRefusedAndNothingIsLeft) {
  TempFolder story;
  story.write("story", "Words.");
  TempFolder out;
  out.write("file", "");
  struct Case {
    fs::path folder;
    const char* message;
  };
  // One path is a plain file where the folder should be; the other would need a folder made below
  // a plain file.
  const Case cases[] = {
      {out.path() / "file", "is not a folder"},
      {out.path() / "file" / "below", "cannot make the folder"},
  };
  for (const Case& c : cases) {
    auto r = runTale("--keys n --speak-to " + quoted(c.folder.string()) + " " +
                     quoted(story.path().string()));
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("--speak-to: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(out.path() / "speech"));
}

// Where neither the speech service nor a sound device is there, one line says so and the
// reading goes on silent.
TEST(HeadlessSpeech, SpeakWithoutAServiceOrASoundDeviceSaysSoInOneLine) {
  // With the error code, a missing /dev/snd gives an empty loop and not an exception. A pcm entry
  // there means that sound could be played, and the message expected below would not come.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    if (entry.path().filename().string().starts_with("pcm"))
      GTEST_SKIP() << "a sound device is here";
  }
  TempFolder story;
  story.write("story", "Words.");
  TempFolder out;
  auto r = runTale("--speak --keys n,space --dump " + quoted(out.path().string()) + " " +
                       quoted(story.path().string()),
                   // libspeechd leaks a string of its own when it cannot connect.
                   testing::noSettings +
                       " SPEECHD_ADDRESS=unix_socket:/nonexistent/speechd.sock XDG_RUNTIME_DIR= "
                       "PULSE_SERVER= ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output,
            "tale: speech is not available: no speech service answers (Can't connect to unix "
            "socket /nonexistent/speechd.sock: No such file or directory), and there is no sound "
            "device to play on\n");
  // The third wait is the last one these two keys lead to, so its dump shows that the reading went
  // on to the end.
  EXPECT_TRUE(fs::exists(out.path() / "003.txt"));
}

}  // namespace
}  // namespace tale::frontend
