#include "common/ui/discard_question.h"
#include "common/ui/ui_language.h"

// Qt
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QXmlStreamReader>

// standard
#include <gtest/gtest.h>

// The translation of the texts beyond the string table: built from LANGUAGE/German.ts into
// the program, installed with the language German.

namespace {

struct TsMessage
{
    QString context;
    QString source;
    QString translation;
    bool finished = true;
};

// The messages of a .ts file, as Qt Linguist writes them.
std::vector<TsMessage> readTs(const QString &path)
{
    std::vector<TsMessage> messages;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            TsMessage message{context, {}, {}, true};
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    message.source = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    message.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
                    message.translation = xml.readElementText();
                } else {
                    xml.skipCurrentElement();
                }
            }
            messages.push_back(message);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

QStringList markers(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    QStringList found;
    for (const QRegularExpressionMatch &match : marker.globalMatch(text))
        found.append(match.captured());
    found.sort();
    return found;
}

// The same language choice switches the texts of the code between English and German.
TEST(UiLanguage, GermanSwitchesTheTextsOfTheCode)
{
    const auto english = qScopeGuard([] { UiLanguage::apply(QStringLiteral("English")); });
    ASSERT_EQ(DiscardQuestion::text(), QStringLiteral("Discard your changes?"));

    ASSERT_TRUE(UiLanguage::apply(QStringLiteral("German")));
    EXPECT_EQ(UiLanguage::installed(), QStringLiteral("German"));
    EXPECT_EQ(DiscardQuestion::text(), QStringLiteral("Änderungen verwerfen?"));

    // English has no translation: its texts are those of the code. So has a language
    // with a language file only, and a name that is no language name.
    for (const char *language : {"English", "Italiano", "../German", ""}) {
        UiLanguage::apply(QStringLiteral("German"));
        EXPECT_FALSE(UiLanguage::apply(QString::fromUtf8(language))) << language;
        EXPECT_TRUE(UiLanguage::installed().isEmpty()) << language;
        EXPECT_EQ(DiscardQuestion::text(), QStringLiteral("Discard your changes?")) << language;
    }
}

// Every message of German.ts is translated, keeps its %1 markers and the line breaks and
// blanks at its ends (the code joins those texts), and is what the program shows.
TEST(UiLanguage, EveryGermanMessageIsTranslatedAndBuiltIn)
{
    const std::vector<TsMessage> messages = readTs(QStringLiteral(DIZ_LANGUAGE_DIR "/German.ts"));
    ASSERT_GT(messages.size(), 40u);
    const auto english = qScopeGuard([] { UiLanguage::apply(QStringLiteral("English")); });
    ASSERT_TRUE(UiLanguage::apply(QStringLiteral("German")));
    for (const TsMessage &m : messages) {
        const std::string name = (m.context + QStringLiteral(": ") + m.source).toStdString();
        EXPECT_TRUE(m.finished && !m.translation.isEmpty()) << name;
        EXPECT_EQ(markers(m.translation), markers(m.source)) << name;
        for (const QChar end : {QLatin1Char('\n'), QLatin1Char(' ')}) {
            EXPECT_EQ(m.translation.startsWith(end), m.source.startsWith(end)) << name;
            EXPECT_EQ(m.translation.endsWith(end), m.source.endsWith(end)) << name;
        }
        EXPECT_EQ(QCoreApplication::translate(m.context.toUtf8().constData(),
                                              m.source.toUtf8().constData()),
                  m.translation)
            << name;
    }
}

} // namespace
