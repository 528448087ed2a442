// Every fault that the authors' tools report in a story, its source or a picture: what it is,
// whether it is an error or a warning, and its words. `tale build`, `tale check`, `tale pic`,
// `tale unbuild` and the preview all take their messages from this table, so that the same
// fault has the same severity and the same words whichever command meets it.
//
// An error is what cannot be built or read (text that is not UTF-8, a picture line that cannot
// be read, a file that cannot be opened), or a fault by which part of what the author wrote is
// never shown (a story longer than the reader reads, a marker that ends the reading); when there
// is one, a build writes nothing and the status is 1. A warning is what the reader shows
// otherwise than meant, or passes over with a fallback of its own (no such picture, no banner);
// the story builds and reads, and any story folder can be kept as its source and built again.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tools/diagnostic.h"

namespace tale::tools {

enum class Fault {
  // The story text.
  storyCut,
  markerNotClosed,
  pictureNameTooLong,
  pictureNameLeavesFolder,
  noPicture,
  storyEmpty,
  lfLineEnds,
  pictureNotShown,
  // The credits.
  creditsLineTooLong,
  creditsTooFewLines,
  creditsCut,
  creditsExtraLines,
  // The files of a story folder or a source folder.
  fileMissing,
  linkLeadsNowhere,
  linkLeadsOutside,
  fileNotOrdinary,
  fileUnreadable,
  fileLeftOut,
  sourceBuildsTwice,
  sourceLeadsOutside,
  // A picture's bytes, as the reader reads them.
  pictureEmpty,
  pictureTooLong,
  pictureNoEnd,
  bytesBeforeFirstCommand,
  fillColourAbove15,
  fillsNothingAnywhere,
  fillsNothingOn,
  groupOutsidePictureArea,
  fillCutShort,
  // A picture's text form.
  commandByteSkipped,
  tailBeforeEnd,
  lineAfterEnd,
  continuesCommandAbove,
  coordinateEndsCommand,
  expectedCommand,
  unknownCommand,
  unexpectedText,
  expectedValue,
  numberAbove255,
  expectedComma,
  unexpectedAfterCommand,
  wrongOperands,
  expectedHexByte,
  afterPartial,
  // The text form of the story and the credits.
  unknownEscape,
  notUtf8,
  controlCharacter,
  notInCodePage,
};

struct FaultRow {
  Fault fault;
  Severity severity;
  // What the message says; each {} is filled, in order, by what the fault is about.
  std::string_view words;
};

const FaultRow& faultRow(Fault fault);

// The fault's words with `values` in its blanks.
std::string faultWords(Fault fault, std::initializer_list<std::string_view> values = {});
std::string faultWords(Fault fault, std::span<const std::string> values);

// The fault as a message about `file` (empty: the caller names it) at `line` and `column`
// (0: not known).
Diagnostic faultAt(Fault fault, std::string file, int line, int column,
                   std::initializer_list<std::string_view> values = {});

}  // namespace tale::tools
