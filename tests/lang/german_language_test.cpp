#include "lang/language_file.h"
#include "lang/string_table.h"

// Qt
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

// standard
#include <gtest/gtest.h>

// The German language file that ships in LANGUAGE, read by the program's own reader.

namespace {

const QString kGermanFile = QStringLiteral(DIZ_LANGUAGE_DIR "/German.lng");
// Marks a table entry that no line of the file has set.
const QString kUnset = QStringLiteral("\x01unset");

// What a translation keeps of its English text: the blank at either end (such texts are
// joined with others), the %1 markers, the accelerator marks, the numbers (limits, byte and
// step numbers, hexadecimal bounds, in their order) and the exclamation marks of the
// check messages.
struct Marks
{
    bool leadingBlank = false;
    bool trailingBlank = false;
    QStringList markers;
    qsizetype accelerators = 0;
    QStringList numbers;
    qsizetype exclamations = 0;

    friend bool operator==(const Marks &, const Marks &) = default;
};

QStringList matches(const QString &text, const QRegularExpression &pattern)
{
    QStringList found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.append(match.captured());
    return found;
}

Marks marksOf(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    static const QRegularExpression number(QStringLiteral("0x[0-9A-Fa-f]+|\\d+"));
    Marks marks;
    marks.leadingBlank = text.startsWith(QLatin1Char(' '));
    marks.trailingBlank = text.endsWith(QLatin1Char(' '));
    marks.markers = matches(text, marker);
    marks.markers.sort();
    marks.accelerators = text.count(QLatin1Char('&'));
    marks.numbers = matches(text, number);
    marks.exclamations = text.count(QLatin1Char('!'));
    return marks;
}

std::string describe(const Marks &marks)
{
    return QStringLiteral("blanks %1/%2, markers [%3], & %4, numbers [%5], ! %6")
        .arg(marks.leadingBlank)
        .arg(marks.trailingBlank)
        .arg(marks.markers.join(u' '))
        .arg(marks.accelerators)
        .arg(marks.numbers.join(u' '))
        .arg(marks.exclamations)
        .toStdString();
}

bool hasText(int index)
{
    return builtInText(index) != QStringLiteral(" ");
}

// The file as the reader takes it, over a table whose every entry is marked unset.
StringTable readGerman()
{
    StringTable table;
    for (int index = 0; index < StringTable::kSize; ++index)
        table.setText(index, kUnset);
    Apply_Language_File(table, kGermanFile);
    return table;
}

// Every text of the string table that a language file can give is in the file, and only
// those: the reader leaves no such entry unset and sets none that has no English text.
TEST(GermanLanguage, GivesEveryTextOfTheTable)
{
    const StringTable german = readGerman();
    int given = 0;
    for (int index = 0; index < StringTable::kLanguageLimit; ++index) {
        if (hasText(index)) {
            EXPECT_NE(german.text(index), kUnset)
                << "STR" << index << " is missing: " << builtInText(index).toStdString();
            EXPECT_FALSE(german.text(index).isEmpty()) << "STR" << index;
            ++given;
        } else {
            EXPECT_EQ(german.text(index), kUnset) << "STR" << index << " has no English text";
        }
    }
    EXPECT_GT(given, 500);
}

// A translation keeps what the code joins to it or reads in it.
TEST(GermanLanguage, KeepsBlanksMarkersAndNumbersOfTheEnglishTexts)
{
    const StringTable german = readGerman();
    for (int index = 0; index < StringTable::kLanguageLimit; ++index) {
        if (!hasText(index))
            continue;
        const Marks english = marksOf(builtInText(index));
        const Marks translated = marksOf(german.text(index));
        EXPECT_EQ(translated, english)
            << "STR" << index << ": \"" << german.text(index).toStdString() << "\" has "
            << describe(translated) << "; \"" << builtInText(index).toStdString() << "\" has "
            << describe(english);
    }
}

// The texts are German: only names and terms that German uses as they are stay English.
TEST(GermanLanguage, TranslatesAllButTheSharedTerms)
{
    const QSet<QString> shared{QStringLiteral(" / "),
                               QStringLiteral("?"),
                               QStringLiteral("APN"),
                               QStringLiteral("Baudrate"),
                               QStringLiteral("CANopen"),
                               QStringLiteral("COB-ID"),
                               QStringLiteral("Clean Session"),
                               QStringLiteral("Ethernet"),
                               QStringLiteral("Firmware"),
                               QStringLiteral("GSM / GPRS / LTE"),
                               QStringLiteral("Gateway"),
                               QStringLiteral("Hex"),
                               QStringLiteral("Index"),
                               QStringLiteral("Information"),
                               QStringLiteral("MQTT"),
                               QStringLiteral("MQTT Publish"),
                               QStringLiteral("MQTT Subscribe"),
                               QStringLiteral("NTP (Network Time Protocol)"),
                               QStringLiteral("OK"),
                               QStringLiteral("PIN"),
                               QStringLiteral("Port"),
                               QStringLiteral("Position"),
                               QStringLiteral("QoS"),
                               QStringLiteral("Retained"),
                               QStringLiteral("TLS (Transport Layer Security)"),
                               QStringLiteral("Topic")};
    const StringTable german = readGerman();
    for (int index = 0; index < StringTable::kLanguageLimit; ++index) {
        if (hasText(index) && !shared.contains(builtInText(index))) {
            EXPECT_NE(german.text(index), builtInText(index))
                << "STR" << index << " is still English";
        }
    }
}

// Chosen as the language, the file is found by its name in the language folder and stays
// the language in use.
TEST(GermanLanguage, LoadsAsTheLanguageGerman)
{
    StringTable table;
    QString language = QStringLiteral("German");
    Load_Language(table, QStringLiteral(DIZ_LANGUAGE_DIR), language);
    EXPECT_EQ(language, QStringLiteral("German"));
    EXPECT_EQ(table.text(1837),
              QStringLiteral("SDO-Client-Zeitüberschreitung (1/10 Millisekunden)"));
    // The entries from the language-file limit on keep their English texts.
    EXPECT_EQ(table.text(5105), builtInText(5105));
}

} // namespace
