#pragma once

#include "platform/url_opener.h"

// UrlOpener through the desktop services of the windowing system.
class DesktopUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &url) override;
};
