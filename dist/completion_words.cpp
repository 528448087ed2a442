// Fills the shell completions' templates at build time with the names that --keys takes, from
// the key table itself, the words of the displays, from their profiles, and the front ends,
// from their registry, so that the completions never miss a key, a display or a front end.
// Usage: tale_completion_words TEMPLATE OUTPUT; replaces @TALE_KEY_NAMES@ by the key names,
// @TALE_DISPLAY_WORDS@, @TALE_MACHINE_WORDS@ and @TALE_MONITOR_WORDS@ by the words of
// --display, --machine and --monitor, and @TALE_FRONTEND_WORDS@ and
// @TALE_PREVIEW_FRONTEND_WORDS@ by those of tale's and tale preview's --frontend.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/frontend_registry.h"
#include "display/display_profile.h"
#include "pc/key_table.h"
#include "story/file_io.h"

namespace {

void replaceAll(std::string& text, const std::string& marker, const std::string& words) {
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), words);
    at += words.size();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tale_completion_words TEMPLATE OUTPUT\n";
    return 2;
  }
  std::string names = "comma";
  for (const tale::pc::PcKey& key : tale::pc::pcKeys()) {
    if (!key.name.empty()) names += " " + std::string(key.name);
  }
  for (const char* held : {"shift-", "ctrl-", "alt-"}) names += " " + std::string(held);

  constexpr size_t templateLimit = 64 * 1024;
  const auto file = tale::story::readFileHead(argv[1], templateLimit);
  if (!file || !file->complete()) {
    std::cerr << "tale_completion_words: cannot read all of '" << argv[1] << "'\n";
    return 1;
  }
  std::string text(tale::story::asText(file->bytes));
  namespace display = tale::display;
  const std::vector<std::string> frontends = tale::app::startableFrontendNames();
  const std::vector<std::string> previewFrontends = tale::app::startableFrontendNames(false);
  const std::pair<const char*, std::string> markers[] = {
      {"@TALE_KEY_NAMES@", names},
      {"@TALE_DISPLAY_WORDS@", display::wordList(display::displayWords(), " ")},
      {"@TALE_MACHINE_WORDS@", display::wordList(display::machineWords(), " ")},
      {"@TALE_MONITOR_WORDS@", display::wordList(display::monitorWords(), " ")},
      {"@TALE_FRONTEND_WORDS@",
       "auto " + display::wordList({frontends.begin(), frontends.end()}, " ")},
      {"@TALE_PREVIEW_FRONTEND_WORDS@",
       display::wordList({previewFrontends.begin(), previewFrontends.end()}, " ")},
  };
  for (const auto& [marker, words] : markers) replaceAll(text, marker, words);
  const auto written = tale::story::writeFile(argv[2], text);
  if (!written) {
    std::cerr << "tale_completion_words: " << written.error().message << "\n";
    return 1;
  }
  return 0;
}
