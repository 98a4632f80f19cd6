#pragma once

#include "common/result.h"

// Qt
#include <QByteArray>
#include <QString>

// Replaces the file at path with data in one step: the bytes go to a temporary file beside
// it, which is renamed over the old one only when everything was written. On failure the
// old file is left as it was and the error names the file and the cause.
Status writeFileAtomically(const QString &path, const QByteArray &data);

// Reads a whole file; the error names the file and the cause.
Result<QByteArray> readWholeFile(const QString &path);
