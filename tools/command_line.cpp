#include "tools/command_line.h"

#include <algorithm>
#include <cctype>

#include "base/exit_status.h"
#include "base/split.h"
#include "tools/manual_text.h"

namespace tale::tools {

int badUsage(std::ostream& err, const Usage& usage, const std::string& message) {
  err << usage.command << ": " << message << " (try '" << usage.help << "')\n";
  return exit_status::refused;
}

void printManual(std::ostream& out, std::string_view manual) {
  out << fitManual(std::string(manual) + "\n" + exit_status::manualSection());
}

std::string parseErrorWords(const CLI::ParseError& error) {
  std::string message = error.what();
  std::replace(message.begin(), message.end(), '\n', ' ');
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // CLI11 says "The following arguments were not expected: c b", of the arguments that it
    // is given last first.
    const std::string given = message.substr(message.find(": ") + 2);
    std::vector<std::string_view> words = splitAt(given, " ");
    std::reverse(words.begin(), words.end());
    std::string extras;
    for (std::string_view word : words) extras += (extras.empty() ? "" : " ") + std::string(word);
    return (words.size() == 1 ? "unexpected argument: " : "unexpected arguments: ") + extras;
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // CLI11 says "--scale: 1 required N missing".
    return message.substr(0, message.find(':')) + ": needs a value";
  }
  size_t start = message.rfind("--", 0) == 0 ? message.find(": ") : std::string::npos;
  start = start == std::string::npos ? 0 : start + 2;
  if (start < message.size()) {
    message[start] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[start])));
  }
  return message;
}

std::optional<int> parseArguments(CLI::App& cli, const std::vector<std::string>& args,
                                  const Usage& usage, std::string_view manual, std::ostream& out,
                                  std::ostream& err) {
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    printManual(out, manual);
    return exit_status::done;
  } catch (const CLI::ParseError& e) {
    return badUsage(err, usage, parseErrorWords(e));
  }
  return std::nullopt;
}

int unreadableInputStatus(const std::filesystem::path& input, InputKind kind) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(input, ec);
  if (status.type() == fs::file_type::not_found) return exit_status::refused;
  // What could not even be looked at (no permission on the way) is there but unreadable.
  if (status.type() == fs::file_type::none) return exit_status::failed;
  const bool ofTheKind =
      kind == InputKind::folder ? fs::is_directory(status) : fs::is_regular_file(status);
  return ofTheKind ? exit_status::failed : exit_status::refused;
}

std::optional<std::string> outputKindRefusal(const std::filesystem::path& output, InputKind kind) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(output, ec);
  if (!fs::exists(status)) return std::nullopt;
  const bool folder = fs::is_directory(status);
  if (kind == InputKind::folder && !folder) {
    return "-o: '" + output.string() + "' is a file, not a folder";
  }
  if (kind == InputKind::file && folder) return "-o: '" + output.string() + "' is a folder";
  return std::nullopt;
}

}  // namespace tale::tools
