#pragma once

#include "common/app_settings.h"

// Qt
#include <QStringList>

class MessageSink;
class StringTable;

// What a table editor and its edit actions use of the program: the texts, the message boxes,
// the row clipboard that every table editor shares, and the user's options and paths. The
// options are read when they are used, so a change made in the options dialog reaches an
// editor that was built before it.
struct GridEditorServices
{
    const StringTable &strings;
    MessageSink &messages;
    QStringList &rowClipboard;
    const AppSettings &settings;
};
