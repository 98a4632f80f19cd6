#pragma once

#include "app/app_settings.h"
#include "lang/string_table.h"

// Qt
#include <QStringList>

class MessageSink;

// What the main window owns for the whole run and hands to every dialog by reference.
struct AppContext
{
    AppSettings settings;
    StringTable strings;
    // The cells of the last copied table row, shared by all table editors.
    QStringList rowClipboard;
    // Where message boxes go; the real boxes in the program, a recorder in tests.
    MessageSink *messages = nullptr;
};
