// `tale new DIR`: a small story in its source form, each file commented so that it teaches the
// format, which builds and reads at once.
#include <CLI/CLI.hpp>

#include <array>
#include <system_error>

#include "base/exit_status.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/folder_output.h"

namespace tale::tools {

namespace {

// Written in the layout that fitManual reads: section titles at the left margin and prose set in
// by exactly four. Keep single blanks inside the prose, since a run of two would make a line count
// as laid out in columns and take it out of its paragraph.
constexpr const char* manual =
    "NAME\n"
    "    tale new - start a story\n"
    "\n"
    "SYNOPSIS\n"
    "    tale new DIR\n"
    "\n"
    "DESCRIPTION\n"
    "    Makes the folder DIR with a small story in its source form: credits.txt, story.txt,\n"
    "    banner.txt and two pictures, HILL.txt and TREE.txt, each with notes that explain its\n"
    "    format. Build it with `tale build DIR -o FOLDER`, read it with `tale FOLDER`, and\n"
    "    change it to make it yours. DIR must be a new or an empty folder: one that holds\n"
    "    files already is refused, and so is a file.\n";

// The three lines that are not notes must stay in the order title, author, third line. The longest
// of them, the title, has 16 characters and so keeps within the 20 that the notes allow.
constexpr const char* credits =
    "# credits.txt: the title screen's three lines, one a line: the title, the author (shown\n"
    "# under \"By\") and a third line. 20 characters fit a line. Lines that begin with '#',\n"
    "# like these, are notes for you: the build leaves them out.\n"
    "A Tree on a Hill\n"
    "Your Name\n"
    "A first story\n";

// A literal without \n at its end runs on into the next one, so each page is a single line of the
// file; a \n added for tidiness would become a line end in the story. The marker names must match
// the HILL.txt and TREE.txt that runNewCommand writes.
constexpr const char* story =
    "# story.txt: the story, as ordinary text, a paragraph a line. The reader breaks the lines\n"
    "# to fit its 40 columns and waits for a key when the seven rows below the picture are\n"
    "# full, or when a sentence ends on the last two of them. Every line end here is one there.\n"
    "#\n"
    "# ]NAME[ starts a new page with the picture that NAME.txt of this folder draws. Letters\n"
    "# of the PC's code page 437 may be used (é, ü, ñ, £, ½, ...). Write \\\\ for a backslash,\n"
    "# \\xHH for a byte by its hexadecimal number, and a backslash at the very end of a line\n"
    "# to leave out that line end. The story holds at most 8,192 bytes.\n"
    "]HILL[Once upon a time a small green hill lay under a wide sky. Every morning the sun "
    "came up behind it and said good morning, and every evening it went down and said good "
    "night.\n"
    "]TREE[One spring a seed fell on the hill, and a tree began to grow there. It grew and "
    "grew, until the birds could sit in its branches and sing.\n"
    "]HILL[And from that day on, the hill was never lonely again.\n";

// Shared by the three pictures and put after their end command, so each line here has to begin
// with ';' to be a note and not a command.
constexpr const char* pictureNotes =
    "; Pictures are written one command a line; ';' starts a note. The picture is 160 by\n"
    "; 136 dots: x 0 to 159 from the left, y 0 to 135 from the top. The commands are\n"
    ";   polyline X,Y X,Y ...    lines from each point to the next\n"
    ";   rects X,Y W,H ...       rectangle outlines: corner X,Y, width W, height H\n"
    ";   ellipses X,Y RX,RY ...  ellipse outlines: centre X,Y, radii RX and RY\n"
    ";   fill COLOUR X,Y ...     flood fills in COLOUR (0 to 14) from each seed X,Y; on the\n"
    ";                           composite monitor 0 is yellow, 2 olive, 3 sky blue, 4 dark\n"
    ";                           green, 10 green (the other displays show their own)\n"
    ";   end                     the end of the picture\n"
    "; `tale pic --help` tells them all, `tale pic render` draws a picture as an image.\n";

// The outlines come before the fills, which need them as borders. The sun spans x 114 to 142,
// clear of the left half, and the hill's line runs from x 0 to 159, so that neither the green nor
// the sky can leak past it at the sides.
constexpr const char* banner =
    "; banner.txt: the title screen's picture, drawn behind the credits, so the left half\n"
    "; stays plain for the title and the author.\n"
    ";\n"
    "; the sun in the top right corner\n"
    "ellipses 128,28 14,14\n"
    "; a hill along the bottom, from the left edge to the right one\n"
    "polyline 0,112 60,100 110,96 159,104\n"
    "fill 0 128,28           ; the sun in yellow, from a seed inside its outline\n"
    "fill 10 80,124          ; the hill in green\n"
    "end\n";

// The sky's seed 120,20 lies outside the sun (x 28 to 52, y 18 to 42) and above the hill's line,
// which is at about y 74 there.
constexpr const char* hill =
    "; HILL.txt: the picture of the marker ]HILL[ in story.txt.\n"
    ";\n"
    "ellipses 40,30 12,12               ; the sun\n"
    "polyline 0,100 50,70 100,66 159,90  ; the hill\n"
    "fill 0 40,30                        ; the sun in yellow\n"
    "fill 3 120,20                       ; the sky around it\n"
    "fill 10 80,120                      ; the hill\n"
    "end\n";

// The trunk reaches from y 40, inside the crown, down to y 68, where it meets the hill's line. Its
// seed 80,60 must lie below the crown's lower edge at y 48 and above that line, or the olive would
// fill another area.
constexpr const char* tree =
    "; TREE.txt: the picture of the marker ]TREE[ in story.txt.\n"
    ";\n"
    "polyline 0,100 50,70 100,66 159,90  ; the hill, as in HILL.txt\n"
    "rects 76,40 8,28                    ; the trunk\n"
    "ellipses 80,30 26,18                ; the crown\n"
    "fill 2 80,60                        ; the trunk in olive\n"
    "fill 4 80,30                        ; the crown in dark green\n"
    "fill 3 20,20                        ; the sky\n"
    "fill 10 40,120                      ; the hill\n"
    "end\n";

}  // namespace

// Makes all five files in memory first and hands them to writeFolder in one call. A folder that
// may not be used gives refused before anything is written; an error while writing gives failed.
int runNewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App cli("tale new", "tale new");
  std::string folder;
  cli.add_option("DIR", folder, "the folder to make")->required();
  const Usage usage{"tale new", "tale new --help"};
  if (auto done = parseArguments(cli, args, usage, manual, out, err)) return *done;
  std::error_code ec;
  // The test for existence has to come first: is_empty gives false for a path that is not there,
  // so alone it would refuse every new folder. With ec nothing throws, and a path that cannot be
  // examined counts as absent and is left to writeFolder.
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_empty(folder, ec)) {
    err << "tale new: '" << folder << "' "
        << (std::filesystem::is_directory(folder, ec) ? "holds files already" : "is a file")
        << ": give a new folder\n";
    return exit_status::refused;
  }
  auto file = [](const char* name, std::string text) {
    return story::FileBytes{name, std::vector<uint8_t>(text.begin(), text.end())};
  };
  // The lone ';' sets the notes apart from the end command above them with an empty note line.
  const std::string notes = std::string(";\n") + pictureNotes;
  const std::array files = {
      file("credits.txt", credits),       file("story.txt", story),
      file("banner.txt", banner + notes), file("HILL.txt", hill + notes),
      file("TREE.txt", tree + notes),
  };
  if (Result<void> written = writeFolder(folder, files); !written) {
    err << "tale new: " << written.error().message << "\n";
    return exit_status::failed;
  }
  out << "Made the story '" << folder << "'. Build it with 'tale build " << folder
      << " -o FOLDER' and read it with 'tale FOLDER'.\n";
  return exit_status::done;
}

}  // namespace tale::tools
