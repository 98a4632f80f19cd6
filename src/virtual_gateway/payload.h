#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// standard
#include <optional>

// How the virtual gateway turns bytes of the data array into payload text and back, and how
// it matches topics. Plain functions: they hold no state and need no broker.
namespace payload {

// The data types of the topic records, by their code in the image.
enum class DataType
{
    String = 0,
    Int = 1,
    Float = 2,
    Base64 = 3,
    SInt = 4,
};

// The type of a code; nothing for a code no type has.
std::optional<DataType> dataTypeOf(quint32 code);
// "Int", "SInt", "Float", "String", "Base64"
QString dataTypeName(DataType type);

// Why a value of type cannot have length bytes, in a few words ("Float takes 4 or 8 bytes,
// not 2"); empty when it can. Int takes 1, 2, 4 or 8, SInt 1 to 8, Float 4 or 8, String and
// Base64 at least 1.
QString sizeProblem(DataType type, quint32 length);

// The text of the bytes as type: Int an unsigned little-endian integer in decimal, SInt the
// same as two's complement, Float IEEE 754 (4 bytes single, 8 double) in the shortest text
// that reads back the same ("nan", "inf", "-inf" for those), String the bytes up to the first
// zero byte as UTF-8 with every invalid sequence shown as U+FFFD, Base64 the bytes in
// standard Base64 with padding. The size must be one the type can have (sizeProblem).
QByteArray formatValue(DataType type, QByteArrayView bytes);

// The length bytes that text stands for as type: Int and SInt decimal with an optional sign
// (SInt) or 0x hexadecimal, within the range of length bytes; Float a decimal number with
// optional fraction and exponent; String the text's bytes, cut to length or padded with zero
// bytes; Base64 standard Base64 giving exactly length bytes. Blanks around a number are
// allowed. Fails with the reason for anything else.
Result<QByteArray> parseValue(DataType type, quint32 length, QByteArrayView text);

// The keyword a template marks its value with.
inline constexpr QByteArrayView kValueKeyword = "$VALUE$";

// The publish payload: the template with every "$VALUE$" replaced by value.
QByteArray fillTemplate(QByteArrayView templ, QByteArrayView value);

// True when the template holds a bit field: an "@" followed later by another "@". Such
// templates are not simulated.
bool hasBitFields(QByteArrayView templ);

// A subscribe template split at its "$VALUE$": the literal text before and after it.
struct InputTemplate
{
    QByteArray before;
    QByteArray after;
};
// Fails for a template that holds "$VALUE$" not exactly once (an empty template counts as
// "$VALUE$" alone), or holds bit fields.
Result<InputTemplate> splitInputTemplate(QByteArrayView templ);
// The value text of a received payload: what lies between the template's literal texts,
// which must be there. Fails naming the text that is missing.
Result<QByteArray> matchTemplate(const InputTemplate &templ, QByteArrayView payload);

// What a received payload writes for a subscribe row: the value text between the template's
// literal texts, parsed as type into exactly length bytes. Fails with the reason (a literal
// text missing, a value that does not parse, a size the type cannot have); then nothing is
// written.
Result<QByteArray> receivedValue(const InputTemplate &templ, DataType type, quint32 length,
                                 QByteArrayView payload);

// MQTT 3.1.1 topic matching: "+" one level, "#" (last) this level and everything below,
// including the parent ("a/#" matches "a"); a filter starting with a wildcard does not match
// a topic starting with "$".
bool topicMatches(QByteArrayView filter, QByteArrayView topic);

} // namespace payload
