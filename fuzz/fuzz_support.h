#pragma once

// Qt
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// standard
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The entry point every harness defines; libFuzzer calls it, and so does the replay program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzz {

// A property of the code under test that an input broke: says which, then aborts, so that
// libFuzzer keeps the input as a crash and a replay fails.
#define FUZZ_EXPECT(condition, what)                                                               \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz: %s:%d: %s (%s)\n", __FILE__, __LINE__, what, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// One folder for the whole run, in memory where the system offers it: every input goes
// through a file as the program reads it, and saves flush to the disk.
inline const QDir &scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/diz-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/diz-fuzz-XXXXXX"));
    static const QDir folder(dir.path());
    if (!dir.isValid()) {
        std::fputs("fuzz: no scratch folder\n", stderr);
        std::abort();
    }
    return folder;
}

// Writes bytes to name in the scratch folder (name may hold subfolders that exist) and gives
// its path.
inline QString writeScratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

} // namespace Fuzz
