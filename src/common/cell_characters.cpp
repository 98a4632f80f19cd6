#include "common/cell_characters.h"

// Qt
#include <QCoreApplication>

qsizetype firstForbiddenCellCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return i;
        } else if (c == 0xFFFE || c == 0xFFFF) {
            return i;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return i;
            ++i; // a pair: one character beyond U+FFFF
        } else if (QChar::isLowSurrogate(c)) {
            return i;
        }
    }
    return -1;
}

QString forbiddenCharacterName(QStringView text, qsizetype at)
{
    const unsigned code = text[at].unicode();
    const QString hex = QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    return code < 0x20
               ? QCoreApplication::translate("CellCharacters", "the control character U+%1")
                     .arg(hex)
               : QCoreApplication::translate("CellCharacters", "the character U+%1").arg(hex);
}
