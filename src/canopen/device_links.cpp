#include "canopen/device_links.h"

#include "base/atomic_file.h"
#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "common/cell_number.h"
#include "common/document_paths.h"
#include "common/xml_file.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr struct
{
    LinkTable table;
    const char *name;
} kTableNames[] = {{LinkTable::SdoRead, "SDO_Read"},
                   {LinkTable::SdoWrite, "SDO_Write"},
                   {LinkTable::PdoReceive, "Receive_PDO"},
                   {LinkTable::PdoTransmit, "Transmit_PDO"}};

std::optional<LinkTable> tableNamed(const QString &name)
{
    for (const auto &entry : kTableNames)
        if (name == QLatin1String(entry.name))
            return entry.table;
    return std::nullopt;
}

std::optional<long long> numberAttribute(const pugi::xml_node &node, const char *name)
{
    return tryParseCellNumber(QByteArrayView(node.attribute(name).value()));
}

std::optional<long long> cellNumber(const GridTable &grid, int row, int column)
{
    return tryParseCellNumber(grid.cell(row, column));
}

bool rowMatches(const DeviceLink &link, const GridTable &grid, int row)
{
    if (isPdoTable(link.table))
        return cellNumber(grid, row, PdoReceiveColumn::COB_ID) == (long long)link.cobId;
    return cellNumber(grid, row, SdoClientReadColumn::Device_ID) == link.nodeId &&
           cellNumber(grid, row, SdoClientReadColumn::Index) == link.index &&
           cellNumber(grid, row, SdoClientReadColumn::SubIndex) == link.subIndex;
}

// Rows before the first blank key cell (the key is column 1 in all four tables).
int usedRows(const GridTable &grid)
{
    int row = 1;
    while (row <= grid.lastRow() && !isBlankCell(grid.cell(row, 1)))
        ++row;
    return row - 1;
}

void markCell(UsedBytes &used, const QString &text)
{
    const std::optional<long long> byte = tryParseCellNumber(text);
    if (byte && *byte >= 0 && *byte < kDataArraySize)
        used.set(size_t(*byte));
}

} // namespace

QString linkTableName(LinkTable table)
{
    for (const auto &entry : kTableNames)
        if (entry.table == table)
            return QLatin1String(entry.name);
    return QString();
}

bool isPdoTable(LinkTable table)
{
    return table == LinkTable::PdoReceive || table == LinkTable::PdoTransmit;
}

QString hexCell(quint32 value, int digits)
{
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString linkObjectText(const DeviceLink &link)
{
    if (isPdoTable(link.table))
        return (link.table == LinkTable::PdoReceive
                    ? QCoreApplication::translate("DeviceLinks", "%1 transmit PDO %2")
                    : QCoreApplication::translate("DeviceLinks", "%1 receive PDO %2"))
            .arg(link.deviceFile)
            .arg(link.pdoNumber);
    return QCoreApplication::translate("DeviceLinks", "%1 object %2:%3")
        .arg(link.deviceFile, hexCell(link.index, 4),
             QString::number(link.subIndex, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

QString deviceLinksFileName()
{
    return QStringLiteral("devices.xml");
}

QString deviceLinksPath(const QString &projectFolder)
{
    return joinPath(projectFolder, deviceLinksFileName());
}

DeviceLinksFile readDeviceLinks(const QString &path)
{
    DeviceLinksFile file;
    if (!QFileInfo::exists(path) && !isSymbolicLinkEntry(path))
        return file;
    pugi::xml_document doc;
    if (const Status loaded = loadXmlFile(path, doc); !loaded) {
        file.problems.append(loaded.error().message);
        return file;
    }
    const QString shown = QDir::toNativeSeparators(path);
    int number = 0;
    for (const pugi::xml_node &node : firstRootElement(doc).children("link")) {
        ++number;
        DeviceLink link;
        const std::optional<LinkTable> table = tableNamed(xmlAttribute(node, "table"));
        const std::optional<long long> row = numberAttribute(node, "row");
        const std::optional<long long> nodeId = numberAttribute(node, "node");
        link.deviceFile = xmlAttribute(node, "file");
        bool ok = table && row && *row >= 1 && nodeId && *nodeId >= 1 && *nodeId <= 127 &&
                  !link.deviceFile.isEmpty() &&
                  link.deviceFile == QFileInfo(link.deviceFile).fileName();
        if (ok) {
            link.table = *table;
            link.row = int(*row);
            link.nodeId = int(*nodeId);
            if (isPdoTable(link.table)) {
                const std::optional<long long> pdo = numberAttribute(node, "pdo");
                const std::optional<long long> cobId = numberAttribute(node, "cobid");
                const std::optional<long long> dimension = numberAttribute(node, "dimension");
                ok = pdo && *pdo >= 1 && *pdo <= 512 && cobId && *cobId >= 0 &&
                     *cobId <= 0x1FFFFFFF && dimension && *dimension >= 0 && *dimension <= 64;
                if (ok) {
                    link.pdoNumber = int(*pdo);
                    link.cobId = quint32(*cobId);
                    link.dimension = int(*dimension);
                }
            } else {
                const std::optional<long long> index = numberAttribute(node, "index");
                const std::optional<long long> sub = numberAttribute(node, "subindex");
                const std::optional<long long> size = numberAttribute(node, "size");
                ok = index && *index >= 0 && *index <= 0xFFFF && sub && *sub >= 0 && *sub <= 0xFF &&
                     size && *size >= 0 && *size <= 0xFFFF;
                if (ok) {
                    link.index = quint16(*index);
                    link.subIndex = quint8(*sub);
                    link.size = int(*size);
                    link.access = xmlAttribute(node, "access");
                }
            }
        }
        if (ok)
            file.links.append(link);
        else
            file.problems.append(QCoreApplication::translate(
                                     "DeviceLinks", "%1: link %2 cannot be read and is left out")
                                     .arg(shown)
                                     .arg(number));
    }
    return file;
}

QByteArray deviceLinksXml(const QList<DeviceLink> &links)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Devices");
    root.append_child(pugi::node_comment).set_value("SW_VERSION = 1.001");
    for (const DeviceLink &link : links) {
        pugi::xml_node node = root.append_child("link");
        const auto set = [&](const char *name, const QString &value) {
            node.append_attribute(name).set_value(toXmlUtf8(value).constData());
        };
        set("table", linkTableName(link.table));
        set("row", QString::number(link.row));
        set("file", link.deviceFile);
        set("node", QString::number(link.nodeId));
        if (isPdoTable(link.table)) {
            set("pdo", QString::number(link.pdoNumber));
            set("cobid", hexCell(link.cobId, 3));
            set("dimension", QString::number(link.dimension));
        } else {
            set("index", hexCell(link.index, 4));
            set("subindex", hexCell(link.subIndex, 2));
            set("size", QString::number(link.size));
            set("access", link.access);
        }
    }
    return serializeXml(doc);
}

int linkedRow(const DeviceLink &link, const GridTable &grid)
{
    const int rows = usedRows(grid);
    if (link.row >= 1 && link.row <= rows && rowMatches(link, grid, link.row))
        return link.row;
    for (int row = 1; row <= rows; ++row)
        if (rowMatches(link, grid, row))
            return row;
    return 0;
}

QList<DeviceLink> currentLinks(const QList<DeviceLink> &links,
                               const std::function<const GridTable *(LinkTable)> &grids)
{
    QList<DeviceLink> kept;
    QList<std::pair<LinkTable, int>> taken;
    for (DeviceLink link : links) {
        const GridTable *grid = grids(link.table);
        if (!grid)
            continue;
        const int row = linkedRow(link, *grid);
        // One link per row: a later pick of the same row replaces an earlier one.
        if (row == 0)
            continue;
        for (qsizetype i = kept.size() - 1; i >= 0; --i)
            if (taken.at(i) == std::pair{link.table, row}) {
                kept.removeAt(i);
                taken.removeAt(i);
            }
        link.row = row;
        kept.append(link);
        taken.append({link.table, row});
    }
    return kept;
}

QString sdoUnpickableReason(const EdsDeviceSubObject &value, bool write)
{
    if (value.size != 1 && value.size != 2 && value.size != 4)
        return value.size == 0
                   ? QCoreApplication::translate(
                         "DeviceLinks",
                         "%1 has no fixed size: the table holds values of 1, 2 or 4 bytes")
                         .arg(edsDataTypeName(value.dataType))
                   : QCoreApplication::translate(
                         "DeviceLinks", "%1 bytes: the table holds values of 1, 2 or 4 bytes")
                         .arg(value.size);
    if (!write && !edsReadable(value.access))
        return QCoreApplication::translate("DeviceLinks",
                                           "write-only (%1): an SDO Read row cannot read it")
            .arg(edsAccessText(value.access));
    if (write && !edsWritable(value.access))
        return QCoreApplication::translate("DeviceLinks",
                                           "read-only (%1): an SDO Write row cannot write it")
            .arg(edsAccessText(value.access));
    return QString();
}

QString pdoUnpickableReason(const EdsDevicePdo &pdo)
{
    if (!pdo.cobId)
        return QCoreApplication::translate("DeviceLinks", "the COB-ID cannot be read");
    if (pdo.canId() > 0x7FF)
        return QCoreApplication::translate("DeviceLinks",
                                           "a 29-bit CAN-ID: the table holds 11-bit COB-IDs");
    const int bytes = pdo.dataBytes();
    if (bytes < 1)
        return QCoreApplication::translate("DeviceLinks", "no object is mapped");
    if (bytes > 8)
        return QCoreApplication::translate("DeviceLinks", "%1 data bytes: a PDO carries at most 8")
            .arg(bytes);
    return QString();
}

int nextFreeRun(const UsedBytes &used, int length, int from)
{
    if (length < 1)
        return -1;
    int run = 0;
    for (int byte = std::max(from, 0); byte < kDataArraySize; ++byte) {
        run = used.test(size_t(byte)) ? 0 : run + 1;
        if (run == length)
            return byte - length + 1;
    }
    return -1;
}

QList<QList<int>> placeValues(UsedBytes used, const QList<int> &sizes, int first)
{
    QList<QList<int>> placed;
    int from = first;
    for (const int size : sizes) {
        const int start = nextFreeRun(used, size, from);
        QList<int> positions;
        if (start >= 0) {
            for (int byte = start; byte < start + size; ++byte) {
                positions.append(byte);
                used.set(size_t(byte));
            }
            from = start + size;
        }
        placed.append(positions);
    }
    return placed;
}

UsedBytes sdoTableBytes(const GridTable &grid)
{
    // The read and the write table hold their four addresses in the last four columns
    // before the mnemonic; NByte says how many count.
    UsedBytes used;
    const int rows = usedRows(grid);
    const int firstAddress = grid.lastColumn() - 4;
    for (int row = 1; row <= rows; ++row) {
        const std::optional<long long> nByte = cellNumber(grid, row, SdoClientReadColumn::NByte);
        const int count = nByte == 1 ? 1 : nByte == 2 ? 2 : 4;
        for (int k = 0; k < count; ++k)
            markCell(used, grid.cell(row, firstAddress + k));
    }
    return used;
}

UsedBytes pdoTableBytes(const GridTable &grid)
{
    UsedBytes used;
    const int rows = usedRows(grid);
    for (int row = 1; row <= rows; ++row) {
        const long long dimension = cellNumber(grid, row, PdoReceiveColumn::Dimension).value_or(8);
        const int count = int(std::clamp(dimension, 0LL, 8LL));
        for (int k = 0; k < count; ++k)
            markCell(used, grid.cell(row, PdoReceiveColumn::Address_B1 + k));
    }
    return used;
}

QStringList sdoRow(bool write, int nodeId, const EdsDeviceSubObject &value, quint16 index,
                   const QList<int> &positions, const QString &mnemonic)
{
    QStringList cells{QString::number(nodeId), hexCell(index, 4), hexCell(value.subIndex, 2),
                      QString::number(value.size), QStringLiteral("1000")};
    if (write)
        cells.append(QStringLiteral("N"));
    for (int k = 0; k < 4; ++k)
        cells.append(k < positions.size() ? QString::number(positions.at(k)) : QString());
    cells.append(mnemonic);
    return cells;
}

QStringList pdoRow(bool transmit, const EdsDevicePdo &pdo, const QList<int> &positions,
                   const QString &mnemonic)
{
    QStringList cells{hexCell(pdo.canId(), 3), QString::number(pdo.dataBytes())};
    for (int k = 0; k < 8; ++k)
        cells.append(k < positions.size() ? QString::number(positions.at(k)) : QString());
    if (transmit) {
        cells.append(QString::number(pdo.eventTime.value_or(0) > 0 ? *pdo.eventTime : 100));
        cells.append(QStringLiteral("N"));
    } else {
        cells.append(QStringLiteral("0"));
    }
    cells.append(mnemonic);
    return cells;
}
