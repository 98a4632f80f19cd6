#pragma once

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <functional>

// Receives the lines of a dump one at a time, as they are made; the dump keeps none of them,
// so printing a large image needs no more memory than the image itself.
using DumpLineSink = std::function<void(const QString &line)>;

// The most bytes of one text a dump line shows; the line says how many there are in all.
constexpr qsizetype kDumpShownTextBytes = 4096;

// Decodes the MQTT configuration held in a table image (bank2.bin, whose first byte stands
// for device address imageAddress) into readable lines, one field a line with its device
// address, following the stored addresses to the texts, lists and records. An address that
// points outside the image, a count that runs past its end or a text without its closing
// zero byte is said so on its line; a truncated or hand-made file never makes it fail.
// Every byte of the image is shown as text at most once: a later reference to a text already
// shown gives its address and the field that showed it, so the output grows with the size of
// the image, never with the number of references in it.
void dumpMqttConfig(const QByteArray &bank2, const DumpLineSink &sink,
                    quint32 imageAddress = 0x80000, quint32 configAddress = 0x8E000);
