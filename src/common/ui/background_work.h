#pragma once

#include "base/result.h"

// Qt
#include <QString>

// standard
#include <functional>

class QWidget;

namespace BackgroundWork {

// Work that takes seconds, such as the commissioning report of a full configuration, done on
// a thread of its own while the windows keep painting. While it runs, clicks and keys are
// dropped, not kept for later; when it lasts longer than a moment, a busy window without
// buttons (closed neither by Escape nor by its title bar: the work cannot be stopped halfway)
// says what is done. Returns once the work has ended, with its result.
//
// work runs on the other thread: it may use only what it owns or was given as copies, never a
// widget or anything the windows may change meanwhile.
Status run(QWidget *parent, const QString &what, const std::function<Status()> &work);

// How long the work runs before the busy window shows.
constexpr int kShowAfterMs = 400;

} // namespace BackgroundWork
