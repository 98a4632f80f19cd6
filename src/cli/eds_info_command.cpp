#include "canopen/eds_reader.h"
#include "cli/commands.h"

// Qt
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr CliArgument kArguments[] = {{"FILE", "Another CANopen device's EDS or DCF file."}};

constexpr CliOption kOptions[] = {
    {"node-id", "N",
     "The device's node ID, from 1 to 127, for the COB-IDs that depend on it ($NODEID); by "
     "default a DCF's own, else none and those COB-IDs stay as written."},
    {"json", nullptr, "Prints the device, its objects, its PDOs and the problems as JSON."},
};

QString hex(quint32 value, int digits)
{
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString optionalNumber(const std::optional<int> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

QString objectTypeName(EdsObjectType type)
{
    switch (type) {
    case EdsObjectType::Null:
        return QStringLiteral("NULL");
    case EdsObjectType::Domain:
        return QStringLiteral("DOMAIN");
    case EdsObjectType::DefType:
        return QStringLiteral("DEFTYPE");
    case EdsObjectType::DefStruct:
        return QStringLiteral("DEFSTRUCT");
    case EdsObjectType::Var:
        return QStringLiteral("VAR");
    case EdsObjectType::Array:
        return QStringLiteral("ARRAY");
    case EdsObjectType::Record:
        return QStringLiteral("RECORD");
    }
    return QStringLiteral("?");
}

QString directionName(EdsPdoDirection direction)
{
    return direction == EdsPdoDirection::Receive ? QStringLiteral("receive")
                                                 : QStringLiteral("transmit");
}

// "RPDO1 COB-ID 0x185 ..." and one line per mapped object below it.
QString pdoText(const EdsDevicePdo &pdo)
{
    QString cobId = QStringLiteral("-");
    if (pdo.cobId)
        cobId = hex(pdo.canId(), 3) + (pdo.enabled() ? QString() : QStringLiteral(" (not in use)"));
    else if (!pdo.cobIdText.isEmpty())
        cobId = pdo.cobIdText;
    QString text = QStringLiteral("%1%2 %3/%4  COB-ID %5  transmission type %6  inhibit time %7  "
                                  "event time %8  %9 bytes\n")
                       .arg(pdo.direction == EdsPdoDirection::Receive ? QStringLiteral("RPDO")
                                                                      : QStringLiteral("TPDO"))
                       .arg(pdo.number)
                       .arg(hex(pdo.communicationIndex, 4), hex(pdo.mappingIndex, 4), cobId,
                            optionalNumber(pdo.transmissionType), optionalNumber(pdo.inhibitTime),
                            optionalNumber(pdo.eventTime))
                       .arg(pdo.dataBytes());
    for (const EdsMappedObject &mapped : pdo.mapped)
        text += QStringLiteral("  %1.%2  %3 bits  %4\n")
                    .arg(hex(mapped.index, 4), hex(mapped.subIndex, 2))
                    .arg(mapped.bits)
                    .arg(mapped.found   ? mapped.name
                         : mapped.dummy ? mapped.name + QStringLiteral(" (dummy not "
                                                                       "in use)")
                                        : QStringLiteral("(not in this device)"));
    for (const QString &note : pdo.notes)
        text += QStringLiteral("  note: %1\n").arg(note);
    return text;
}

QByteArray deviceText(const EdsDevice &device, std::optional<int> nodeId,
                      const QList<EdsDevicePdo> &pdos)
{
    const auto number = [](const std::optional<quint32> &value) {
        return value ? hex(*value, 8) : QStringLiteral("-");
    };
    QStringList rates;
    for (int rate : device.baudRates)
        rates.append(QString::number(rate));
    QString text =
        QStringLiteral("Device: %1\nVendor: %2 (%3)\nProduct number: %4\n"
                       "Revision: %5\nOrder code: %6\nBaud rates (kbit/s): %7\n"
                       "Node ID: %8\nObjects: %9\n")
            .arg(device.productName, device.vendorName, number(device.vendorNumber),
                 number(device.productNumber), number(device.revisionNumber), device.orderCode,
                 rates.join(QStringLiteral(", ")), optionalNumber(nodeId))
            .arg(QStringLiteral("%1, sub-objects %2")
                     .arg(device.objects.size())
                     .arg(device.subObjectCount()));
    text += QStringLiteral("\nIndex   Sub   Type            Bytes  Access  PDO  Default  Name\n");
    for (const EdsDeviceObject &object : device.objects) {
        if (object.hasSubObjects())
            text += QStringLiteral("%1        %2  %3\n")
                        .arg(hex(object.index, 4), objectTypeName(object.type).leftJustified(31),
                             object.name);
        for (const EdsDeviceSubObject &value : object.subObjects)
            text +=
                QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8\n")
                    .arg(hex(object.index, 4),
                         object.hasSubObjects() ? hex(value.subIndex, 2) : QStringLiteral("    "),
                         edsDataTypeName(value.dataType).leftJustified(14),
                         QString::number(value.size).leftJustified(5),
                         edsAccessText(value.access).leftJustified(6),
                         value.pdoMapping ? QStringLiteral("yes") : QStringLiteral("no "),
                         value.value().isEmpty() ? QStringLiteral("-") : value.value(), value.name);
    }
    text += QStringLiteral("\nPDOs\n");
    for (const EdsDevicePdo &pdo : pdos)
        text += pdoText(pdo);
    if (pdos.isEmpty())
        text += QStringLiteral("none\n");
    return text.toUtf8();
}

QByteArray deviceJson(const EdsDevice &device, std::optional<int> nodeId,
                      const QList<EdsDevicePdo> &pdos)
{
    const auto optional = [](const auto &value) {
        return value ? QJsonValue(qint64(*value)) : QJsonValue();
    };
    QJsonArray objects;
    for (const EdsDeviceObject &object : device.objects) {
        QJsonArray subObjects;
        for (const EdsDeviceSubObject &value : object.subObjects) {
            QJsonObject sub{
                {QStringLiteral("subIndex"), value.subIndex},
                {QStringLiteral("name"), value.name},
                {QStringLiteral("dataType"), value.dataType},
                {QStringLiteral("dataTypeName"), edsDataTypeName(value.dataType)},
                {QStringLiteral("size"), value.size},
                {QStringLiteral("access"), edsAccessText(value.access)},
                {QStringLiteral("pdoMapping"), value.pdoMapping},
                {QStringLiteral("lowLimit"), value.lowLimit},
                {QStringLiteral("highLimit"), value.highLimit},
                {QStringLiteral("defaultValue"), value.defaultValue},
            };
            if (value.parameterValue)
                sub.insert(QStringLiteral("parameterValue"), *value.parameterValue);
            subObjects.append(sub);
        }
        QJsonArray links;
        for (quint16 link : object.objectLinks)
            links.append(link);
        objects.append(QJsonObject{{QStringLiteral("index"), object.index},
                                   {QStringLiteral("name"), object.name},
                                   {QStringLiteral("objectType"), objectTypeName(object.type)},
                                   {QStringLiteral("subObjects"), subObjects},
                                   {QStringLiteral("objectLinks"), links}});
    }
    QJsonArray pdoArray;
    for (const EdsDevicePdo &pdo : pdos) {
        QJsonArray mapped;
        for (const EdsMappedObject &entry : pdo.mapped)
            mapped.append(QJsonObject{{QStringLiteral("index"), entry.index},
                                      {QStringLiteral("subIndex"), entry.subIndex},
                                      {QStringLiteral("bits"), entry.bits},
                                      {QStringLiteral("name"), entry.name},
                                      {QStringLiteral("found"), entry.found},
                                      {QStringLiteral("dummy"), entry.dummy}});
        pdoArray.append(QJsonObject{
            {QStringLiteral("direction"), directionName(pdo.direction)},
            {QStringLiteral("number"), pdo.number},
            {QStringLiteral("communicationIndex"), pdo.communicationIndex},
            {QStringLiteral("mappingIndex"), pdo.mappingIndex},
            {QStringLiteral("cobIdText"), pdo.cobIdText},
            {QStringLiteral("cobId"), optional(pdo.cobId)},
            {QStringLiteral("canId"), pdo.cobId ? QJsonValue(qint64(pdo.canId())) : QJsonValue()},
            {QStringLiteral("enabled"), pdo.enabled()},
            {QStringLiteral("transmissionType"), optional(pdo.transmissionType)},
            {QStringLiteral("inhibitTime"), optional(pdo.inhibitTime)},
            {QStringLiteral("eventTime"), optional(pdo.eventTime)},
            {QStringLiteral("dataBytes"), pdo.dataBytes()},
            {QStringLiteral("mapped"), mapped},
            {QStringLiteral("notes"), QJsonArray::fromStringList(pdo.notes)},
        });
    }
    QJsonArray problems;
    for (const EdsProblem &problem : device.problems)
        problems.append(device.problemText(problem));
    QJsonArray rates;
    for (int rate : device.baudRates)
        rates.append(rate);
    const QJsonObject root{
        {QStringLiteral("productName"), device.productName},
        {QStringLiteral("vendorName"), device.vendorName},
        {QStringLiteral("vendorNumber"), optional(device.vendorNumber)},
        {QStringLiteral("productNumber"), optional(device.productNumber)},
        {QStringLiteral("revisionNumber"), optional(device.revisionNumber)},
        {QStringLiteral("orderCode"), device.orderCode},
        {QStringLiteral("baudRates"), rates},
        {QStringLiteral("nodeId"), optional(nodeId)},
        {QStringLiteral("objects"), objects},
        {QStringLiteral("pdos"), pdoArray},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("problemsLeftOut"), device.problemsLeftOut},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// eds-info FILE: what another device's data sheet declares. A file with problems is read as
// far as it goes, its problems are said on standard error (in the JSON with --json) and the
// status is kWarnings; a file that cannot be read is kUsage.
int runEdsInfoCommand(const CliCall &call)
{
    std::optional<int> nodeId;
    if (call.isSet("node-id")) {
        const std::optional<double> given = call.numberOption("node-id", "a node ID", 1, 127, 0);
        if (!given)
            return CliExit::kUsage;
        if (*given != int(*given))
            return call.usageError(QStringLiteral("--node-id needs a node ID from 1 to 127"));
        nodeId = int(*given);
    }
    const Result<EdsDevice> device = readEdsFile(call.argument(0));
    if (!device) {
        call.printError(device.error().message);
        return CliExit::kUsage;
    }
    if (!nodeId)
        nodeId = device->nodeId;
    const QList<EdsDevicePdo> pdos = edsDevicePdos(*device, nodeId);
    const bool json = call.isSet("json");
    if (!json) {
        for (const EdsProblem &problem : device->problems)
            call.printError(device->problemText(problem));
        if (device->problemsLeftOut > 0)
            call.printError(
                QStringLiteral("%1 more problems not listed").arg(device->problemsLeftOut));
    }
    if (!writeStandardOutput(json ? deviceJson(*device, nodeId, pdos)
                                  : deviceText(*device, nodeId, pdos))) {
        call.printError(QStringLiteral("cannot write to standard output"));
        return CliExit::kRefused;
    }
    return device->problems.isEmpty() ? CliExit::kSuccess : CliExit::kWarnings;
}

} // namespace

CliCommand edsInfoCommand()
{
    return {"eds-info",
            "Prints what another CANopen device's EDS or DCF file declares: the device, its "
            "objects and its PDOs.",
            kArguments,
            kOptions,
            runEdsInfoCommand,
            "A damaged file is read as far as it goes; each problem is said on standard error "
            "with its line and key, and the status is 3."};
}
