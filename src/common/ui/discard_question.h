#pragma once

// Qt
#include <QString>

class MessageSink;

// Cancel, Escape and the close icon of an editor drop what was edited since it opened. An
// editor that holds edits asks first; one that holds none (undo back to the start included)
// closes at once. The string table has no text for the question, so it is English in every
// language.
namespace DiscardQuestion {

QString text();

// True when the editor may close: nothing was edited, or the user answered Yes.
bool allowsClosing(MessageSink &messages, bool edited);

} // namespace DiscardQuestion
