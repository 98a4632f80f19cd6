#pragma once

// Qt
#include <QString>
#include <QStringView>

// The characters a table cell can hold. Every cell ends up as an XML attribute value of its
// document, so a cell holds exactly what an XML 1.0 document can: TAB, LF and CR (saved as
// character references, so they read back as they were) and every character from U+0020 on,
// except U+FFFE, U+FFFF and a surrogate without its pair. The other control characters,
// U+0000 to U+001F, have no form in XML 1.0, not even as a character reference: a document
// holding one is refused by other XML tools. Text from outside (a CSV file, the clipboard, a
// cell editor) is refused when it holds one of them.

// Where the first character that no cell can hold stands in text; -1 when there is none.
qsizetype firstForbiddenCellCharacter(QStringView text);

// The character at text[at] as messages name it: "the control character U+001B", "the
// character U+FFFE".
QString forbiddenCharacterName(QStringView text, qsizetype at);
