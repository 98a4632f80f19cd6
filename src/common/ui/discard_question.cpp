#include "common/ui/discard_question.h"

#include "common/message_sink.h"

namespace DiscardQuestion {

QString text()
{
    return QStringLiteral("Discard your changes?");
}

bool allowsClosing(MessageSink &messages, bool edited)
{
    return !edited || messages.question(text());
}

} // namespace DiscardQuestion
