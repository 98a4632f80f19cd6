#pragma once

#include "check/project_check.h"
#include "project/project.h"

// Qt
#include <QList>

// The warnings of the rows picked from a device of the library (devices.xml of the project):
// a row that no longer matches its device file (the file missing from the library, the
// object gone, its size changed, its access no longer allowing the row's read or write, the
// PDO gone or its COB-ID or data bytes changed), naming the device and the object, at the
// row; and a devices.xml that cannot be read, or an entry of it, naming the file. The
// library is LIBRARY beside the PROJECTS folder that holds the project.
QList<Finding> deviceLinkWarnings(const Project &project);
