// `tale pic`: pictures to their text form and back.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>

#include "base/exit_status.h"
#include "display/display_profile.h"
#include "story/file_io.h"
#include "story/picture_items.h"
#include "tools/authoring_faults.h"
#include "tools/command_line.h"
#include "tools/commands.h"
#include "tools/diagnostic.h"
#include "tools/pic_render_command.h"
#include "tools/picture_text.h"

namespace tale::tools {

namespace {

// One line for a missing or unknown verb, where the whole manual would bury the message.
constexpr const char* usage =
    "usage: tale pic disasm FILE.PIC [-o FILE.txt] | tale pic asm FILE.txt -o FILE.PIC | "
    "tale pic render FILE.PIC -o FILE.png";

// The manual after the synopsis of render's display.
constexpr const char* manualAfterDisplay =
    " [--frame]\n"
    "                    [--clip 136|200] [--steps DIR] [--scale N] [--aspect on|off]\n"
    "\n"
    "DESCRIPTION\n"
    "    disasm writes the picture as text, one command a line, to FILE.txt or to standard\n"
    "    output. It reads the bytes exactly as the reader does, so that asm gives back the very\n"
    "    same file, however odd its bytes. Like the reader it reads the first 1,024 bytes of\n"
    "    a longer file; a warning says how long the file is.\n"
    "\n"
    "    asm turns the text into picture bytes in FILE.PIC. A line it cannot read is reported as\n"
    "    FILE.txt:LINE:COL: error: ..., and then no output file is written. Warnings in the same\n"
    "    form say where the reader would take the bytes differently from what the text says: a\n"
    "    coordinate of 240 or more where a new group begins, a fill colour above 15 or one\n"
    "    that fills nothing on some display, bytes that continue the command above them,\n"
    "    lines behind the end byte, a picture that is empty, beyond 1,024 bytes or without\n"
    "    an end byte in them, a point, rectangle, ellipse or seed beyond the picture area\n"
    "    (x 0 to 159, y 0 to 135), which the reader clips or wraps; tale check gives each\n"
    "    the same words. An unknown command names the nearest one. Every message goes to\n"
    "    standard error.\n"
    "\n"
    "    render draws the picture as the reader draws it, on a freshly set-up display\n"
    "    (composite unless --display says otherwise), and writes the whole screen, 640 x 480\n"
    "    at scale 1 with the 4:3 aspect, 640 x 200 without, to FILE.png. The reader uses at\n"
    "    most the first 1,024 bytes of a picture file, and so does render.\n"
    "        --display KIND (or --machine and --monitor, as the reader takes them)\n"
    "                       the display, composite unless it is given\n"
    "        --frame        draw the picture area's outline first, as every story page does\n"
    "        --clip 200     let the picture use the whole screen instead of the 136 rows of\n"
    "                       the picture area\n"
    "        --steps DIR    also write 001.png, 002.png, ... into DIR, one after each drawing\n"
    "                       command, to watch the picture build up; the last is FILE.png\n"
    "        --scale N      whole-number scale, 1 to 8 (default 1)\n"
    "        --aspect off   one image row a screen row, without the monitor's 4:3\n"
    "\n"
    "TEXT FORM\n"
    "    Numbers are decimal, 0 to 255; bytes are two hexadecimal digits. ';' or '#' starts a\n"
    "    comment that runs to the end of the line. Pictures are 160 by 136 pixels: x 0 to 159,\n"
    "    y 0 to 135.\n"
    "\n"
    "    polyline X,Y X,Y [X,Y ...]     lines from each point to the next\n"
    "    rects X,Y W,H [X,Y W,H ...]    outlines from corner X,Y to corner X+W,Y+H\n"
    "    ellipses X,Y RX,RY [...]       outlines around centre X,Y with radii RX and RY\n"
    "    fill COLOUR [X,Y ...]          flood fills in COLOUR (0 to 15) from each seed\n"
    "    end                            the end of the picture\n"
    "    skip HH ...                    bytes that the reader passes over\n"
    "    tail HH ...                    bytes behind the end byte, never read\n"
    "    partial HH ...                 the last bytes of a picture cut off inside a command\n"
    "\n"
    "    Example:\n"
    "        rects 16,32 8,6\n"
    "        ellipses 80,64 20,10\n"
    "        fill 3 81,64\n"
    "        end\n"
    "\n"
    "FILES\n"
    "    FILE is read only when it is an ordinary file (not a folder, a device or a FIFO),\n"
    "    the text for asm at most 1 MiB of text. No output file is left behind when the\n"
    "    status is not 0.\n";

// Put together at run time, because the synopsis lists the display words from the display code,
// joined by '|'. The text after them begins in the middle of that synopsis line, so the closing
// bracket and its leading blank belong together.
std::string manual() {
  return std::string(
             "NAME\n"
             "    tale pic - pictures as text, text as pictures, and pictures as images\n"
             "\n"
             "SYNOPSIS\n"
             "    tale pic disasm FILE.PIC [-o FILE.txt]\n"
             "    tale pic asm FILE.txt -o FILE.PIC\n"
             "    tale pic render FILE.PIC -o FILE.png [--display ") +
         display::wordList(display::displayWords(), "|") + "]" + manualAfterDisplay;
}

const Usage picUsage{"tale pic", "tale pic --help"};

// Gives back the exit status, so that a caller can report and return in one statement.
int badUsage(std::ostream& err, const std::string& message) {
  return tools::badUsage(err, picUsage, message);
}

// Parses `tale pic VERB ...` into the input and output paths; a status when it is done.
std::optional<int> parseVerb(const std::string& verb, const std::vector<std::string>& args,
                             bool outputRequired, std::string& input, std::string& output,
                             std::ostream& out, std::ostream& err) {
  CLI::App cli("tale pic " + verb, "tale pic " + verb);
  cli.add_option("FILE", input, "the file to read")->required();
  auto* o = cli.add_option("-o,--output", output, "the file to write");
  // asm must be told where its bytes go; disasm may leave the path empty, which sends the text to
  // standard output.
  if (outputRequired) o->required();
  if (auto done = parseArguments(cli, args, picUsage, manual(), out, err)) return done;
  // Checked before the input is opened, so an output path of the wrong kind is refused before any
  // work is done.
  if (auto refusal = outputKindRefusal(output, InputKind::file)) return badUsage(err, *refusal);
  // No status means go on: only then may the caller rely on both paths.
  return std::nullopt;
}

// The text of a picture is a few lines a command; more than this is not a picture's text.
constexpr size_t pictureTextLimit = size_t{1} << 20;

// Reads no more than the reader's picture buffer holds, turns those bytes into text and writes it
// to the file or to standard output.
int disasm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string input, output;
  if (auto done = parseVerb("disasm", args, false, input, output, out, err)) return *done;
  Result<story::FileHead> picture = story::readFileHead(input, story::pictureBufferSize);
  if (!picture) {
    err << "tale pic: cannot read '" << input << "': " << picture.error().message << "\n";
    return unreadableInputStatus(input, InputKind::file);
  }
  // A file longer than the buffer is no failure: the warning is given and the first part is still
  // written as text. It goes to err because out may be carrying that text, perhaps into a pipe.
  if (!picture->complete()) {
    err << formatDiagnostic(
               faultAt(Fault::pictureTooLong, input, 0, 0, {std::to_string(picture->size)}))
        << "\n";
  }
  std::string text = disassemblePicture(picture->bytes);
  if (output.empty()) {
    out << text;
    return exit_status::done;
  }
  if (Result<void> written = story::writeFile(output, text); !written) {
    err << "tale pic: " << written.error().message << "\n";
    return exit_status::failed;
  }
  return exit_status::done;
}

// Reads the whole text, refuses what cannot be picture text, assembles it and writes the bytes
// only when that succeeded. Refusals of the input as a whole give refused; faults in its lines and
// write errors give failed.
int assemble(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string input, output;
  if (auto done = parseVerb("asm", args, true, input, output, out, err)) return *done;
  Result<story::FileHead> text = story::readFileHead(input, pictureTextLimit);
  if (!text) {
    err << "tale pic: cannot read '" << input << "': " << text.error().message << "\n";
    return unreadableInputStatus(input, InputKind::file);
  }
  // Unlike disasm, this does not go on with the first part: commands behind the limit would be
  // lost without a word. The shift turns the limit back into the 1 of '1 MiB'.
  if (!text->complete()) {
    err << "tale pic: cannot read '" << input << "': it is over " << (pictureTextLimit >> 20)
        << " MiB, more than the text of any picture\n";
    return exit_status::refused;
  }
  // A picture file or any other binary given by mistake would be an error on every line.
  if (std::any_of(text->bytes.begin(), text->bytes.end(),
                  [](uint8_t b) { return b < 0x20 && b != '\t' && b != '\r' && b != '\n'; })) {
    // Tabs and both line end characters are let through, and so are bytes of 0x80 and above, so
    // accented letters in a comment do not make a file binary. A single zero byte does.
    err << "tale pic: cannot read '" << shownText(input)
        << "': it is not picture text (it holds control bytes); 'tale pic disasm' reads a "
           "picture file\n";
    return exit_status::refused;
  }
  // Only the last part of the path is passed on, so the folder that holds the file has no say in
  // how the picture is taken to be used.
  AssembledPicture picture = assemblePicture(
      story::asText(text->bytes), pictureUseOfFile(std::filesystem::path(input).filename().string(),
                                                   runtime::defaultReserveSize));
  // The assembler is given the text without its path, so the path is filled in here, on a copy of
  // each diagnostic.
  for (Diagnostic d : picture.diagnostics) {
    d.file = input;
    err << formatDiagnostic(d) << "\n";
  }
  // Comes after the loop, so that all the messages are shown before giving up, and before the
  // write, so that a failed run leaves a file already at the output path as it was.
  if (!picture.ok()) return exit_status::failed;
  if (Result<void> written = story::writeFile(output, picture.bytes); !written) {
    err << "tale pic: " << written.error().message << "\n";
    return exit_status::failed;
  }
  return exit_status::done;
}

}  // namespace

// Picks the verb from the first argument and passes the others on; each verb then parses its own
// options and answers its own --help.
int runPicCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Must come before args[0] is read. The std::string is needed because two plain literals'
  // pointers cannot be added.
  if (args.empty()) return badUsage(err, std::string("no verb; ") + usage);
  const std::string& verb = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  // Help is matched only in the verb's place, where no option parser has run yet.
  if (verb == "--help" || verb == "-h" || verb == "help") {
    printManual(out, manual());
    return exit_status::done;
  }
  if (verb == "disasm") return disasm(rest, out, err);
  if (verb == "asm") return assemble(rest, out, err);
  // render takes the manual as a view; the temporary string behind it lives until the call
  // returns, so the view must not be kept any longer.
  if (verb == "render") return runPicRender(rest, manual(), out, err);
  return badUsage(err, "unknown verb '" + verb + "'; " + usage);
}

}  // namespace tale::tools
