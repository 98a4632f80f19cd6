#include "platform/ui/desktop_url_opener.h"

// Qt
#include <QDesktopServices>

void DesktopUrlOpener::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
