#include "cli/commands.h"
#include "common/xml_file.h"
#include "lang/language_file.h"
#include "lang/language_file_writer.h"
#include "lang/string_table.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// standard
#include <cstdio>
#include <optional>

namespace {

struct StringsOptions
{
    QString workspace;
    std::optional<QString> language;
};

void printError(const QString &message)
{
    std::fprintf(stderr, "dizazuredo-cli strings: %s\n", message.toLocal8Bit().constData());
}

std::optional<StringsOptions> parseOptions(const QStringList &args)
{
    StringsOptions options;
    options.workspace = QCoreApplication::applicationDirPath();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue =
            arg == QLatin1String("--workspace") || arg == QLatin1String("--language");
        if (!takesValue) {
            printError(QStringLiteral("unknown argument '%1'").arg(arg));
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            printError(QStringLiteral("%1 needs a value").arg(arg));
            return std::nullopt;
        }
        const QString &value = args[++i];
        if (arg == QLatin1String("--workspace"))
            options.workspace = value;
        else
            options.language = value;
    }
    return options;
}

// The language remembered in the workspace's Dizazuredo.xml: "language" in "lastlang" under
// the first top-level element. A missing file or element gives "English"; so does a file that
// cannot be read, after saying so.
QString rememberedLanguage(const QString &workspace)
{
    const QString english = QStringLiteral("English");
    const QString path = QDir(workspace).filePath(QStringLiteral("Dizazuredo.xml"));
    if (!QFileInfo::exists(path))
        return english;
    pugi::xml_document doc;
    if (const Status status = loadXmlFile(path, doc); !status) {
        printError(status.error().message + QStringLiteral("; using English"));
        return english;
    }
    const pugi::xml_node language = firstRootElement(doc).child("lastlang").child("language");
    return language ? xmlText(language) : english;
}

} // namespace

int runStringsCommand(const QStringList &args)
{
    const std::optional<StringsOptions> options = parseOptions(args);
    if (!options)
        return 2;

    QString language =
        options->language ? *options->language : rememberedLanguage(options->workspace);
    const QString requested = language;
    StringTable table;
    Load_Language(table, QDir(options->workspace).filePath(QStringLiteral("LANGUAGE")), language);
    if (language != requested)
        printError(QStringLiteral("no language file for '%1'; using %2").arg(requested, language));

    const Result<QByteArray> content = formatLanguageFile(table);
    if (!content) {
        printError(content.error().message);
        return 1;
    }
    const QByteArray &bytes = *content;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
        printError(QStringLiteral("cannot write to standard output"));
        return 1;
    }
    return 0;
}
