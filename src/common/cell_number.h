#pragma once

// Qt
#include <QString>

// standard
#include <optional>

// Reads a number as the table editors accept it: decimal (with an optional sign), or
// hexadecimal introduced by "$" or "0x"/"0X"; blanks before it are allowed, anything after
// it is not. Values beyond the 64-bit range are not numbers.
std::optional<long long> tryParseCellNumber(const QString &text);

// The same, with -1 for a text that is not a number (the value the data checks test).
long long parseCellNumber(const QString &text);
