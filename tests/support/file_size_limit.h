#pragma once

// Qt
#include <QProcess>

// standard
#include <csignal>
#include <sys/resource.h>

// Makes the program that process starts meet a disk that takes at most bytes per file: a
// write beyond fails with "File too large", as a full disk fails it with "No space left on
// device", without a special file system. The signal that would end the program instead is
// ignored, so the program sees the failed write.
inline void limitFileSizeInChild(QProcess &process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}
