// The checks of the three CANopen tables: each rule with its boundary values, the rules that
// only apply to the bytes an object uses, the order of the tables, and the error box text.

#include "canopen/pdo_check.h"
#include "canopen/sdo_client_check.h"
#include "canopen/sdo_server_check.h"
#include "lang/string_table.h"

// standard
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, const char *>>;

struct RuleCase
{
    const char *name;
    int table; // 0 the first table of the document, 1 the second
    Cells cells;
    int message; // 0: the row passes
    const char *suffix = "";
    bool blankNote = false; // the failure says a blank inside the number is why
};

// Test names and failures show the case's name, not its bytes.
void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

void setCells(GridTable &table, int row, const Cells &cells)
{
    for (const auto &[column, text] : cells)
        table.setCell(row, column, QString::fromUtf8(text));
}

// Puts three valid rows into the case's table, the case's cells into row 2, and expects the
// first failure (or none) of the document's check.
template <typename Document>
void expectCheck(const RuleCase &c, Document &document, GridTable &table, const Cells &valid,
                 int rowText)
{
    for (int row = 1; row <= 3; ++row)
        setCells(table, row, valid);
    setCells(table, 2, c.cells);

    const std::optional<TableCheckFailure> failure = Controllo_dati(document);

    if (c.message == 0) {
        EXPECT_FALSE(failure.has_value()) << "message " << failure->messageText;
        return;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure,
              (TableCheckFailure{
                  c.table, 2, rowText, c.message, QString::fromLatin1(c.suffix),
                  c.blankNote ? QStringLiteral(
                                    " (a number may have blanks before and after it, not inside)")
                              : QString()}));
}

auto caseName = [](const auto &info) { return std::string(info.param.name); };

// --- SDO server ----------------------------------------------------------------------------

namespace Srv = SdoServerColumn;

const Cells kValidServerRow = {
    {Srv::Index, "0x2000"}, {Srv::SubIndex, "0"}, {Srv::NByte, "1"}, {Srv::Address_B1, "0"}};

const RuleCase kServerCases[] = {
    {"ValidRead", 0, {}, 0},
    {"ValidWrite", 1, {}, 0},
    {"IndexDecimal8192", 0, {{Srv::Index, "8192"}}, 0},
    {"IndexDollar2000", 0, {{Srv::Index, "$2000"}}, 0},
    {"IndexBlanksBefore", 0, {{Srv::Index, "  0x2000"}}, 0},
    // blanks around a number are not part of it, as the compile and the data sheet read it
    {"IndexBlankAfter", 0, {{Srv::Index, "0x2100 "}}, 0},
    {"IndexBlanksAround", 1, {{Srv::Index, " $2100  "}}, 0},
    {"IndexBlankInside", 0, {{Srv::Index, "0x21 00"}}, 2551, "", true},
    {"IndexBlankAfterPrefix", 1, {{Srv::Index, "0x 2100"}}, 2558, "", true},
    {"IndexTabAfter", 0, {{Srv::Index, "0x2100\t"}}, 2551},
    {"IndexNoBreakSpaceAfter", 0, {{Srv::Index, "0x2100\xC2\xA0"}}, 2551},
    {"NByteBlankAfterGatesTheSecondByte",
     0,
     {{Srv::NByte, "2 "}, {Srv::Address_B2, "1440"}},
     2555,
     "1439"},
    {"AddressBlankInside", 0, {{Srv::Address_B1, "14 39"}}, 2554, "1439", true},
    {"IndexDecimal2000", 0, {{Srv::Index, "2000"}}, 2551},
    {"Index0x1FFF", 0, {{Srv::Index, "0x1FFF"}}, 2551},
    {"Index0x5FFF", 0, {{Srv::Index, "0x5FFF"}}, 0},
    {"Index0x6000Read", 0, {{Srv::Index, "0x6000"}}, 2551},
    {"Index0x6000Write", 1, {{Srv::Index, "0x6000"}}, 2558},
    {"IndexNotANumber", 0, {{Srv::Index, "0x20G0"}}, 2551},
    {"SubIndex255", 0, {{Srv::SubIndex, "0xFF"}}, 0},
    {"SubIndex256", 0, {{Srv::SubIndex, "256"}}, 2552},
    {"SubIndexEmpty", 1, {{Srv::SubIndex, ""}}, 2559},
    {"NByte3", 0, {{Srv::NByte, "3"}}, 2553},
    {"NByte0Write", 1, {{Srv::NByte, "0"}}, 2560},
    {"NByte4AllBytes",
     0,
     {{Srv::NByte, "4"}, {Srv::Address_B2, "1"}, {Srv::Address_B3, "2"}, {Srv::Address_B4, "3"}},
     0},
    {"OneByteAt1439", 0, {{Srv::Address_B1, "1439"}}, 0},
    {"OneByteAt1440", 0, {{Srv::Address_B1, "1440"}}, 2554, "1439"},
    {"OneByteAt1440Write", 1, {{Srv::Address_B1, "1440"}}, 2561, "1439"},
    {"OneByteIgnoresOtherBytes", 0, {{Srv::Address_B2, "x"}, {Srv::Address_B4, "-5"}}, 0},
    {"TwoBytesB2Empty", 0, {{Srv::NByte, "2"}, {Srv::Address_B3, "x"}}, 2555, "1439"},
    {"TwoBytesB3NotLookedAt",
     0,
     {{Srv::NByte, "2"}, {Srv::Address_B2, "1"}, {Srv::Address_B3, "x"}},
     0},
    {"FourBytesB3Empty", 0, {{Srv::NByte, "4"}, {Srv::Address_B2, "1"}}, 2556, "1439"},
    {"FourBytesB4At1440",
     1,
     {{Srv::NByte, "4"}, {Srv::Address_B2, "1"}, {Srv::Address_B3, "2"}, {Srv::Address_B4, "1440"}},
     2564,
     "1439"},
    {"IndexBeforeNByte", 0, {{Srv::Index, "0"}, {Srv::NByte, "3"}}, 2551},
};

class SdoServerRule : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(SdoServerRule, ReportsTheFirstFailingRule)
{
    SdoServerDocument document;
    expectCheck(GetParam(), document, GetParam().table == 0 ? document.read : document.write,
                kValidServerRow, 2550);
}

INSTANTIATE_TEST_SUITE_P(Rules, SdoServerRule, ::testing::ValuesIn(kServerCases), caseName);

// The read table is checked before the write table whichever holds the later row, rows after
// a blank Index are not checked, and the listing gives every failing row.
TEST(SdoServerCheck, ReadTableFirstAndOnlyUsedRows)
{
    SdoServerDocument document;
    setCells(document.write, 1, kValidServerRow);
    setCells(document.write, 1, {{Srv::SubIndex, "300"}});
    setCells(document.read, 1, kValidServerRow);
    setCells(document.read, 2, kValidServerRow);
    setCells(document.read, 2, {{Srv::Address_B1, "1440"}});
    setCells(document.read, 4, {{Srv::Index, "0x9999"}}); // after the blank Index of row 3

    EXPECT_EQ(Controllo_dati(document),
              (TableCheckFailure{0, 2, 2550, 2554, QStringLiteral("1439")}));
    EXPECT_EQ(listFailures(document),
              (QList<TableCheckFailure>{{0, 2, 2550, 2554, QStringLiteral("1439")},
                                        {1, 1, 2550, 2559, {}}}));
}

// "Error row " + 3 + message + 1439, nothing between them.
TEST(SdoServerCheck, MessageAsTheErrorBoxShowsIt)
{
    StringTable strings;
    strings.setText(2550, QStringLiteral("Error row "));
    strings.setText(2554, QStringLiteral("!! [SDO in Read] Address Byte1 must be between 0 and "));
    SdoServerDocument document;
    for (int row = 1; row <= 3; ++row)
        setCells(document.read, row, kValidServerRow);
    setCells(document.read, 3, {{Srv::Address_B1, "2000"}});

    const std::optional<TableCheckFailure> failure = Controllo_dati(document);

    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(
        failure->message(strings),
        QStringLiteral("Error row 3!! [SDO in Read] Address Byte1 must be between 0 and 1439"));
}

// --- SDO client ----------------------------------------------------------------------------

namespace Rd = SdoClientReadColumn;
namespace Wr = SdoClientWriteColumn;

const Cells kValidClientRead = {{Rd::Device_ID, "1"}, {Rd::Index, "0x1000"}, {Rd::SubIndex, "0"},
                                {Rd::NByte, "1"},     {Rd::Poll_Time, "1"},  {Rd::Address_B1, "0"}};
const Cells kValidClientWrite = {{Wr::Device_ID, "1"}, {Wr::Index, "0x1000"},
                                 {Wr::SubIndex, "0"},  {Wr::NByte, "1"},
                                 {Wr::Poll_Time, "0"}, {Wr::Address_B1, "0"}};

const RuleCase kClientCases[] = {
    {"ValidRead", 0, {}, 0},
    {"ValidWrite", 1, {}, 0},
    {"DeviceId0", 0, {{Rd::Device_ID, "0"}}, 2461},
    {"DeviceId127", 0, {{Rd::Device_ID, "127"}}, 0},
    {"DeviceId128", 0, {{Rd::Device_ID, "128"}}, 2461},
    {"DeviceId128Write", 1, {{Wr::Device_ID, "0x80"}}, 2470},
    {"Index0x0FFF", 0, {{Rd::Index, "0x0FFF"}}, 2462},
    {"Index0xFFFF", 0, {{Rd::Index, "0xFFFF"}}, 0},
    {"Index0x10000", 0, {{Rd::Index, "0x10000"}}, 2462},
    {"Index0x10000Write", 1, {{Wr::Index, "0x10000"}}, 2471},
    {"SubIndex256", 0, {{Rd::SubIndex, "256"}}, 2463},
    {"SubIndex256Write", 1, {{Wr::SubIndex, "256"}}, 2472},
    {"NByte3", 0, {{Rd::NByte, "3"}}, 2464},
    {"NByte8Write", 1, {{Wr::NByte, "8"}}, 2473},
    {"ReadPollTime0", 0, {{Rd::Poll_Time, "0"}}, 2465},
    {"WritePollTime0", 1, {{Wr::Poll_Time, "0"}}, 0},
    {"ReadPollTime100000000", 0, {{Rd::Poll_Time, "100000000"}}, 0},
    {"ReadPollTime100000001", 0, {{Rd::Poll_Time, "100000001"}}, 2465},
    {"WritePollTime100000001", 1, {{Wr::Poll_Time, "100000001"}}, 2474},
    {"WritePollTimeEmpty", 1, {{Wr::Poll_Time, ""}}, 2474},
    {"B1At1440", 0, {{Rd::Address_B1, "1440"}}, 2466, "1439"},
    {"B1At1439Write", 1, {{Wr::Address_B1, "1439"}}, 0},
    {"B1At1440Write", 1, {{Wr::Address_B1, "1440"}}, 2475, "1439"},
    {"OnChangeNotChecked", 1, {{Wr::On_Change, "maybe"}}, 0},
    {"TwoBytesB2Empty", 0, {{Rd::NByte, "2"}}, 2467, "1439"},
    {"TwoBytesB2EmptyWrite", 1, {{Wr::NByte, "2"}}, 2476, "1439"},
    {"FourBytesB3Empty", 0, {{Rd::NByte, "4"}, {Rd::Address_B2, "1"}}, 2468, "1439"},
    {"FourBytesB4Empty",
     1,
     {{Wr::NByte, "4"}, {Wr::Address_B2, "1"}, {Wr::Address_B3, "2"}},
     2478,
     "1439"},
    {"FourBytesAll",
     1,
     {{Wr::NByte, "4"}, {Wr::Address_B2, "1"}, {Wr::Address_B3, "2"}, {Wr::Address_B4, "1439"}},
     0},
    {"PollTimeBeforeAddresses", 0, {{Rd::Poll_Time, "0"}, {Rd::Address_B1, "x"}}, 2465},
};

class SdoClientRule : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(SdoClientRule, ReportsTheFirstFailingRule)
{
    SdoClientDocument document;
    const bool read = GetParam().table == 0;
    expectCheck(GetParam(), document, read ? document.read : document.write,
                read ? kValidClientRead : kValidClientWrite, 2460);
}

INSTANTIATE_TEST_SUITE_P(Rules, SdoClientRule, ::testing::ValuesIn(kClientCases), caseName);

// An empty Device_ID ends the table, even with the rest of its row filled.
TEST(SdoClientCheck, BlankDeviceIdEndsTheTable)
{
    SdoClientDocument document;
    setCells(document.read, 1, kValidClientRead);
    setCells(document.read, 2, kValidClientRead);
    setCells(document.read, 2, {{Rd::Device_ID, "  "}, {Rd::Index, "1"}});
    setCells(document.read, 3, {{Rd::Device_ID, "0"}});
    setCells(document.write, 1, kValidClientWrite);
    setCells(document.write, 1, {{Wr::Device_ID, "200"}});

    EXPECT_EQ(listFailures(document), (QList<TableCheckFailure>{{1, 1, 2460, 2470, {}}}));
}

// --- PDO -----------------------------------------------------------------------------------

namespace Rx = PdoReceiveColumn;
namespace Tx = PdoTransmitColumn;

const Cells kValidReceive = {
    {Rx::COB_ID, "0x181"}, {Rx::Dimension, "1"}, {Rx::Address_B1, "0"}, {Rx::TimeOut, "0"}};
const Cells kValidTransmit = {
    {Tx::COB_ID, "0x201"}, {Tx::Dimension, "1"}, {Tx::Address_B1, "0"}, {Tx::Send_Time, "0"}};

const RuleCase kPdoCases[] = {
    {"ValidReceive", 0, {}, 0},
    {"ValidTransmit", 1, {}, 0},
    {"CobId0", 0, {{Rx::COB_ID, "0"}}, 0},
    {"CobId0x7FF", 0, {{Rx::COB_ID, "0x7FF"}}, 0},
    {"CobId0x800", 0, {{Rx::COB_ID, "0x800"}}, 2369},
    {"CobId0x800Transmit", 1, {{Tx::COB_ID, "0x800"}}, 2380},
    {"CobIdNotANumber", 0, {{Rx::COB_ID, "x181"}}, 2369},
    {"Dimension0", 0, {{Rx::Dimension, "0"}}, 2370},
    {"Dimension9Transmit", 1, {{Tx::Dimension, "9"}}, 2381},
    {"Dimension3Filled",
     0,
     {{Rx::Dimension, "3"}, {Rx::Address_B2, "1"}, {Rx::Address_B3, "2"}},
     0},
    {"Dimension3B3Empty", 0, {{Rx::Dimension, "3"}, {Rx::Address_B2, "1"}}, 2373, "1439"},
    {"Dimension2B2EmptyTransmit", 1, {{Tx::Dimension, "2"}}, 2383, "1439"},
    {"Dimension8B8At1440",
     0,
     {{Rx::Dimension, "8"},
      {Rx::Address_B2, "1"},
      {Rx::Address_B3, "2"},
      {Rx::Address_B4, "3"},
      {Rx::Address_B5, "4"},
      {Rx::Address_B6, "5"},
      {Rx::Address_B7, "6"},
      {Rx::Address_B8, "1440"}},
     2378,
     "1439"},
    {"Dimension8B8At1439Transmit",
     1,
     {{Tx::Dimension, "8"},
      {Tx::Address_B2, "1"},
      {Tx::Address_B3, "2"},
      {Tx::Address_B4, "3"},
      {Tx::Address_B5, "4"},
      {Tx::Address_B6, "5"},
      {Tx::Address_B7, "6"},
      {Tx::Address_B8, "1439"}},
     0},
    {"B1At1440Transmit", 1, {{Tx::Address_B1, "1440"}}, 2382, "1439"},
    {"TimeOut65535", 0, {{Rx::TimeOut, "65535"}}, 0},
    {"TimeOut65536", 0, {{Rx::TimeOut, "65536"}}, 2379},
    {"TimeOutEmpty", 0, {{Rx::TimeOut, ""}}, 2379},
    {"SendTime100000000", 1, {{Tx::Send_Time, "100000000"}}, 0},
    {"SendTime100000001", 1, {{Tx::Send_Time, "100000001"}}, 2390},
    {"OnChangeNotChecked", 1, {{Tx::On_Change, "?"}}, 0},
    {"AddressBeforeTimeOut", 0, {{Rx::Dimension, "2"}, {Rx::TimeOut, "70000"}}, 2372, "1439"},
};

class PdoRule : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(PdoRule, ReportsTheFirstFailingRule)
{
    PdoDocument document;
    const bool receive = GetParam().table == 0;
    expectCheck(GetParam(), document, receive ? document.receive : document.transmit,
                receive ? kValidReceive : kValidTransmit, 2368);
}

INSTANTIATE_TEST_SUITE_P(Rules, PdoRule, ::testing::ValuesIn(kPdoCases), caseName);

// A full receive table with one bad row at the end and a bad transmit row: the first failure
// is the receive row, the listing holds both.
TEST(PdoCheck, ReceiveTableFirstThenTransmit)
{
    PdoDocument document;
    for (int row = 1; row <= PdoDocument::kRows; ++row)
        setCells(document.receive, row, kValidReceive);
    setCells(document.receive, 30, {{Rx::Dimension, "9"}});
    setCells(document.transmit, 1, kValidTransmit);
    setCells(document.transmit, 1, {{Tx::Send_Time, "-1"}});

    EXPECT_EQ(Controllo_dati(document), (TableCheckFailure{0, 30, 2368, 2370, {}}));
    EXPECT_EQ(listFailures(document),
              (QList<TableCheckFailure>{{0, 30, 2368, 2370, {}}, {1, 1, 2368, 2390, {}}}));
}

} // namespace
