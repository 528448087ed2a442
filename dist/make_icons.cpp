// Draws tale's icon at build time: the picture dist/icon.txt, assembled, as the PCjr shows it,
// its square frame cut out and averaged down to each icon size. The PCjr's colours are the
// icon's, so what the picture's colours would be on other displays is no warning here.
// Usage: tale_make_icons ICON.txt OUTPUT_DIR SIZE...; writes OUTPUT_DIR/SIZExSIZE/apps/tale.png.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "story/file_io.h"
#include "story/picture_render.h"
#include "tools/diagnostic.h"
#include "tools/picture_text.h"

namespace {

using tale::screen::Image;

// The icon's frame in the picture: 60 by 100 pixels from the top left corner, 480 by 480
// image pixels at scale 2 with the 4:3 aspect.
constexpr int frameSide = 480;
constexpr int renderScale = 2;

// Each output pixel is the mean of the source area it covers, fractions of pixels included,
// so that no size is sharper or blurrier than its share of the picture.
Image averageDown(const Image& source, int side, int size) {
  Image out{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 3)};
  const double step = static_cast<double>(side) / size;
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      double sum[3] = {0, 0, 0};
      const double y0 = oy * step;
      const double x0 = ox * step;
      for (int sy = static_cast<int>(y0); sy < std::min(side, static_cast<int>(y0 + step) + 1);
           ++sy) {
        const double wy = std::min<double>(sy + 1, y0 + step) - std::max<double>(sy, y0);
        if (wy <= 0) continue;
        for (int sx = static_cast<int>(x0); sx < std::min(side, static_cast<int>(x0 + step) + 1);
             ++sx) {
          const double wx = std::min<double>(sx + 1, x0 + step) - std::max<double>(sx, x0);
          if (wx <= 0) continue;
          const uint8_t* p = source.pixel(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * wx * wy;
        }
      }
      uint8_t* q = out.rgb.data() + 3 * (static_cast<size_t>(oy) * size + ox);
      for (int c = 0; c < 3; ++c) {
        q[c] = static_cast<uint8_t>(std::clamp(sum[c] / (step * step) + 0.5, 0.0, 255.0));
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: tale_make_icons ICON.txt OUTPUT_DIR SIZE...\n";
    return 2;
  }
  // A picture's text is far shorter than this.
  const auto file = tale::story::readFileHead(argv[1], size_t{1} << 20);
  if (!file) {
    std::cerr << "tale_make_icons: '" << argv[1] << "': " << file.error().message << "\n";
    return 1;
  }
  tale::tools::AssembledPicture picture =
      tale::tools::assemblePicture(tale::story::asText(file->bytes));
  if (!picture.ok()) {
    for (tale::tools::Diagnostic& d : picture.diagnostics) {
      d.file = argv[1];
      if (d.severity == tale::tools::Severity::error)
        std::cerr << tale::tools::formatDiagnostic(d) << "\n";
    }
    return 1;
  }
  tale::story::PictureRenderSettings settings;
  settings.display = tale::display::DisplayKind::pcjr;
  settings.screen.scale = renderScale;
  const Image screen =
      tale::story::renderPicture(tale::story::loadPictureBuffer(picture.bytes), settings);
  if (screen.width < frameSide || screen.height < frameSide) {
    std::cerr << "tale_make_icons: the screen image is too small for the icon's frame\n";
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[2]) / name / "apps";
    std::filesystem::create_directories(folder);
    const auto written =
        tale::story::writePngFile(folder / "tale.png", averageDown(screen, frameSide, size), "");
    if (!written) {
      std::cerr << "tale_make_icons: " << written.error().message << "\n";
      return 1;
    }
  }
  return 0;
}
