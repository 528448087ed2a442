// `tale preview` of one picture in a window on a test's own X server, for the test and the
// benchmark that save the picture and watch the window draw it again. The picture is one fill
// of the whole picture area, in a colour that each save chooses.
#pragma once

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "support/window_process.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace tale::testing {

// The composite monitor's colours of the fills that the preview's saves choose between.
inline constexpr std::array<int, 3> compositeSky = {17, 153, 222};    // colour 3
inline constexpr std::array<int, 3> compositePink = {255, 130, 234};  // colour 12

class PicturePreview {
 public:
  // Dots of a fill's colour that show the picture drawn in it: most of the picture area, in
  // the window as it opens on a 1024 x 768 screen.
  static constexpr int shownDots = 20000;

  // Writes the picture into `folder` filled in colour 3, and starts `tale` previewing it in a
  // window of `server`; its output goes to `folder`/preview.log.
  PicturePreview(const std::filesystem::path& tale, const std::filesystem::path& folder,
                 const XServer& server)
      : picture_(writePicture(folder / "FILL.txt", 3)),
        client_(server.display()),
        process_(tale, {"preview", picture_.string(), "--frontend", "window"}, server.display(),
                 folder / "preview.log") {}

  XClient& client() { return client_; }
  // The preview's window, once open() has found it.
  std::optional<Window> window() const { return window_; }

  // Answers the monitor question (composite) once it is drawn, and waits for the picture;
  // false when it never shows.
  bool open() {
    if (!client_.ok()) return false;
    auto shows = [](const ScreenShot& shot) { return dotsNear(shot, compositeSky) > shownDots; };
    window_ = pressWhenDrawn(client_, process_, "tale", "n", shows);
    return window_.has_value();
  }

  // Saves the picture filled in `colour`, in place as an editor that writes its file does.
  void save(int colour) const { writePicture(picture_, colour); }

  // Whether the window shows the fill in `colour` within `limit`.
  bool waitForColour(std::array<int, 3> colour, std::chrono::milliseconds limit) {
    auto shows = [&](const ScreenShot& shot) { return dotsNear(shot, colour) > shownDots; };
    return client_.waitFor(shows, limit, window_).has_value();
  }

  std::optional<int> end() { return process_.end(); }
  // What the preview said on standard output and standard error.
  std::string log() const { return process_.log(); }

 private:
  static std::filesystem::path writePicture(const std::filesystem::path& file, int colour) {
    std::ofstream(file, std::ios::trunc) << "fill " << colour << " 80,60\nend\n";
    return file;
  }

  std::filesystem::path picture_;
  XClient client_;
  WindowProcess process_;
  std::optional<Window> window_;
};

}  // namespace tale::testing
