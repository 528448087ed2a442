// Fills the shell completions' templates at build time with the names that --keys takes, from
// the key table itself, so that the completions never miss a key.
// Usage: tale_completion_words TEMPLATE OUTPUT; replaces @TALE_KEY_NAMES@ by the names.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "pc/key_table.h"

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

  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || text.empty()) {
    std::cerr << "tale_completion_words: cannot read '" << argv[1] << "'\n";
    return 1;
  }
  const std::string marker = "@TALE_KEY_NAMES@";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), names);
    at += names.size();
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "tale_completion_words: cannot write '" << argv[2] << "'\n";
    return 1;
  }
  return 0;
}
