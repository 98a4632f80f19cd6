#include "common/ui/discard_question.h"

#include "common/message_sink.h"

// Qt
#include <QCoreApplication>

namespace DiscardQuestion {

QString text()
{
    return QCoreApplication::translate("DiscardQuestion", "Discard your changes?");
}

bool allowsClosing(MessageSink &messages, bool edited)
{
    return !edited || messages.question(text());
}

} // namespace DiscardQuestion
