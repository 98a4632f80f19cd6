#pragma once

#include "base/result.h"
#include "image/mqtt_config_dump.h"

// Qt
#include <QByteArray>

// Decodes a device image into readable lines, one field a line, each starting with its
// offset (bank1.bin) or its device address (bank2.bin). The kind of image is told by its
// size and content: a parameter block has 2048 bytes; a table area holds the six CANopen
// tables followed by the MQTT configuration. Only the filled CANopen records are shown. A
// file that is neither gives an error; a damaged image is decoded as far as it goes, with
// what is wrong said on its line. The lines go to sink as they are made; a file that is
// neither image gives no line.
Status dumpDeviceImage(const QByteArray &image, const DumpLineSink &sink);
