#pragma once

#include "common/app_settings.h"
#include "common/grid_editor_services.h"
#include "common/maker_site.h"
#include "lang/string_table.h"

// Qt
#include <QStringList>
#include <QUrl>

class HttpClient;
class MessageSink;
class UrlOpener;

// What the main window owns for the whole run and hands to every dialog by reference.
struct AppContext
{
    AppSettings settings;
    StringTable strings;
    // The cells of the last copied table row, shared by all table editors.
    QStringList rowClipboard;
    // Where message boxes go; the real boxes in the program, a recorder in tests.
    MessageSink *messages = nullptr;
    // The version query and the browser; real ones in the program, fakes in tests.
    HttpClient *http = nullptr;
    UrlOpener *urls = nullptr;
    // Scheme and host of the maker's web site (--maker-url replaces them).
    QUrl makerSite = makerSiteDefault();

    // The part of the context a table editor uses; messages must be set.
    GridEditorServices gridEditorServices()
    {
        return GridEditorServices{strings, *messages, rowClipboard, settings};
    }
};
