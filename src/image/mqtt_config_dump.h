#pragma once

// Qt
#include <QByteArray>
#include <QStringList>

// Decodes the MQTT configuration of a table-area image (bank2.bin, device address 0x80000
// at offset 0) into readable lines appended to lines: one field a line, each starting with
// its device address, following the stored addresses to the texts, lists and records and
// saying so when an address points outside the image. Never reads outside bank2.
void appendMqttConfigDump(const QByteArray &bank2, QStringList &lines);
