/*
 * Draws a picture file into a PNG image and, with --steps, into one more image after each drawing
 * command. The options become one set of render settings, which is used with the loaded picture
 * for either way of drawing. Step images are written to a staged folder that is committed last,
 * after the output file; when the commit fails, the output file is removed again, so that a failed
 * run does not leave it behind.
 */
#include "tools/pic_render_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "base/exit_status.h"
#include "screen/numbered_name.h"
#include "story/file_io.h"
#include "story/picture_render.h"
#include "tools/command_line.h"
#include "tools/display_options.h"
#include "tools/option_checks.h"
#include "tools/staged_folder.h"
#include "tools/story_faults.h"

namespace tale::tools {

namespace {

const Usage usage{"tale pic render", "tale pic --help"};

int badUsage(std::ostream& err, const std::string& message) {
  return tools::badUsage(err, usage, message);
}

std::string stepName(size_t number) {
  return screen::numberedStem(number) + ".png";
}

}  // namespace

int runPicRender(const std::vector<std::string>& args, std::string_view manual, std::ostream& out,
                 std::ostream& err) {
  CLI::App cli("tale pic render", "tale pic render");
  std::string input, output, aspect = "on", stepsFolder;
  display::DisplayChoice chosen;
  // Set before parsing, so that there is a display to draw on when no display option is given.
  chosen.choose(display::displayProfiles.front());
  int clip = 136, scale = 1;
  bool frame = false;
  cli.add_option("FILE", input, "the picture file")->required();
  cli.add_option("-o,--output", output, "the PNG file to write")->required();
  addDisplayOptions(cli, chosen, MonitorQuestion::answered);
  cli.add_flag("--frame", frame, "draw the picture area's outline first");
  // The check sees the text as typed, before it becomes a number, so '0136' is refused. Only 136
  // or 200 can follow, which makes the narrowing to 16 bits below lossless.
  cli.add_option("--clip", clip, "the picture's lower limit: 136 or 200")
      ->check(oneOf({"136", "200"}));
  cli.add_option("--steps", stepsFolder, "write NNN.png after each command into DIR");
  cli.add_option("--scale", scale, "whole-number scale, 1 to 8")->check(wholeNumber(1, 8));
  cli.add_option("--aspect", aspect, "correct to the monitor's 4:3: on or off")
      ->check(oneOf({"on", "off"}));
  if (auto done = parseArguments(cli, args, usage, manual, out, err)) return *done;

  story::PictureRenderSettings settings;
  settings.display = chosen.profile().kind;
  settings.frame = frame;
  settings.limitY = static_cast<uint16_t>(clip);
  settings.context =
      pictureUseOfFile(std::filesystem::path(input).filename().string(), settings.reserveSize)
          .context;
  settings.screen.scale = scale;
  settings.screen.aspect = aspect == "on";

  if (auto refusal = outputKindRefusal(output, InputKind::file)) return badUsage(err, *refusal);
  // A longer file is cut to the buffer's size without a warning, since the rest is never drawn.
  Result<story::FileHead> file = story::readFileHead(input, story::pictureBufferSize);
  if (!file) {
    err << "tale pic render: cannot read '" << input << "': " << file.error().message << "\n";
    return unreadableInputStatus(input, InputKind::file);
  }
  const story::PictureBuffer picture = story::loadPictureBuffer(file->bytes);

  std::unique_ptr<StagedFolder> steps;
  std::optional<screen::Image> finalImage;
  if (!stepsFolder.empty()) {
    auto staged = StagedFolder::open(stepsFolder);
    if (!staged) {
      // A file where the folder should be is a mistake in the arguments, so it is reported as bad
      // usage; other errors are failures of the run.
      if (staged.error().targetIsAFile) return badUsage(err, "--steps: " + staged.error().message);
      err << "tale pic render: " << staged.error().message << "\n";
      return exit_status::failed;
    }
    steps = std::move(*staged);
    std::vector<screen::Image> images = story::renderPictureSteps(picture, settings);
    for (size_t i = 0; i < images.size(); ++i) {
      // Names count from 1: images[0] is the picture after the first step.
      if (auto written = story::writePngFile(steps->path() / stepName(i + 1), images[i], "");
          !written) {
        err << "tale pic render: " << written.error().message << "\n";
        return exit_status::failed;
      }
    }
    // The last step is the finished picture, so it is not drawn a second time. It is moved only
    // after the loop has written it, and the list must not be empty.
    finalImage = std::move(images.back());
  }
  if (!finalImage) finalImage = story::renderPicture(picture, settings);

  if (auto written = story::writePngFile(output, *finalImage, ""); !written) {
    err << "tale pic render: " << written.error().message << "\n";
    return exit_status::failed;
  }
  if (steps) {
    if (auto committed = steps->commit(); !committed) {
      // The removal's own error is ignored, so that the message is about the commit that failed.
      std::error_code ec;
      std::filesystem::remove(output, ec);
      err << "tale pic render: " << committed.error().message << "\n";
      return exit_status::failed;
    }
  }
  return exit_status::done;
}

}  // namespace tale::tools
