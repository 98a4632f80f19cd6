#include "support/ts_file.h"

// Qt
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

// Every text of the code that goes through Qt's translation (tr(), QCoreApplication::translate,
// QT_TRANSLATE_NOOP) has its German in LANGUAGE/German.ts. lupdate, the tool that collects
// them for a translator, lists them from the sources; each must be there and translated.

namespace {

struct Collected
{
    TsFile ts;
    QString failure; // lupdate did not run, or named a text it could not take
};

Collected collectTexts(const QString &sourceDir, const QString &tsPath)
{
    Collected collected;
    QProcess lupdate;
    lupdate.start(QStringLiteral(DIZ_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-recursive"),
                   QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-target-language"), QStringLiteral("de"), sourceDir,
                   QStringLiteral("-ts"), tsPath});
    if (!lupdate.waitForFinished(60000) || lupdate.exitStatus() != QProcess::NormalExit ||
        lupdate.exitCode() != 0) {
        collected.failure = QStringLiteral("lupdate failed: ") + lupdate.errorString() +
                            QString::fromLocal8Bit(lupdate.readAllStandardError());
        return collected;
    }
    // lupdate names on its error output what it cannot attribute, as a tr() in a class
    // without Q_OBJECT: its context at run time is not the one lupdate would give it.
    collected.failure = QString::fromLocal8Bit(lupdate.readAllStandardError()).trimmed();
    collected.ts = readTsFile(tsPath);
    if (!collected.ts.error.isEmpty())
        collected.failure += collected.ts.error;
    return collected;
}

QString keyOf(const TsMessage &message)
{
    return message.context + QChar(0) + message.source + QChar(0) + message.comment;
}

// What the translation lacks of the texts of the code, one line per text.
QStringList untranslated(const std::vector<TsMessage> &code, const TsFile &translation)
{
    QHash<QString, const TsMessage *> known;
    for (const TsMessage &message : translation.messages)
        known.insert(keyOf(message), &message);
    QStringList missing;
    for (const TsMessage &message : code) {
        QString name = message.context + QStringLiteral(": \"") + message.source + QLatin1Char('"');
        if (!message.comment.isEmpty())
            name += QStringLiteral(" (") + message.comment + QLatin1Char(')');
        const TsMessage *german = known.value(keyOf(message));
        if (!german)
            missing.append(name + QStringLiteral(" is not in the file"));
        else if (!german->translated())
            missing.append(name + QStringLiteral(" is not translated"));
        else if (german->numerus != message.numerus)
            missing.append(name +
                           (message.numerus
                                ? QStringLiteral(" needs its plural forms")
                                : QStringLiteral(" has plural forms the code does not ask")));
        else if (message.numerus && german->translations.size() != 2)
            missing.append(name + QStringLiteral(" needs two plural forms, one and many"));
    }
    return missing;
}

TEST(Translation, EveryTextOfTheCodeHasItsGerman)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Collected code = collectTexts(QStringLiteral(DIZ_SOURCE_DIR "/src"),
                                        dir.filePath(QStringLiteral("code.ts")));
    ASSERT_TRUE(code.failure.isEmpty()) << code.failure.toStdString();
    ASSERT_GT(code.ts.messages.size(), 100u);

    const TsFile german = readTsFile(QStringLiteral(DIZ_LANGUAGE_DIR "/German.ts"));
    ASSERT_TRUE(german.error.isEmpty()) << german.error.toStdString();
    const QStringList missing = untranslated(code.ts.messages, german);
    EXPECT_TRUE(missing.isEmpty()) << "LANGUAGE/German.ts lacks the German of:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

// The check itself: a forgotten text, a plural and a disambiguated text are named; a text
// in a class that lupdate cannot attribute is named too.
TEST(Translation, TheCheckNamesForgottenTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sources = dir.filePath(QStringLiteral("src"));
    ASSERT_TRUE(QDir().mkpath(sources));
    QFile file(sources + QStringLiteral("/texts.cpp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#include <QCoreApplication>\n"
               "QString a() { return QCoreApplication::translate(\"FindingsModel\", \"Error\"); }\n"
               "QString b() { return QCoreApplication::translate(\"Forgotten\", \"New text, \"\n"
               "                                                 \"two pieces\"); }\n"
               "QString c(int n) { return QCoreApplication::translate(\"FindingsModel\",\n"
               "                                                      \"%n rows\", nullptr, n); }\n"
               "QString d() { return QCoreApplication::translate(\"FindingsModel\", \"Error\",\n"
               "                                                 \"a second meaning\"); }\n");
    file.close();

    const Collected code = collectTexts(sources, dir.filePath(QStringLiteral("code.ts")));
    ASSERT_TRUE(code.failure.isEmpty()) << code.failure.toStdString();
    const TsFile german = readTsFile(QStringLiteral(DIZ_LANGUAGE_DIR "/German.ts"));
    EXPECT_EQ(untranslated(code.ts.messages, german),
              QStringList({QStringLiteral("FindingsModel: \"%n rows\" is not in the file"),
                           QStringLiteral("FindingsModel: \"Error\" (a second meaning) is not in "
                                          "the file"),
                           QStringLiteral("Forgotten: \"New text, two pieces\" is not in the "
                                          "file")}));

    QFile unattributed(sources + QStringLiteral("/class.cpp"));
    ASSERT_TRUE(unattributed.open(QIODevice::WriteOnly));
    unattributed.write("#include <QCoreApplication>\n"
                       "class Plain { QString f() { return tr(\"Error\"); } };\n");
    unattributed.close();
    const Collected withClass = collectTexts(sources, dir.filePath(QStringLiteral("class.ts")));
    EXPECT_TRUE(withClass.failure.contains(QLatin1String("Q_OBJECT")))
        << withClass.failure.toStdString();
}

} // namespace
