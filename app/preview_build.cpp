#include "app/preview_build.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "story/file_io.h"
#include "tools/diagnostic.h"
#include "tools/picture_text.h"
#include "tools/story_build.h"

namespace tale::app {

namespace {

namespace fs = std::filesystem;

// The longest picture text read; far more than a picture of the reader's 1,024 bytes needs.
constexpr size_t largestPictureText = size_t{1} << 20;

// The first error, its file named without its folder (the author knows which folder is
// previewed), and how many more there are.
std::string noteOf(const std::vector<tools::Diagnostic>& diagnostics) {
  auto isError = [](const tools::Diagnostic& d) { return d.severity == tools::Severity::error; };
  auto first = std::ranges::find_if(diagnostics, isError);
  if (first == diagnostics.end()) return {};
  tools::Diagnostic shown = *first;
  shown.file = fs::path(shown.file).filename().string();
  std::string note = tools::formatDiagnostic(shown);
  const auto more = std::ranges::count_if(diagnostics, isError) - 1;
  if (more > 0) note += " (and " + std::to_string(more) + " more)";
  return note;
}

PreviewBuild failed(std::ostream& err, const std::string& message) {
  err << "tale preview: " << message << "\n";
  return {std::nullopt, message};
}

// The story of one picture: the picture as its only page, and as the banner too.
PreviewBuild buildPicture(const fs::path& file, std::ostream& err) {
  Result<story::FileHead> text = story::readFileHead(file, largestPictureText);
  if (!text) {
    return failed(err, "cannot read '" + shownText(file.string()) + "': " + text.error().message);
  }
  tools::AssembledPicture picture = tools::assemblePicture(story::asText(text->bytes));
  for (tools::Diagnostic& d : picture.diagnostics) {
    d.file = file.string();
    err << tools::formatDiagnostic(d) << "\n";
  }
  if (!picture.ok()) return {std::nullopt, noteOf(picture.diagnostics)};
  auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {std::vector<story::FileBytes>{{"P.PIC", picture.bytes},
                                        {"banner", picture.bytes},
                                        {"credits", bytes(std::string_view("\0\0\0", 3))},
                                        {"story", bytes("]P[")}},
          {}};
}

}  // namespace

PreviewBuild buildPreview(const fs::path& source, std::ostream& err) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return buildPicture(source, err);
  Result<tools::SourceFolder> folder = tools::readSourceFolder(source);
  if (!folder) return failed(err, folder.error().message);
  std::vector<tools::Diagnostic> diagnostics = std::move(folder->diagnostics);
  tools::BuiltStory story = tools::buildStory(folder->sources, source);
  diagnostics.insert(diagnostics.end(), story.diagnostics.begin(), story.diagnostics.end());
  for (const tools::Diagnostic& d : diagnostics) err << tools::formatDiagnostic(d) << "\n";
  if (tools::hasErrors(diagnostics)) return {std::nullopt, noteOf(diagnostics)};
  return {std::move(story.files), {}};
}

}  // namespace tale::app
