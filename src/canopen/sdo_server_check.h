#pragma once

#include "canopen/sdo_server_document.h"
#include "common/table_check.h"

// Qt
#include <QList>

// standard
#include <optional>

// The check run before the SDO server document is written: the read table (table 0) first,
// then the write table (table 1), each up to its first blank Index. Gives the first failing rule,
// or nothing when both tables pass.
std::optional<TableCheckFailure> Controllo_dati(const SdoServerDocument &document);

// The same rules, listing the first failing rule of every failing row of both tables.
QList<TableCheckFailure> listFailures(const SdoServerDocument &document);

// The check of the rows of one table (0 the first, 1 the second) with the column each failure
// points at, for marking refused cells while the user types.
TableRowCheck sdoServerRowCheck(int table);
