#pragma once

// Qt
#include <QString>

// standard
#include <array>

// A dotted IPv4 address split into its four octet texts.
struct SplitIPv4
{
    // True exactly when each of the four parts is a whole number from 0 to 255.
    bool valid = false;
    // The four trimmed parts, first octet first; meaningful only when valid.
    std::array<QString, 4> parts;

    friend bool operator==(const SplitIPv4 &, const SplitIPv4 &) = default;
};

// Trims text and splits it at its first three dots into four trimmed parts. Fewer than
// three dots, or a part that is not a decimal number from 0 to 255 (a fourth dot ends up in
// the last part), make the result invalid.
SplitIPv4 Split_IPv4(const QString &text);

// The authentication code of a mobile connection for its list entry, compared in upper case
// without trimming: "None" "0", "PAP" "1", "CHAP" "2", "PAP or CHAP" "3", anything else "0".
QString PPP_Auth_Code(const QString &name);

// A count with its noun, the singular for one: "1 byte", "2 bytes", "0 rows". Nouns are
// ASCII.
QString countText(long long count, const char *singular, const char *plural);

// The protocol this product speaks.
struct ProtocolKind
{
    int kind = 0;
    QString name;
    QString secondName;

    friend bool operator==(const ProtocolKind &, const ProtocolKind &) = default;
};

// 1, "MQTT" and an empty second name.
ProtocolKind Protocol_Kind();
