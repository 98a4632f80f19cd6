#include "canopen/sdo_client_check.h"

// standard
#include <array>

namespace {

constexpr int kErrorRow = 2460;
constexpr long long kSizes[] = {1, 2, 4};
constexpr long long kLastPosition = kDataArraySize - 1;
constexpr long long kMaxPollTime = 100000000;

// The rules of one table in order. The two tables share their first five columns; they differ
// in where the addresses start (the write table has On_Change before them), in the shortest
// poll time (a write request may have none) and in their messages, which follow each other
// from firstMessage.
constexpr std::array<CellRule, 9> rules(long long minPollTime, int addressB1, int firstMessage)
{
    using namespace SdoClientReadColumn;
    static_assert(int(SdoClientWriteColumn::Poll_Time) == int(Poll_Time) &&
                  int(SdoClientWriteColumn::NByte) == int(NByte));
    return {{
        {Device_ID, 1, 127, firstMessage},
        {Index, 0x1000, 0xFFFF, firstMessage + 1},
        {SubIndex, 0, 255, firstMessage + 2},
        {NByte, 0, 0, firstMessage + 3, false, 0, 0, kSizes},
        {Poll_Time, minPollTime, kMaxPollTime, firstMessage + 4},
        {addressB1, 0, kLastPosition, firstMessage + 5, true},
        // NByte is 1, 2 or 4 here: byte 2 is used from 2 bytes on, bytes 3 and 4 by 4 bytes
        {addressB1 + 1, 0, kLastPosition, firstMessage + 6, true, NByte, 2},
        {addressB1 + 2, 0, kLastPosition, firstMessage + 7, true, NByte, 4},
        {addressB1 + 3, 0, kLastPosition, firstMessage + 8, true, NByte, 4},
    }};
}

constexpr auto kReadRules = rules(1, SdoClientReadColumn::Address_B1, 2461);
constexpr auto kWriteRules = rules(0, SdoClientWriteColumn::Address_B1, 2470);

QList<TableCheckFailure> check(const SdoClientDocument &document, CheckScope scope)
{
    return checkTables({{SdoClientDocument::readLayout(), document.read,
                         [](const GridTable &table, int row) {
                             return checkCellRules(table, row, 0, kErrorRow, kReadRules);
                         }},
                        {SdoClientDocument::writeLayout(), document.write,
                         [](const GridTable &table, int row) {
                             return checkCellRules(table, row, 1, kErrorRow, kWriteRules);
                         }}},
                       scope);
}

} // namespace

std::optional<TableCheckFailure> Controllo_dati(const SdoClientDocument &document)
{
    return firstFailure(check(document, CheckScope::FirstFailure));
}

QList<TableCheckFailure> listFailures(const SdoClientDocument &document)
{
    return check(document, CheckScope::EveryRow);
}

TableRowCheck sdoClientRowCheck(int table)
{
    return table == 0 ? cellRulesRowCheck(0, kErrorRow, kReadRules)
                      : cellRulesRowCheck(1, kErrorRow, kWriteRules);
}
