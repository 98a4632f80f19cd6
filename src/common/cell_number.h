#pragma once

// Qt
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// standard
#include <optional>

// Reads a number as the table editors accept it: decimal (with an optional sign), or
// hexadecimal introduced by "$" or "0x"/"0X"; blanks before it are allowed, anything after
// it is not. Values beyond the 64-bit range are not numbers.
std::optional<long long> tryParseCellNumber(QStringView text);
// The same from UTF-8 bytes, as a document holds them.
std::optional<long long> tryParseCellNumber(QByteArrayView utf8);

// The same, with -1 for a text that is not a number (the value the data checks test).
long long parseCellNumber(QStringView text);
