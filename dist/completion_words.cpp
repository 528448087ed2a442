// Fills the shell completions' templates at build time with the names that --keys takes, from
// the key table itself, so that the completions never miss a key.
// Usage: tale_completion_words TEMPLATE OUTPUT; replaces @TALE_KEY_NAMES@ by the names.
#include <iostream>
#include <string>

#include "pc/key_table.h"
#include "story/file_io.h"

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
  const std::string marker = "@TALE_KEY_NAMES@";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), names);
    at += names.size();
  }
  const auto written = tale::story::writeFile(argv[2], text);
  if (!written) {
    std::cerr << "tale_completion_words: " << written.error().message << "\n";
    return 1;
  }
  return 0;
}
