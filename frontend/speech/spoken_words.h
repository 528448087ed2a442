// What a screen says when it is read aloud: the words a person sees on it, in sentences. The
// rows of a paragraph are joined, since a row ends where the word wrap broke it, not where a
// sentence does; a blank row ends a paragraph. Characters are those of code page 437, as the
// copied text has them; the glyphs the PC draws for control codes, and its box and block
// pieces, are never given to a voice as they are.
#pragma once

#include <string>
#include <vector>

#include "pc/bios_text.h"

namespace tale::frontend::speech {

// The sentences of the screen whose text is `grid`, in UTF-8, in reading order; none when it
// shows no words (a picture alone).
std::vector<std::string> spokenSentences(const pc::TextGrid& grid);

// The sentences joined by spaces: what a voice is given for the screen; empty when it has none.
std::string spokenText(const pc::TextGrid& grid);

}  // namespace tale::frontend::speech
