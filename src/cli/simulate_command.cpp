#include "cli/commands.h"
#include "image/image_compiler.h"
#include "image/image_reader.h"
#include "virtual_gateway/virtual_gateway.h"

// Qt
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// standard
#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr CliArgument kArguments[] = {{"PROJECT_DIR", "The project folder."}};
constexpr double kDurationHigh = 31536000.0; // a year
constexpr CliOption kOptions[] = {
    {"images", "DIR",
     "Runs bank1.bin and bank2.bin of DIR instead of compiling the project's documents; when "
     "DIR holds images.sha256, the pair must be the one it records."},
    {"broker", "BROKER",
     "HOST or HOST:PORT of the broker to connect to instead of the image's (a test "
     "broker); without a port the image's port."},
    {"client-id", "ID",
     "The client ID; by default the image's with \"-virtual\" added, so that a gateway "
     "connected with the image's ID keeps its connection."},
    {"set", "IN:POS=HEX",
     "Sets bytes of IN before the start, from byte POS (0 to 1439) on, to the hexadecimal "
     "bytes HEX; may be given more than once.",
     true},
    {"can-listen", "PORT",
     "The TCP port of the virtual CAN bus, 29536 (socketcand's) by default; 0 takes a free "
     "port, which the log names."},
    {"can-address", "ADDRESS",
     "The address of this machine the CAN bus listens on, instead of 127.0.0.1 (only "
     "programs on this machine can join then)."},
    {"no-can", nullptr, "Runs without the CAN bus."},
    {"duration", "SECONDS", "Ends after that many seconds, from 0.1 to 31536000."},
    {"json", nullptr, "Prints the log as JSON lines."},
};
constexpr const char kDetails[] =
    "Runs the gateway's MQTT side from its two images against a broker: publish rows read "
    "IN, subscribe rows write OUT. Every entry of the log is printed as it happens. "
    "The gateway hosts a virtual CAN bus, a TCP server speaking the raw mode of the "
    "socketcand protocol on channel can0, that any CAN tool with a socketcand interface joins "
    "(python-can: interface socketcand, channel can0); --no-can runs without it. Line "
    "commands on standard input: \"set IN:POS HEX\" sets bytes of IN, \"publish ROW\" "
    "publishes a publish row now, \"show IN|OUT POS LEN\" prints bytes of an area, \"quit\" "
    "ends. The run ends on quit, Ctrl+C or after --duration.";

std::atomic<bool> g_interrupted{false};

extern "C" void onSignal(int)
{
    g_interrupted = true;
}

std::mutex g_outputMutex;

void printOut(const QByteArray &line)
{
    std::lock_guard lock(g_outputMutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// "IN:POS=HEX" (from --set) or "IN:POS HEX" (a line command): the position and the bytes.
struct SetValue
{
    int position = 0;
    QByteArray bytes;
};
Result<SetValue> parseSet(const QString &text, QChar separator)
{
    const qsizetype split = text.indexOf(separator);
    const QString place = split < 0 ? text : text.left(split);
    const QString hex = split < 0 ? QString() : text.mid(split + 1).trimmed();
    if (!place.startsWith(QLatin1String("IN:")))
        return Error{QStringLiteral("'%1' does not name bytes of IN: IN:POS%2HEX, for example "
                                    "IN:10%2%3")
                         .arg(text, QString(separator), QStringLiteral("0A0B"))};
    bool ok = false;
    const int position = place.mid(3).toInt(&ok, 10);
    if (!ok || position < 0 || position >= kGatewayAreaSize)
        return Error{QStringLiteral("'%1' is no byte position of IN (0 to %2)")
                         .arg(place.mid(3))
                         .arg(kGatewayAreaSize - 1)};
    static const QRegularExpression hexBytes(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    if (!hexBytes.match(hex).hasMatch())
        return Error{QStringLiteral("'%1' is not hexadecimal bytes (two digits a byte, for "
                                    "example 0A0B)")
                         .arg(hex)};
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (position + bytes.size() > kGatewayAreaSize)
        return Error{QStringLiteral("%1 bytes from %2 run past the end of IN (%3 bytes)")
                         .arg(bytes.size())
                         .arg(position)
                         .arg(kGatewayAreaSize)};
    return SetValue{position, bytes};
}

// Reads line commands from standard input without blocking the run.
class StandardInput
{
public:
    // The complete lines that arrived within timeoutMs; ended() once standard input is closed.
    QList<QByteArray> lines(int timeoutMs)
    {
        QList<QByteArray> result;
        if (m_ended)
            return result;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) > 0) {
            char buffer[4096];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                m_ended = true;
            else
                m_pending.append(buffer, n);
        }
        qsizetype newline;
        while ((newline = m_pending.indexOf('\n')) >= 0) {
            result.append(m_pending.left(newline).trimmed());
            m_pending.remove(0, newline + 1);
        }
        if (m_ended && !m_pending.trimmed().isEmpty())
            result.append(m_pending.trimmed());
        return result;
    }
    bool ended() const { return m_ended; }

private:
    QByteArray m_pending;
    bool m_ended = false;
};

// Runs one line command; false for quit.
bool runLine(const CliCall &call, VirtualGateway &gateway, const QByteArray &line, bool json)
{
    const QString text = QString::fromUtf8(line);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString &command = words[0];
    if (command == QLatin1String("quit"))
        return false;
    if (command == QLatin1String("set") && words.size() == 3) {
        const Result<SetValue> value =
            parseSet(words[1] + QLatin1Char(' ') + words[2], QLatin1Char(' '));
        if (!value)
            call.printError(value.error().message);
        else if (Status set = gateway.setIn(value->position, value->bytes); !set)
            call.printError(set.error().message);
        return true;
    }
    if (command == QLatin1String("publish") && words.size() == 2) {
        bool ok = false;
        const int row = words[1].toInt(&ok);
        if (!ok)
            call.printError(QStringLiteral("'%1' is no row number").arg(words[1]));
        else if (Status published = gateway.publishNow(row); !published)
            call.printError(published.error().message);
        return true;
    }
    if (command == QLatin1String("show") && words.size() == 4 &&
        (words[1] == QLatin1String("IN") || words[1] == QLatin1String("OUT"))) {
        bool okPosition = false;
        bool okLength = false;
        const int position = words[2].toInt(&okPosition);
        const int length = words[3].toInt(&okLength);
        if (!okPosition || !okLength || position < 0 || length < 1 ||
            position + length > kGatewayAreaSize) {
            call.printError(QStringLiteral("show takes a position from 0 and a length of at "
                                           "least 1 inside the area (%1 bytes)")
                                .arg(kGatewayAreaSize));
            return true;
        }
        const GatewayArea area =
            words[1] == QLatin1String("IN") ? GatewayArea::In : GatewayArea::Out;
        const QByteArray bytes = gateway.area(area, position, length);
        if (json) {
            QJsonObject o;
            o.insert(QStringLiteral("event"), QStringLiteral("show"));
            o.insert(QStringLiteral("area"), words[1]);
            o.insert(QStringLiteral("position"), position);
            o.insert(QStringLiteral("bytes"), QString::fromLatin1(bytes.toHex()));
            printOut(QJsonDocument(o).toJson(QJsonDocument::Compact));
        } else {
            printOut(QStringLiteral("%1 %2 ... %3: %4")
                         .arg(words[1])
                         .arg(position)
                         .arg(position + length - 1)
                         .arg(QString::fromLatin1(bytes.toHex(' ').toUpper()))
                         .toUtf8());
        }
        return true;
    }
    call.printError(QStringLiteral("unknown line command '%1'; the commands are set IN:POS HEX, "
                                   "publish ROW, show IN|OUT POS LEN and quit")
                        .arg(text));
    return true;
}

int runSimulateCommand(const CliCall &call)
{
    const std::optional<double> duration =
        call.numberOption("duration", "a number of seconds", 0.1, kDurationHigh, 0);
    if (!duration)
        return CliExit::kUsage;
    GatewayOverrides overrides;
    if (call.isSet("broker")) {
        const Result<std::pair<QByteArray, int>> broker = parseBrokerAddress(call.value("broker"));
        if (!broker)
            return call.usageError(QStringLiteral("--broker ") + broker.error().message);
        overrides.host = broker->first;
        overrides.port = broker->second;
    }
    if (call.isSet("client-id"))
        overrides.clientId = call.value("client-id").toUtf8();
    if (call.isSet("no-can")) {
        if (call.isSet("can-listen") || call.isSet("can-address"))
            return call.usageError(
                QStringLiteral("--no-can leaves no bus for --can-listen or --can-address"));
    } else {
        CanBus::Options bus;
        if (call.isSet("can-listen")) {
            bool ok = false;
            const uint port = call.value("can-listen").toUInt(&ok);
            if (!ok || port > 65535)
                return call.usageError(QStringLiteral("--can-listen '%1' is no port (0 to 65535)")
                                           .arg(call.value("can-listen")));
            bus.port = quint16(port);
        }
        if (call.isSet("can-address")) {
            const QHostAddress address(call.value("can-address"));
            if (address.isNull())
                return call.usageError(QStringLiteral("--can-address '%1' is no IP address")
                                           .arg(call.value("can-address")));
            bus.address = address;
        }
        overrides.canBus = bus;
    }
    QList<SetValue> initial;
    for (const QString &set : call.values("set")) {
        const Result<SetValue> value = parseSet(set, QLatin1Char('='));
        if (!value)
            return call.usageError(QStringLiteral("--set ") + value.error().message);
        initial.append(*value);
    }
    const std::optional<QString> projectFolder = call.projectFolder();
    if (!projectFolder)
        return CliExit::kUsage;

    Result<DeviceImages> images = Error{};
    if (call.isSet("images")) {
        images = readImageFolder(call.value("images"));
        if (!images) {
            call.printError(images.error().message);
            return CliExit::kUsage;
        }
    } else {
        const Project project = Project::readFiles(Set_Files(QDir(*projectFolder).absolutePath()));
        for (ProjectFile file : kProjectFiles)
            if (!call.readable(project.xml(file)))
                return CliExit::kUsage;
        ImageCompiler compiler;
        images = compiler.Compile_Image(project);
        if (!images) {
            call.printError(images.error().message);
            return statusOfStoppedRun(*projectFolder, images.error());
        }
    }
    const Result<DeviceImageContent> content = readDeviceImages(images->bank1, images->bank2);
    if (!content) {
        call.printError(content.error().message);
        return CliExit::kUsage;
    }

    const bool json = call.isSet("json");
    VirtualGateway gateway(gatewayConfigOf(*content), overrides, [json](const GatewayEvent &e) {
        printOut(json ? gatewayEventJson(e) : gatewayEventLine(e).toUtf8());
    });
    for (const SetValue &value : initial)
        if (Status set = gateway.setInitial(value.position, value.bytes); !set)
            return call.usageError(set.error().message);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (Status started = gateway.start(); !started) {
        call.printError(started.error().message);
        return CliExit::kRefused;
    }
    QElapsedTimer clock;
    clock.start();
    StandardInput input;
    bool running = true;
    while (running && !g_interrupted) {
        if (*duration > 0 && clock.elapsed() >= qint64(*duration * 1000))
            break;
        if (input.ended()) {
            usleep(20000);
            continue;
        }
        for (const QByteArray &line : input.lines(20))
            if (!runLine(call, gateway, line, json)) {
                running = false;
                break;
            }
    }
    gateway.stop();
    return CliExit::kSuccess;
}

} // namespace

CliCommand simulateCommand()
{
    return {"simulate",
            "Runs the gateway from the compiled images: its MQTT side against a broker, and a "
            "virtual CAN bus.",
            kArguments,
            kOptions,
            runSimulateCommand,
            kDetails};
}
