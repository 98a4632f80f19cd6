#pragma once

#include "compare/project_compare.h"
#include "image/image_compiler.h"

// Qt
#include <QString>

// The device images of two configurations compared field by field through the image reader:
// every field of the parameter block, every field of the filled CANopen records (matched by
// their number in their table), and every field of the MQTT configuration's fixed part, its
// topic and QoS lists and its subscribe and publish records (matched by their place in their
// list). Texts are compared by their content; a text or list with the same content at another
// address is counted in movedPlaces, not listed. Bytes that differ where no field names them
// are listed as such, so a difference is never lost. Secrets (passwords, the client key, the
// modem text with its PINs and passwords) are listed without their values.
ImageChanges compareDeviceImages(const DeviceImages &before, const DeviceImages &after);

// The images in the bin folders of two configurations: NotCompiled when bank1.bin or
// bank2.bin is missing from either, Unreadable when a pair cannot be read or is not the pair
// its record lists (the note names the folder and why), else compareDeviceImages.
ImageChanges compareImageFolders(const QString &binBefore, const QString &binAfter);
