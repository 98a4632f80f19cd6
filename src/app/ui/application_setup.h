#pragma once

// The application-wide settings of the desktop program, made once right after QApplication.
// No display name is set: Qt would append it to every window title (" — QC52318"), and the
// titles are exactly the texts of the windows.
void setUpApplication();
