#pragma once

// Qt
#include <QProcess>

// standard
#include <csignal>
#include <sys/resource.h>

// Makes the program that process starts meet a disk that takes at most bytes per file: a
// write beyond fails with "File too large", as a full disk fails it with "No space left on
// device", without a special file system. The signal the system sends on such a write keeps
// its default action (ending the program), as under "ulimit -f": the program itself must
// ignore it to see the failed write.
inline void limitFileSizeInChild(QProcess &process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}
