#include "canopen/sdo_server_check.h"

// standard
#include <array>

namespace {

constexpr int kErrorRow = 2550;
constexpr long long kSizes[] = {1, 2, 4};
constexpr long long kLastPosition = kDataArraySize - 1;

// The rules of one table in order; its messages follow each other from firstMessage.
constexpr std::array<CellRule, 7> rules(int firstMessage)
{
    using namespace SdoServerColumn;
    return {{
        {Index, 0x2000, 0x5FFF, firstMessage},
        {SubIndex, 0, 255, firstMessage + 1},
        {NByte, 0, 0, firstMessage + 2, false, 0, 0, kSizes},
        {Address_B1, 0, kLastPosition, firstMessage + 3, true},
        // NByte is 1, 2 or 4 here: byte 2 is used from 2 bytes on, bytes 3 and 4 by 4 bytes
        {Address_B2, 0, kLastPosition, firstMessage + 4, true, NByte, 2},
        {Address_B3, 0, kLastPosition, firstMessage + 5, true, NByte, 4},
        {Address_B4, 0, kLastPosition, firstMessage + 6, true, NByte, 4},
    }};
}

constexpr auto kReadRules = rules(2551);
constexpr auto kWriteRules = rules(2558);

QList<TableCheckFailure> check(const SdoServerDocument &document, CheckScope scope)
{
    return checkTables({{SdoServerDocument::readLayout(), document.read,
                         [](const GridTable &table, int row) {
                             return checkCellRules(table, row, 0, kErrorRow, kReadRules);
                         }},
                        {SdoServerDocument::writeLayout(), document.write,
                         [](const GridTable &table, int row) {
                             return checkCellRules(table, row, 1, kErrorRow, kWriteRules);
                         }}},
                       scope);
}

} // namespace

std::optional<TableCheckFailure> Controllo_dati(const SdoServerDocument &document)
{
    return firstFailure(check(document, CheckScope::FirstFailure));
}

QList<TableCheckFailure> listFailures(const SdoServerDocument &document)
{
    return check(document, CheckScope::EveryRow);
}

TableRowCheck sdoServerRowCheck(int table)
{
    return table == 0 ? cellRulesRowCheck(0, kErrorRow, kReadRules)
                      : cellRulesRowCheck(1, kErrorRow, kWriteRules);
}
