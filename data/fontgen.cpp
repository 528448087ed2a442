// Turns the font's text art into a C++ table. Each glyph is a line "0xNN" (a comment may
// follow) and then 8 lines of 8 characters, '#' for a dot and '.' for none. Codes that the
// file leaves out are blank. Blank lines and lines beginning with ';' are ignored.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fontgen FONT.txt OUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::array<std::array<unsigned, 8>, 256> glyphs{};
  std::array<bool, 256> seen{};
  std::string line;
  int lineNumber = 0;
  int code = -1;
  int row = 8;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (row == 8) {
      if (line.empty() || line[0] == ';') continue;
      if (line.rfind("0x", 0) != 0) {
        std::cerr << argv[1] << ":" << lineNumber << ": expected a code such as 0x41\n";
        return 1;
      }
      code = std::stoi(line.substr(2, 2), nullptr, 16);
      if (code < 0 || code > 255 || seen[code]) {
        std::cerr << argv[1] << ":" << lineNumber << ": code out of range or repeated\n";
        return 1;
      }
      seen[code] = true;
      row = 0;
      continue;
    }
    if (line.size() != 8 || line.find_first_not_of("#.") != std::string::npos) {
      std::cerr << argv[1] << ":" << lineNumber << ": a glyph row is 8 of '#' and '.'\n";
      return 1;
    }
    unsigned bits = 0;
    for (char c : line) bits = (bits << 1) | (c == '#' ? 1u : 0u);
    glyphs[code][row++] = bits;
  }
  if (row != 8) {
    std::cerr << argv[1] << ": the last glyph is cut short\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from the font's text art; do not edit.\n"
      << "#include \"pc/font.h\"\n\nnamespace tale::pc {\n\n"
      << "const std::array<Glyph, 256> font8x8 = {{\n";
  for (const auto& glyph : glyphs) {
    out << "    {{";
    for (int r = 0; r < 8; ++r) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", glyph[r]);
      out << buf << (r < 7 ? ", " : "");
    }
    out << "}},\n";
  }
  out << "}};\n\n}  // namespace tale::pc\n";
  return out ? 0 : 1;
}
