#include "common/ui/discard_question.h"
#include "common/ui/ui_language.h"
#include "support/ts_file.h"

// Qt
#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

// standard
#include <gtest/gtest.h>

// The translation of the texts beyond the string table: built from LANGUAGE/German.ts into
// the program, installed with the language German.

namespace {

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
    const TsFile ts = readTsFile(QStringLiteral(DIZ_LANGUAGE_DIR "/German.ts"));
    ASSERT_TRUE(ts.error.isEmpty()) << ts.error.toStdString();
    ASSERT_GT(ts.messages.size(), 40u);
    const auto english = qScopeGuard([] { UiLanguage::apply(QStringLiteral("English")); });
    ASSERT_TRUE(UiLanguage::apply(QStringLiteral("German")));
    for (const TsMessage &m : ts.messages) {
        const std::string name = (m.context + QStringLiteral(": ") + m.source).toStdString();
        EXPECT_TRUE(m.translated()) << name;
        const QByteArray context = m.context.toUtf8();
        const QByteArray source = m.source.toUtf8();
        const QByteArray comment = m.comment.toUtf8();
        // A plural text has its forms for one and for many; %n stands for the number.
        const int forms = int(m.translations.size());
        for (int form = 0; form < forms; ++form) {
            const QString &translation = m.translations.at(form);
            EXPECT_EQ(markers(translation), markers(m.source)) << name;
            for (const QChar end : {QLatin1Char('\n'), QLatin1Char(' ')}) {
                EXPECT_EQ(translation.startsWith(end), m.source.startsWith(end)) << name;
                EXPECT_EQ(translation.endsWith(end), m.source.endsWith(end)) << name;
            }
            const int n = m.numerus ? form + 1 : -1;
            EXPECT_EQ(
                QCoreApplication::translate(context.constData(), source.constData(),
                                            comment.isEmpty() ? nullptr : comment.constData(), n),
                m.numerus ? QString(translation).replace(QStringLiteral("%n"), QString::number(n))
                          : translation)
                << name;
        }
    }
}

} // namespace
