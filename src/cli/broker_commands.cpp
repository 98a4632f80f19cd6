#include "broker/certificate_check.h"
#include "broker/connection_settings.h"
#include "broker/connection_test.h"
#include "cli/commands.h"
#include "image/image_compiler.h"
#include "settings/par_gen_document.h"

// Qt
#include <QDateTime>
#include <QFileInfo>

// standard
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

void printLine(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The connection settings of the saved configuration in the project folder the call names;
// nothing (said on standard error) when they cannot be read.
std::optional<ConnectionSettings> loadProject(const CliCall &call)
{
    const std::optional<QString> projectFolder = call.projectFolder();
    if (!projectFolder)
        return std::nullopt;
    const DocumentPaths paths = ImageCompiler::pathsInProject(*projectFolder);
    if (!QFileInfo::exists(paths.parGen)) {
        call.printError(
            QStringLiteral("%1 does not exist: there are no settings to test").arg(paths.parGen));
        return std::nullopt;
    }
    const Result<ParGenDocument> settings = ParGenDocument::load(paths.parGen);
    if (!settings) {
        call.printError(settings.error().message);
        return std::nullopt;
    }
    Result<ConnectionSettings> connection =
        readConnectionSettings(*settings, paths.certificates, paths.mqttSetTopic);
    if (!connection) {
        call.printError(connection.error().message);
        return std::nullopt;
    }
    return std::move(*connection);
}

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr CliOption kTestOptions[] = {
    {"timeout", "SECONDS",
     "The time limit of the whole test in seconds, from 0.1 to 3600; by default 10."},
};

int runTestConnectionCommand(const CliCall &call)
{
    double timeout = double(ConnectionTest::kDefaultTimeLimit.count()) / 1000.0;
    if (call.isSet("timeout")) {
        bool ok = false;
        timeout = call.value("timeout").toDouble(&ok);
        if (!ok || !(timeout >= 0.1 && timeout <= 3600.0)) // NaN included
            return call.usageError(
                QStringLiteral("--timeout needs a number of seconds from 0.1 to 3600"));
    }
    const std::optional<ConnectionSettings> settings = loadProject(call);
    if (!settings)
        return CliExit::kUsage;

    printLine(QStringLiteral("Testing %1 port %2%3 (time limit %4 s); nothing is published.")
                  .arg(QString::fromUtf8(settings->host))
                  .arg(settings->port)
                  .arg(settings->tls ? QStringLiteral(" with TLS") : QString())
                  .arg(timeout));
    ConnectionTest test(*settings);
    test.setTimeLimit(std::chrono::milliseconds(qint64(timeout * 1000.0)));
    ConnectionTest::Observer observer;
    observer.finished = [](const ConnectionStep &step) {
        for (const QString &line : formatConnectionStep(step))
            printLine(line);
    };
    const ConnectionTestReport report = test.run(observer);
    printLine(QStringLiteral("%1 in %2 ms")
                  .arg(report.passed() ? QStringLiteral("Connection test passed")
                                       : QStringLiteral("Connection test FAILED"))
                  .arg(report.milliseconds));
    if (!report.passed())
        return CliExit::kRefused;
    const bool warned = std::any_of(report.steps.begin(), report.steps.end(), [](const auto &step) {
        return step.outcome == StepOutcome::Warning;
    });
    return warned ? CliExit::kWarnings : CliExit::kSuccess;
}

int runCheckCertificatesCommand(const CliCall &call)
{
    const std::optional<ConnectionSettings> settings = loadProject(call);
    if (!settings)
        return CliExit::kUsage;
    const CertificateReport report = checkCertificates(*settings, QDateTime::currentDateTimeUtc());
    static const char *const kMarks[] = {"--", "OK", "WARN", "FAIL"};
    for (const CertificateStatus &file : report.files) {
        QString line = QStringLiteral("[%1] %2")
                           .arg(QLatin1String(kMarks[int(file.level)]), -4)
                           .arg(tlsRoleName(file.role), -19);
        if (!file.fileName.isEmpty())
            line += file.fileName + QStringLiteral(": ");
        printLine(line + file.summary);
        for (const QString &detail : file.details)
            printLine(QStringLiteral("       ") + detail);
    }
    if (!settings->tls)
        printLine(QStringLiteral("TLS is off: the gateway does not use these files now."));
    switch (report.worst()) {
    case CertificateLevel::Error:
        return CliExit::kRefused;
    case CertificateLevel::Warning:
        return CliExit::kWarnings;
    default:
        return CliExit::kSuccess;
    }
}

} // namespace

CliCommand testConnectionCommand()
{
    return {"test-connection", "Connects to the configuration's broker and reports each step.",
            kArguments, kTestOptions, runTestConnectionCommand};
}

CliCommand checkCertificatesCommand()
{
    return {"check-certificates",
            "Checks the TLS files of a configuration.",
            kArguments,
            {},
            runCheckCertificatesCommand};
}
