#include "broker/certificate_check.h"
#include "broker/connection_settings.h"
#include "broker/connection_test.h"
#include "cli/commands.h"
#include "image/image_compiler.h"
#include "settings/par_gen_document.h"

// Qt
#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// standard
#include <algorithm>
#include <cmath>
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
constexpr double kTimeoutLow = 0.1;
constexpr double kTimeoutHigh = 3600.0;
constexpr CliOption kTestOptions[] = {
    {"timeout", "SECONDS",
     "The time limit of the whole test in seconds, from 0.1 to 3600; by default 10."},
};

int runTestConnectionCommand(const CliCall &call)
{
    const std::optional<double> timeout =
        call.numberOption("timeout", "a number of seconds", kTimeoutLow, kTimeoutHigh,
                          double(ConnectionTest::kDefaultTimeLimit.count()) / 1000.0);
    if (!timeout)
        return CliExit::kUsage;
    const std::optional<ConnectionSettings> settings = loadProject(call);
    if (!settings)
        return CliExit::kUsage;

    printLine(QStringLiteral("Testing %1 port %2%3 (time limit %4 s); nothing is published.")
                  .arg(QString::fromUtf8(settings->host))
                  .arg(settings->port)
                  .arg(settings->tls ? QStringLiteral(" with TLS") : QString())
                  .arg(*timeout));
    ConnectionTest test(*settings);
    test.setTimeLimit(std::chrono::milliseconds(std::llround(*timeout * 1000.0)));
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

constexpr CliOption kCertificateOptions[] = {
    {"json", nullptr,
     "Prints the report as a JSON array, one object per file (role, file, level, summary, "
     "details, and the first certificate's subject and issuer whole), for scripts."},
};

// The report as JSON. The summary and details cut long names as on the terminal; the subject
// and issuer are whole.
QByteArray certificatesJson(const CertificateReport &report)
{
    static const char *const kLevels[] = {"none", "ok", "warning", "error"};
    QJsonArray files;
    for (const CertificateStatus &file : report.files)
        files.append(QJsonObject{
            {QStringLiteral("role"), tlsRoleName(file.role)},
            {QStringLiteral("file"), file.fileName},
            {QStringLiteral("level"), QLatin1String(kLevels[int(file.level)])},
            {QStringLiteral("summary"), file.summary},
            {QStringLiteral("details"), QJsonArray::fromStringList(file.details)},
            {QStringLiteral("subject"), file.subject},
            {QStringLiteral("issuer"), file.issuer},
        });
    return QJsonDocument(files).toJson(QJsonDocument::Indented);
}

int exitStatusOf(const CertificateReport &report)
{
    switch (report.worst()) {
    case CertificateLevel::Error:
        return CliExit::kRefused;
    case CertificateLevel::Warning:
        return CliExit::kWarnings;
    default:
        return CliExit::kSuccess;
    }
}

int runCheckCertificatesCommand(const CliCall &call)
{
    const std::optional<ConnectionSettings> settings = loadProject(call);
    if (!settings)
        return CliExit::kUsage;
    const CertificateReport report = checkCertificates(*settings, QDateTime::currentDateTimeUtc());
    if (call.isSet("json")) {
        if (!writeStandardOutput(certificatesJson(report))) {
            call.printError(QStringLiteral("cannot write to standard output"));
            return CliExit::kRefused;
        }
        return exitStatusOf(report);
    }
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
    return exitStatusOf(report);
}

} // namespace

CliCommand testConnectionCommand()
{
    return {"test-connection", "Connects to the configuration's broker and reports each step.",
            kArguments, kTestOptions, runTestConnectionCommand};
}

CliCommand checkCertificatesCommand()
{
    return {"check-certificates", "Checks the TLS files of a configuration.", kArguments,
            kCertificateOptions, runCheckCertificatesCommand};
}
