/*
 * Keeps the severity and wording of each fault in one constant table and turns a row into a
 * finished message. The fault's enumerator is the index of its row, so a lookup needs no search,
 * and a check at compile time holds the table to the enum's order. Both forms of faultWords pass
 * the row's words to one template that fills the blanks from left to right. faultAt joins that
 * text with the row's severity and the caller's position, so a caller supplies values and a place
 * but never the severity.
 */
#include "tools/authoring_faults.h"

#include <cstddef>
#include <iterator>

namespace tale::tools {

namespace {

// Short names that keep the rows of the table readable; they are visible in this file only.
constexpr Severity error = Severity::error;
constexpr Severity warning = Severity::warning;

// In the order of Fault.
constexpr FaultRow faults[] = {
    {Fault::storyCut, error,
     "the story is cut here: the reader reads only its first 8,192 bytes and never shows the "
     "rest"},
    {Fault::markerNotClosed, error,
     "marker not closed: no '[' after it in the story, so the reading ends here"},
    {Fault::pictureNameTooLong, warning,
     "picture name '{}' has {} bytes: a name holds at most 15, and the reader shows no picture "
     "for it"},
    {Fault::pictureNameLeavesFolder, warning,
     "picture name '{}' would leave the story folder ('/', '\\' and ':' name other folders): "
     "the reader shows no picture for it"},
    {Fault::noPicture, warning,
     "no picture {} in the {} folder: the page keeps the picture before it"},
    {Fault::storyEmpty, warning, "is empty: the reader shows only its last page"},
    {Fault::lfLineEnds, warning,
     "LF line ends: the reader ends lines only at CR, so these lines run together"},
    {Fault::pictureNotShown, warning, "no marker in {} shows this picture"},
    {Fault::creditsLineTooLong, warning,
     "line {} has {} characters: only 20 fit the credits window, the rest runs on into the "
     "next row"},
    {Fault::creditsTooFewLines, warning,
     "has {} lines: the credits need three (the title, the author, a third line)"},
    {Fault::creditsCut, error,
     "the three lines end beyond the 60 bytes the reader reads of the credits, and it never "
     "shows the rest"},
    {Fault::creditsExtraLines, warning, "the reader shows only the first three lines"},
    {Fault::fileMissing, warning, "missing: the story has no {} file"},
    {Fault::linkLeadsNowhere, error, "missing: it is a link that leads to no file"},
    {Fault::linkLeadsOutside, error,
     "leads outside the story folder: the reader does not follow it there"},
    {Fault::fileNotOrdinary, error,
     "is not an ordinary file (a folder, a device or a pipe): the reader takes it as missing"},
    {Fault::fileUnreadable, error, "cannot be read: {}"},
    {Fault::fileLeftOut, warning, "left out: the reader never reads it"},
    {Fault::sourceBuildsTwice, error, "builds '{}', as {} does"},
    {Fault::sourceLeadsOutside, error,
     "leads outside the source folder: tale build does not follow it there"},
    {Fault::pictureEmpty, warning, "is empty: the reader draws the picture before it again"},
    {Fault::pictureTooLong, warning,
     "the picture has {} bytes: the reader loads only the first 1,024"},
    {Fault::pictureNoEnd, warning,
     "no end byte (FF) in the first 1,024 bytes: the reader reads on into whatever its buffer "
     "holds"},
    {Fault::bytesBeforeFirstCommand, warning,
     "{} before the first command: the reader skips them, and they draw nothing"},
    {Fault::fillColourAbove15, warning,
     "fill colour {} is above 15: the displays have no colour for it"},
    {Fault::fillsNothingAnywhere, warning, "fill colour {} fills nothing on any display"},
    {Fault::fillsNothingOn, warning,
     "fill colour {} fills nothing on {}: it is the background there"},
    {Fault::groupOutsidePictureArea, warning,
     "{} reaches beyond the picture area (x 0 to 159, y 0 to 135): the reader clips or wraps "
     "what lies outside it"},
    {Fault::fillCutShort, warning,
     "the fill from seed {} stacks more spans than the {} that a stack reserve of {} bytes "
     "holds: on {} the reader leaves {} pixels of its area unfilled"},
    {Fault::commandByteSkipped, warning,
     "byte {} is a command byte: the reader runs it instead of skipping it"},
    {Fault::tailBeforeEnd, warning, "tail bytes before the end byte are read as commands"},
    {Fault::lineAfterEnd, warning, "the reader stops at the end byte and never reads this"},
    {Fault::continuesCommandAbove, warning, "byte {} is below F0: the reader takes it {}"},
    {Fault::coordinateEndsCommand, warning,
     "x {} ends the {}: the reader takes a byte of 240 or more here as a command, not a {}"},
    {Fault::expectedCommand, error, "expected a command ({})"},
    {Fault::unknownCommand, error, "unknown command '{}'{}"},
    {Fault::unexpectedText, error, "unexpected '{}'"},
    {Fault::expectedValue, error, "expected {}"},
    {Fault::numberAbove255, error, "{} is more than 255"},
    {Fault::expectedComma, error, "expected ',' between the two numbers of a point"},
    {Fault::unexpectedAfterCommand, error, "unexpected '{}' after {}"},
    {Fault::wrongOperands, error, "{} takes {}"},
    {Fault::expectedHexByte, error, "expected a byte in hexadecimal, such as 0F or F2"},
    {Fault::afterPartial, error, "nothing may follow the partial command of line {}"},
    {Fault::unknownEscape, error,
     "unknown escape: write '\\\\' for a backslash, '\\xHH' for the byte HH, or '\\' at the end "
     "of a line to join it to the next"},
    {Fault::notUtf8, error, "byte {} is not UTF-8: save the file as UTF-8"},
    {Fault::controlCharacter, error, "control character {}: write \\x{} for its byte"},
    {Fault::notInCodePage, error, "'{}' ({}) is not a character of the screen's code page 437"},
};

// The loop finds a row that is missing, doubled or out of place before the end, as every row after
// it shifts. It cannot see rows missing at the end, since those that remain still match; the count
// does that. notInCodePage stands here as the last enumerator, so one added after it has to take
// its place in this line.
constexpr bool inOrder() {
  for (size_t i = 0; i < std::size(faults); ++i) {
    if (static_cast<size_t>(faults[i].fault) != i) return false;
  }
  return static_cast<size_t>(Fault::notInCodePage) + 1 == std::size(faults);
}
// A table out of step with the enum stops the build here, which is what lets faultRow index
// without a check of its own.
static_assert(inOrder(), "one row a fault, in the order of Fault");

// A template because the callers hold their values either as a list of views or as a span of
// strings; it needs only begin, end and elements that a string can append. Filling "{} is more
// than 255" with 300 finds the blank at 0, appends nothing and then 300, moves on to 2 and ends
// with the rest: "300 is more than 255".
template <typename Values>
std::string filled(std::string_view words, const Values& values) {
  std::string text;
  auto value = std::begin(values);
  size_t from = 0;
  for (size_t blank = words.find("{}"); blank != std::string_view::npos;
       blank = words.find("{}", from)) {
    text.append(words.substr(from, blank - from));
    // With fewer values than blanks, the blanks left over vanish from the text; values beyond the
    // last blank are ignored. Neither is reported, so a change to the blanks of a row must be
    // matched at the calls that fill it.
    if (value != std::end(values)) text.append(*value++);
    // The search goes on in the row's words and never in the text built so far, so a value that
    // itself contains {} is kept as it is.
    from = blank + 2;
  }
  // For words that end in a blank, such as "cannot be read: {}", from equals the length here, 18
  // of 18; substr allows that and gives an empty view.
  return text.append(words.substr(from));
}

}  // namespace

// The reference is to a constant of static lifetime, so it may be kept. The fault must be one of
// the enumerators: a number cast from elsewhere would index outside the table.
const FaultRow& faultRow(Fault fault) {
  return faults[static_cast<size_t>(fault)];
}

// The values are copied into the result, so the views need to last only for the call. Without
// values, a row that has no blanks comes back word for word.
std::string faultWords(Fault fault, std::initializer_list<std::string_view> values) {
  return filled(faultRow(fault).words, values);
}

// For values gathered at run time, whose number a braced list cannot express.
std::string faultWords(Fault fault, std::span<const std::string> values) {
  return filled(faultRow(fault).words, values);
}

// The file name is taken by value and moved into the message. The values have to be text already,
// numbers included, and in the order of the row's blanks.
Diagnostic faultAt(Fault fault, std::string file, int line, int column,
                   std::initializer_list<std::string_view> values) {
  return {faultRow(fault).severity, std::move(file), line, column, faultWords(fault, values)};
}

}  // namespace tale::tools
