#pragma once

// Qt
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// standard
#include <optional>

// Reads a number as the table editors, their checks, the compile and the data sheet take a
// cell: decimal (with an optional sign), or hexadecimal introduced by "$" or "0x"/"0X". Blanks
// (the space alone, isBlank) around it are not part of it; anything else around it or inside
// it makes the text no number. Values beyond the 64-bit range are not numbers.
std::optional<long long> tryParseCellNumber(QStringView text);
// The same from UTF-8 bytes, as a document holds them.
std::optional<long long> tryParseCellNumber(QByteArrayView utf8);

// The same, with -1 for a text that is not a number (the value the data checks test).
long long parseCellNumber(QStringView text);

// Whether a blank is why text is no number: a blank inside it ("0x21 00", "- 5") keeps it
// from being one, and the text without its blanks would be one.
bool blankKeepsFromNumber(QStringView text);
// The end of a message that refuses text as a number, saying that a blank is why when one is
// (" (a number may have blanks before and after it, not inside)"); empty otherwise.
QString blankInNumberNote(QStringView text);

// A number of the settings document (ParGen.xml) as its dialog and the compile read it: as a
// cell's, but only blanks before it are allowed; a blank after it makes it no number.
std::optional<long long> tryParseSettingNumber(QStringView text);
std::optional<long long> tryParseSettingNumber(QByteArrayView utf8);
