#include "canopen/pdo_check.h"

// standard
#include <array>

namespace {

constexpr int kErrorRow = 2368;
constexpr long long kLastPosition = kDataArraySize - 1;

// COB-ID, Dimension, the address of each data byte up to Dimension, then the time limit of the
// table (column timeColumn, from 0 to maxTime); the messages follow each other from
// firstMessage. Both tables put their address columns right after Dimension.
constexpr std::array<CellRule, 11> rules(int timeColumn, long long maxTime, int firstMessage)
{
    using namespace PdoReceiveColumn;
    static_assert(int(PdoTransmitColumn::Address_B1) == int(Address_B1) &&
                  int(PdoTransmitColumn::Dimension) == int(Dimension));
    std::array<CellRule, 11> list{{
        {COB_ID, 0, 0x7FF, firstMessage},
        {Dimension, 1, 8, firstMessage + 1},
    }};
    for (int byte = 1; byte <= 8; ++byte)
        list[size_t(byte + 1)] = CellRule{Address_B1 + byte - 1,
                                          0,
                                          kLastPosition,
                                          firstMessage + 1 + byte,
                                          true,
                                          Dimension,
                                          byte};
    list[10] = CellRule{timeColumn, 0, maxTime, firstMessage + 10};
    return list;
}

constexpr auto kReceiveRules = rules(PdoReceiveColumn::TimeOut, 65535, 2369);
constexpr auto kTransmitRules = rules(PdoTransmitColumn::Send_Time, 100000000, 2380);

QList<TableCheckFailure> check(const PdoDocument &document, CheckScope scope)
{
    return checkTables({{PdoDocument::receiveLayout(), document.receive,
                         [](const GridTable &table, int row) {
                             return checkCellRules(table, row, 0, kErrorRow, kReceiveRules);
                         }},
                        {PdoDocument::transmitLayout(), document.transmit,
                         [](const GridTable &table, int row) {
                             return checkCellRules(table, row, 1, kErrorRow, kTransmitRules);
                         }}},
                       scope);
}

} // namespace

std::optional<TableCheckFailure> Controllo_dati(const PdoDocument &document)
{
    return firstFailure(check(document, CheckScope::FirstFailure));
}

QList<TableCheckFailure> listFailures(const PdoDocument &document)
{
    return check(document, CheckScope::EveryRow);
}

TableRowCheck pdoRowCheck(int table)
{
    return table == 0 ? cellRulesRowCheck(0, kErrorRow, kReceiveRules)
                      : cellRulesRowCheck(1, kErrorRow, kTransmitRules);
}
