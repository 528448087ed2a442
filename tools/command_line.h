// How every authors' subcommand reads its command line: its manual on --help, and a bad
// command line as one line that says how to get help, with the status of a refusal.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tale::tools {

struct Usage {
  std::string command;  // as the messages name it: "tale check"
  std::string help;     // where its manual is: "tale check --help"
};

// One line on `err`; the exit status of a refusal.
int badUsage(std::ostream& err, const Usage& usage, const std::string& message);

// A command's manual as --help prints it: its own sections, then the EXIT STATUS that every
// command shares.
void printManual(std::ostream& out, std::string_view manual);

// What a parse refused, in tale's words: in lower case after the option's name, words that
// were not expected in the order they were given.
std::string parseErrorWords(const CLI::ParseError& error);

// Parses `args` with `cli`. The exit status when the command is complete already (done after
// printing the manual for --help, refused after a bad command line), or none when it goes on.
std::optional<int> parseArguments(CLI::App& cli, const std::vector<std::string>& args,
                                  const Usage& usage, std::string_view manual, std::ostream& out,
                                  std::ostream& err);

// What a command reads from a path named on its command line.
enum class InputKind { file, folder };

// The status for an input that could not be read: a refusal when nothing is there or it is not
// of the kind read (a folder for a file, a file for a folder, a device), a failure when it is
// and reading it failed.
int unreadableInputStatus(const std::filesystem::path& input, InputKind kind);

// The one line that refuses an output path of the wrong kind: a folder where a file is written,
// a file where a folder is; none when it is of the kind or not there yet.
std::optional<std::string> outputKindRefusal(const std::filesystem::path& output, InputKind kind);

}  // namespace tale::tools
