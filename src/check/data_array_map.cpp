#include "check/data_array_map.h"

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "common/cell_number.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QCoreApplication>

namespace {

int areaIndex(DataArea area)
{
    return area == DataArea::In ? 0 : 1;
}

bool inArea(long long byte)
{
    return byte >= 0 && byte < kDataArraySize;
}

// The byte a cell names, when it is a number inside the area.
std::optional<int> cellByte(const GridTable &grid, int row, int column)
{
    const std::optional<long long> byte = tryParseCellNumber(grid.cell(row, column));
    if (byte && inArea(*byte))
        return int(*byte);
    return std::nullopt;
}

template <typename Visit>
void visitTopicBytes(const GridTable &grid, int row, int dimensionColumn, int positionColumn,
                     Visit &&visit)
{
    const std::optional<long long> position = tryParseCellNumber(grid.cell(row, positionColumn));
    const std::optional<long long> dimension = tryParseCellNumber(grid.cell(row, dimensionColumn));
    if (!position || !dimension || !inArea(*position) || *dimension < 1)
        return;
    const long long end = std::min<long long>(*position + *dimension, kDataArraySize);
    for (long long byte = *position; byte < end; ++byte)
        visit(int(byte));
}

// SDO rows: B1 always, B2 from two bytes, B3 and B4 from four.
template <typename Visit>
void visitSdoBytes(const GridTable &grid, int row, int nByteColumn, int firstAddressColumn,
                   Visit &&visit)
{
    const long long size = parseCellNumber(grid.cell(row, nByteColumn));
    const int cells = size >= 4 ? 4 : size >= 2 ? 2 : 1;
    for (int cell = 0; cell < cells; ++cell)
        if (const std::optional<int> byte = cellByte(grid, row, firstAddressColumn + cell))
            visit(*byte);
}

// PDO rows: B1 always, Bn from n bytes on.
template <typename Visit> void visitPdoBytes(const GridTable &grid, int row, Visit &&visit)
{
    const long long size = parseCellNumber(grid.cell(row, PdoReceiveColumn::Dimension));
    for (int n = 1; n <= 8; ++n)
        if (n == 1 || size >= n)
            if (const std::optional<int> byte =
                    cellByte(grid, row, PdoReceiveColumn::Address_B1 + n - 1))
                visit(*byte);
}

// Calls visit with every byte rowBytes names, in the same order.
template <typename Visit>
void visitRowBytes(DataTable table, const GridTable &grid, int row, Visit &&visit)
{
    switch (table) {
    case DataTable::Publish:
        return visitTopicBytes(grid, row, MqttPublishColumn::Dimension, MqttPublishColumn::Position,
                               visit);
    case DataTable::Subscribe:
        return visitTopicBytes(grid, row, MqttSubscribeColumn::Dimension,
                               MqttSubscribeColumn::Position, visit);
    case DataTable::SdoServerRead:
    case DataTable::SdoServerWrite:
        return visitSdoBytes(grid, row, SdoServerColumn::NByte, SdoServerColumn::Address_B1, visit);
    case DataTable::SdoClientRead:
        return visitSdoBytes(grid, row, SdoClientReadColumn::NByte, SdoClientReadColumn::Address_B1,
                             visit);
    case DataTable::SdoClientWrite:
        return visitSdoBytes(grid, row, SdoClientWriteColumn::NByte,
                             SdoClientWriteColumn::Address_B1, visit);
    case DataTable::PdoReceive:
    case DataTable::PdoTransmit:
        break;
    }
    visitPdoBytes(grid, row, visit);
}

} // namespace

const TableLayout &dataTableLayout(DataTable table)
{
    switch (table) {
    case DataTable::Publish:
        return MqttTopicDocument::publishLayout();
    case DataTable::Subscribe:
        return MqttTopicDocument::subscribeLayout();
    case DataTable::SdoServerRead:
        return SdoServerDocument::readLayout();
    case DataTable::SdoServerWrite:
        return SdoServerDocument::writeLayout();
    case DataTable::SdoClientRead:
        return SdoClientDocument::readLayout();
    case DataTable::SdoClientWrite:
        return SdoClientDocument::writeLayout();
    case DataTable::PdoReceive:
        return PdoDocument::receiveLayout();
    case DataTable::PdoTransmit:
        break;
    }
    return PdoDocument::transmitLayout();
}

int dataTableColumn(DataTable table, QStringView attribute)
{
    const std::span<const TableColumn> columns = dataTableLayout(table).columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (attribute == QLatin1StringView(columns[i].attribute))
            return int(i) + 1;
    return 0;
}

const DataTableInfo &dataTableInfo(DataTable table)
{
    return kDataTables[int(table)];
}

QString dataTableTitle(DataTable table)
{
    switch (table) {
    case DataTable::Publish:
        return QCoreApplication::translate("DataArrayMap", "MQTT Publish");
    case DataTable::Subscribe:
        return QCoreApplication::translate("DataArrayMap", "MQTT Subscribe");
    case DataTable::SdoServerRead:
        return QCoreApplication::translate("DataArrayMap", "SDO in Read");
    case DataTable::SdoServerWrite:
        return QCoreApplication::translate("DataArrayMap", "SDO in Write");
    case DataTable::SdoClientRead:
        return QCoreApplication::translate("DataArrayMap", "SDO Read");
    case DataTable::SdoClientWrite:
        return QCoreApplication::translate("DataArrayMap", "SDO Write");
    case DataTable::PdoReceive:
        return QCoreApplication::translate("DataArrayMap", "Receive PDO");
    case DataTable::PdoTransmit:
        break;
    }
    return QCoreApplication::translate("DataArrayMap", "Transmit PDO");
}

QString dataAreaName(DataArea area)
{
    return area == DataArea::In ? QStringLiteral("IN") : QStringLiteral("OUT");
}

QString dataAccessName(DataAccess access)
{
    return access == DataAccess::Read ? QStringLiteral("read") : QStringLiteral("write");
}

QString dataAccessTitle(DataAccess access)
{
    return access == DataAccess::Read ? QCoreApplication::translate("DataArrayMap", "read")
                                      : QCoreApplication::translate("DataArrayMap", "write");
}

const GridTable *projectTable(const Project &project, DataTable table)
{
    switch (table) {
    case DataTable::Publish:
        return project.topics.value ? &project.topics.value->publish : nullptr;
    case DataTable::Subscribe:
        return project.topics.value ? &project.topics.value->subscribe : nullptr;
    case DataTable::SdoServerRead:
        return project.sdoServer.value ? &project.sdoServer.value->read : nullptr;
    case DataTable::SdoServerWrite:
        return project.sdoServer.value ? &project.sdoServer.value->write : nullptr;
    case DataTable::SdoClientRead:
        return project.sdoClient.value ? &project.sdoClient.value->read : nullptr;
    case DataTable::SdoClientWrite:
        return project.sdoClient.value ? &project.sdoClient.value->write : nullptr;
    case DataTable::PdoReceive:
        return project.pdo.value ? &project.pdo.value->receive : nullptr;
    case DataTable::PdoTransmit:
        break;
    }
    return project.pdo.value ? &project.pdo.value->transmit : nullptr;
}

int usedTableRows(DataTable table, const GridTable &grid)
{
    return dataTableLayout(table).usedRows(grid);
}

QList<int> rowBytes(DataTable table, const GridTable &grid, int row)
{
    QList<int> bytes;
    visitRowBytes(table, grid, row, [&bytes](int byte) { bytes.append(byte); });
    return bytes;
}

DataArrayMap DataArrayMap::build(const Project &project)
{
    // Every use in table order, then row order, then counted out byte by byte, which keeps
    // that order within each byte.
    struct Placed
    {
        int byte;
        DataUse use;
    };
    std::array<std::vector<Placed>, 2> placed;
    // The row that named a byte last, to find a row naming a byte twice.
    std::array<std::array<int, kDataArraySize>, 2> lastRow;
    for (auto &area : lastRow)
        area.fill(-1);
    int rowSerial = 0;

    DataArrayMap map;
    for (const DataTableInfo &info : kDataTables) {
        const GridTable *grid = projectTable(project, info.table);
        if (!grid)
            continue;
        const int area = areaIndex(info.area);
        const int rows = usedTableRows(info.table, *grid);
        for (int row = 1; row <= rows; ++row, ++rowSerial) {
            const DataUse use{info.table, row, info.access};
            int smallestRepeated = kDataArraySize;
            visitRowBytes(info.table, *grid, row, [&](int byte) {
                if (lastRow[area][byte] == rowSerial) {
                    smallestRepeated = std::min(smallestRepeated, byte);
                    return;
                }
                lastRow[area][byte] = rowSerial;
                placed[area].push_back(Placed{byte, use});
            });
            if (smallestRepeated < kDataArraySize)
                map.m_repeated.append(RepeatedByte{info.table, row, smallestRepeated});
        }
    }

    for (int area = 0; area < 2; ++area) {
        AreaUses &target = map.m_areas[area];
        std::array<qsizetype, kDataArraySize + 1> &first = target.first;
        for (const Placed &entry : placed[area])
            ++first[entry.byte + 1];
        for (int byte = 0; byte < kDataArraySize; ++byte)
            first[byte + 1] += first[byte];
        std::array<qsizetype, kDataArraySize> next;
        std::copy(first.cbegin(), first.cbegin() + kDataArraySize, next.begin());
        target.uses.resize(placed[area].size(), DataUse{DataTable::Publish, 0, DataAccess::Read});
        for (const Placed &entry : placed[area])
            target.uses[size_t(next[entry.byte]++)] = entry.use;
    }
    return map;
}

std::span<const DataUse> DataArrayMap::uses(DataArea area, int byte) const
{
    const AreaUses &areaUses = m_areas[areaIndex(area)];
    const qsizetype first = areaUses.first[byte];
    return std::span<const DataUse>(areaUses.uses.data() + first,
                                    size_t(areaUses.first[byte + 1] - first));
}

bool DataArrayMap::conflict(DataArea area, int byte) const
{
    int writers = 0;
    for (const DataUse &use : uses(area, byte))
        if (use.access == DataAccess::Write)
            ++writers;
    return writers > 1;
}

int DataArrayMap::nextFreeRun(DataArea area, int length, int from) const
{
    if (length < 1 || length > kDataArraySize)
        return -1;
    int runStart = std::max(from, 0);
    for (int byte = runStart; byte < kDataArraySize; ++byte) {
        if (!uses(area, byte).empty()) {
            runStart = byte + 1;
            continue;
        }
        if (byte - runStart + 1 == length)
            return runStart;
    }
    return -1;
}

QString DataArrayMap::toCsv() const
{
    QString csv = QStringLiteral("area,byte,table,row,access\n");
    for (DataArea area : {DataArea::In, DataArea::Out})
        for (int byte = 0; byte < kDataArraySize; ++byte)
            for (const DataUse &use : uses(area, byte))
                csv += QStringLiteral("%1,%2,%3,%4,%5\n")
                           .arg(dataAreaName(area))
                           .arg(byte)
                           .arg(QLatin1String(dataTableInfo(use.table).name))
                           .arg(use.row)
                           .arg(dataAccessName(use.access));
    return csv;
}
