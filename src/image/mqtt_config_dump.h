#pragma once

// Qt
#include <QByteArray>
#include <QStringList>

// Decodes the MQTT configuration held in a table image (bank2.bin, whose first byte stands
// for device address imageAddress) into readable lines, one field a line with its device
// address, following the stored addresses to the texts, lists and records. An address that
// points outside the image, a count that runs past its end or a text without its closing
// zero byte is said so on its line; a truncated or hand-made file never makes it fail.
void appendMqttConfigDump(const QByteArray &bank2, QStringList &lines,
                          quint32 imageAddress = 0x80000, quint32 configAddress = 0x8E000);
