#include "project/data_array_map.h"

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "common/cell_number.h"
#include "mqtt/mqtt_topic_document.h"

namespace {

int areaIndex(DataArea area)
{
    return area == DataArea::In ? 0 : 1;
}

bool inArea(long long byte)
{
    return byte >= 0 && byte < kDataArraySize;
}

void addCell(const GridTable &grid, int row, int column, QList<int> &bytes)
{
    const std::optional<long long> byte = tryParseCellNumber(grid.cell(row, column));
    if (byte && inArea(*byte))
        bytes.append(int(*byte));
}

QList<int> topicBytes(const GridTable &grid, int row, int dimensionColumn, int positionColumn)
{
    QList<int> bytes;
    const std::optional<long long> position = tryParseCellNumber(grid.cell(row, positionColumn));
    const std::optional<long long> dimension = tryParseCellNumber(grid.cell(row, dimensionColumn));
    if (!position || !dimension || !inArea(*position) || *dimension < 1)
        return bytes;
    const long long end = std::min<long long>(*position + *dimension, kDataArraySize);
    for (long long byte = *position; byte < end; ++byte)
        bytes.append(int(byte));
    return bytes;
}

// SDO rows: B1 always, B2 from two bytes, B3 and B4 from four.
QList<int> sdoBytes(const GridTable &grid, int row, int nByteColumn, int firstAddressColumn)
{
    QList<int> bytes;
    const long long size = parseCellNumber(grid.cell(row, nByteColumn));
    addCell(grid, row, firstAddressColumn, bytes);
    if (size >= 2)
        addCell(grid, row, firstAddressColumn + 1, bytes);
    if (size >= 4) {
        addCell(grid, row, firstAddressColumn + 2, bytes);
        addCell(grid, row, firstAddressColumn + 3, bytes);
    }
    return bytes;
}

// PDO rows: B1 always, Bn from n bytes on.
QList<int> pdoBytes(const GridTable &grid, int row)
{
    QList<int> bytes;
    const long long size = parseCellNumber(grid.cell(row, PdoReceiveColumn::Dimension));
    for (int n = 1; n <= 8; ++n)
        if (n == 1 || size >= n)
            addCell(grid, row, PdoReceiveColumn::Address_B1 + n - 1, bytes);
    return bytes;
}

const TableLayout &layoutOf(DataTable table)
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

} // namespace

const DataTableInfo &dataTableInfo(DataTable table)
{
    return kDataTables[int(table)];
}

QString dataAreaName(DataArea area)
{
    return area == DataArea::In ? QStringLiteral("IN") : QStringLiteral("OUT");
}

QString dataAccessName(DataAccess access)
{
    return access == DataAccess::Read ? QStringLiteral("read") : QStringLiteral("write");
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
    return layoutOf(table).usedRows(grid);
}

QList<int> rowBytes(DataTable table, const GridTable &grid, int row)
{
    switch (table) {
    case DataTable::Publish:
        return topicBytes(grid, row, MqttPublishColumn::Dimension, MqttPublishColumn::Position);
    case DataTable::Subscribe:
        return topicBytes(grid, row, MqttSubscribeColumn::Dimension, MqttSubscribeColumn::Position);
    case DataTable::SdoServerRead:
    case DataTable::SdoServerWrite:
        return sdoBytes(grid, row, SdoServerColumn::NByte, SdoServerColumn::Address_B1);
    case DataTable::SdoClientRead:
        return sdoBytes(grid, row, SdoClientReadColumn::NByte, SdoClientReadColumn::Address_B1);
    case DataTable::SdoClientWrite:
        return sdoBytes(grid, row, SdoClientWriteColumn::NByte, SdoClientWriteColumn::Address_B1);
    case DataTable::PdoReceive:
    case DataTable::PdoTransmit:
        break;
    }
    return pdoBytes(grid, row);
}

DataArrayMap DataArrayMap::build(const Project &project)
{
    DataArrayMap map;
    for (const DataTableInfo &info : kDataTables) {
        const GridTable *grid = projectTable(project, info.table);
        if (!grid)
            continue;
        auto &area = map.m_uses[areaIndex(info.area)];
        const int rows = usedTableRows(info.table, *grid);
        for (int row = 1; row <= rows; ++row) {
            const DataUse use{info.table, row, info.access};
            for (int byte : rowBytes(info.table, *grid, row)) {
                QList<DataUse> &uses = area[byte];
                // A row naming a byte twice uses it once; its uses are added together.
                if (uses.isEmpty() || !(uses.constLast() == use))
                    uses.append(use);
            }
        }
    }
    return map;
}

const QList<DataUse> &DataArrayMap::uses(DataArea area, int byte) const
{
    return m_uses[areaIndex(area)][byte];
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
        if (!uses(area, byte).isEmpty()) {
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
