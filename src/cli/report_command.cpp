#include "base/atomic_file.h"
#include "cli/commands.h"
#include "common/app_settings.h"
#include "common/workspace.h"
#include "lang/language_file.h"
#include "lang/string_table.h"
#include "report/commissioning_report.h"

// Qt
#include <QDir>
#include <QFileInfo>

namespace {

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."},
                                      {"OUT.pdf", "The report to write, replaced in one step."}};
constexpr CliOption kOptions[] = {
    {"language", "L",
     "The language of the report's texts: the language file L.lng of the workspace's LANGUAGE "
     "folder, or English; by default the language remembered in the workspace."},
    {"page-size", "SIZE", "The paper: A4 (the default) or Letter."},
    {"workspace", "DIR",
     "The workspace folder whose languages the report uses; by default the folder of the "
     "program."},
};

// report PROJECT_DIR OUT.pdf: the commissioning report of the configuration as a PDF file.
int runReportCommand(const CliCall &call)
{
    ReportOptions options;
    if (call.isSet("page-size")) {
        const QString size = call.value("page-size");
        if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            options.pageSize = QPageSize::A4;
        else if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0)
            options.pageSize = QPageSize::Letter;
        else
            return call.usageError(
                QStringLiteral("--page-size needs A4 or Letter, not '%1'").arg(size));
    }
    const std::optional<QString> workspace = call.workspaceFolder();
    if (!workspace)
        return CliExit::kUsage;
    const std::optional<QString> projectFolder = call.projectFolder();
    if (!projectFolder)
        return CliExit::kUsage;
    const QString out = call.argument(1);
    if (isStandardOutput(out))
        return call.usageError(QStringLiteral("the report is written to a file, not to "
                                              "standard output"));
    if (refusesProjectFile(call, *projectFolder, out))
        return CliExit::kUsage;

    StringTable strings;
    if (call.isSet("language")) {
        AppSettings settings;
        setWorkspace(settings, *workspace);
        const QString requested = call.value("language");
        QString language = requested;
        Load_Language(strings, settings.languageFolder, language);
        if (language != requested &&
            requested.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0) {
            call.printError(QStringLiteral("no language file %1.lng in %2")
                                .arg(requested, QDir::toNativeSeparators(settings.languageFolder)));
            return CliExit::kUsage;
        }
    } else {
        strings = workspaceStrings(*workspace, call);
    }

    const Result<QByteArray> pdf =
        commissioningReport(QFileInfo(*projectFolder).absoluteFilePath(), strings, options);
    if (!pdf) {
        call.printError(pdf.error().message);
        return CliExit::kUsage;
    }
    if (const Status written = writeFileAtomically(out, *pdf); !written) {
        call.printError(written.error().message);
        return CliExit::kRefused;
    }
    return CliExit::kSuccess;
}

} // namespace

CliCommand reportCommand()
{
    return {"report",
            "Writes the commissioning report of a configuration as a PDF file.",
            kArguments,
            kOptions,
            runReportCommand,
            "The report holds a title page with the SHA-256 of the compiled images, the "
            "communication settings the network equipment uses (passwords and PINs only as "
            "\"set\" or \"not set\"), the certificates, the topic tables, the three CANopen "
            "tables, the map of the data array and the findings of the project check. A "
            "document that cannot be read stops it with status 2; nothing is written then."};
}
