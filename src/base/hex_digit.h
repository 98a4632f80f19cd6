#pragma once

// The value of one hexadecimal digit (0-9, a-f, A-F), -1 for any other character. Takes a
// character of any width: a char, a UTF-16 unit or a code point.
constexpr int hexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}
