// The exit statuses of every tale command, by name: each status says one thing, whichever
// command gives it, and the manual's EXIT STATUS section is made from this table. The only
// place these numbers are written down.
#pragma once

#include <string>
#include <string_view>

namespace tale::exit_status {

// Did what was asked: read the story, built, checked or wrote it; warnings allowed.
inline constexpr int done = 0;
// Tried and could not: a file or folder that is there could not be read or written (no
// permission, a damaged archive, a full disk), or the story or picture has errors.
inline constexpr int failed = 1;
// Refused before trying: a bad command line, a path that names no story or picture (nothing
// there, a file for a folder, a folder with none of a story's files), or nowhere to show it.
inline constexpr int refused = 2;
// Ended by signal N (Ctrl+C, a closed terminal, a reader of the output that went away): as
// the shell reports a process killed by it.
inline constexpr int signalBase = 128;

constexpr int bySignal(int signal) {
  return signalBase + signal;
}

struct StatusRow {
  std::string_view status;  // as the manual shows it: "0", "128+N"
  std::string_view meaning;
};

// The statuses as the manual lists them, one row each of the constants above.
inline constexpr StatusRow statusTable[] = {
    {"0", "done (warnings allowed)"},
    {"1",
     "a file or folder that is there could not be read or written, or the story or "
     "picture has errors"},
    {"2",
     "a bad command line, a path that names no story or picture (nothing there, a file "
     "where a folder is wanted, a folder without a story's files), or no display or "
     "terminal to show it in"},
    {"128+N",
     "ended by signal N: 130 for Ctrl+C, 129 for a closed terminal, 141 for a closed "
     "pipe, 143 for kill"},
};

// The manual's EXIT STATUS section, the same in every command's manual: the table above, its
// meanings wrapped to fit 80 columns in the help and in the manual page, ended by a line end.
std::string manualSection();

}  // namespace tale::exit_status
