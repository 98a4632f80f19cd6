#pragma once

#include "base/result.h"
#include "common/app_settings.h"

// Qt
#include <QString>

// Reads the stored settings from Dizazuredo.xml at path into settings: configuration name,
// gateway IP address, language and the four option flags. Every value falls back to its own
// default when its element is missing; a flag is on only when its text is exactly "1". A
// missing file gives the defaults and success. A file that cannot be read or parsed gives
// the defaults and an error naming the file; the file is not touched. The workspace paths
// and the open configuration are left alone.
Status loadSettingsFile(const QString &path, AppSettings &settings);

// Writes the stored settings to Dizazuredo.xml at path, replacing the old file in one step
// (UTF-8, no declaration, no indentation). On failure the old file is unchanged and the
// error names the file.
Status Save_Setting(const QString &path, const AppSettings &settings);
