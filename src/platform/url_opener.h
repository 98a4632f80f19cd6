#pragma once

// Qt
#include <QUrl>

// Opens a web address in the user's default browser (the desktop shell's "open"). Nothing
// is done with the result: the shell reports its own failures.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    virtual void open(const QUrl &url) = 0;
};
