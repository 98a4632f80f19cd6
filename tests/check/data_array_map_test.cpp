// The data-array map: which rows use which bytes of the two areas, read or write, the next
// free run and the CSV form.

#include "check/data_array_map.h"
#include "project/project_test_support.h"

// standard
#include <gtest/gtest.h>

using namespace project_test;

namespace {

QList<DataUse> usesOf(const DataArrayMap &map, DataArea area, int byte)
{
    const std::span<const DataUse> uses = map.uses(area, byte);
    return QList<DataUse>(uses.begin(), uses.end());
}

struct BytesCase
{
    const char *name;
    DataTable table;
    QStringList cells; // from column 1
    QList<int> bytes;
};

const BytesCase kBytesCases[] = {
    // Position and Dimension: a run of bytes, cut at the end of the area.
    {"TopicRun",
     DataTable::Subscribe,
     {QStringLiteral("t"),
      {},
      QStringLiteral("0"),
      QStringLiteral("Int"),
      QStringLiteral("4"),
      QStringLiteral("10")},
     {10, 11, 12, 13}},
    {"TopicRunCutAtTheEnd",
     DataTable::Publish,
     {QStringLiteral("t"),
      {},
      QStringLiteral("0"),
      QStringLiteral("String"),
      QStringLiteral("10"),
      QStringLiteral("1437")},
     {1437, 1438, 1439}},
    {"TopicPositionNotANumber",
     DataTable::Publish,
     {QStringLiteral("t"),
      {},
      QStringLiteral("0"),
      QStringLiteral("Int"),
      QStringLiteral("2"),
      QStringLiteral("ten")},
     {}},
    // SDO rows: B2 from two bytes on, B3 and B4 from four; hexadecimal cells count.
    {"SdoOneByteIgnoresB2",
     DataTable::SdoServerRead,
     {QStringLiteral("0x2000"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("7"),
      QStringLiteral("8")},
     {7}},
    {"SdoTwoBytes",
     DataTable::SdoServerWrite,
     {QStringLiteral("0x2000"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("$10"),
      QStringLiteral("0x20"), QStringLiteral("30")},
     {16, 32}},
    {"SdoFourBytesOutOfOrder",
     DataTable::SdoClientRead,
     {QStringLiteral("2"), QStringLiteral("0x1000"), QStringLiteral("0"), QStringLiteral("4"),
      QStringLiteral("100"), QStringLiteral("9"), QStringLiteral("3"), QStringLiteral("1440"),
      QStringLiteral("3")},
     {9, 3, 3}},
    {"SdoClientWriteAfterOnChange",
     DataTable::SdoClientWrite,
     {QStringLiteral("2"), QStringLiteral("0x1000"), QStringLiteral("0"), QStringLiteral("1"),
      QStringLiteral("0"), QStringLiteral("Y"), QStringLiteral("5")},
     {5}},
    // PDO rows: B1 to B<Dimension>.
    {"PdoThreeBytes",
     DataTable::PdoReceive,
     {QStringLiteral("0x181"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"),
      QStringLiteral("3"), QStringLiteral("4")},
     {1, 2, 3}},
};

// Failures name the case, not its bytes.
void PrintTo(const BytesCase &c, std::ostream *out)
{
    *out << c.name;
}

class RowBytes : public ::testing::TestWithParam<BytesCase>
{
};

// The bytes a row names are those the compile stores for it, nothing beyond its size.
TEST_P(RowBytes, AreTheBytesTheCompileStores)
{
    const BytesCase &c = GetParam();
    Project project = emptyProject();
    GridTable table = *projectTable(project, c.table);
    setRow(table, 1, c.cells);

    EXPECT_EQ(rowBytes(c.table, table, 1), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Tables, RowBytes, ::testing::ValuesIn(kBytesCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each table lands in its own area with its own access; two writers of a byte are a
// conflict, a writer and a reader are not.
TEST(DataArrayMap, AreasAccessesAndConflicts)
{
    Project project = emptyProject();
    subscribeRow(project, 1, QStringLiteral("set"), 4, 2); // OUT 4, 5 write
    pdoRow(project.pdo.value->transmit, 1, QStringLiteral("0x201"),
           {QStringLiteral("5")}); // OUT 5 read
    sdoServerRow(project.sdoServer.value->write, 2, QStringLiteral("0x2000"), QStringLiteral("0"),
                 QStringLiteral("1"), {QStringLiteral("5")}); // blank row 1
    sdoServerRow(project.sdoServer.value->write, 1, QStringLiteral("0x2000"), QStringLiteral("1"),
                 QStringLiteral("1"), {QStringLiteral("4")}); // OUT 4 write
    pdoRow(project.pdo.value->receive, 1, QStringLiteral("0x181"),
           {QStringLiteral("4")}); // IN 4 write

    const DataArrayMap map = DataArrayMap::build(project);

    const QList<DataUse> out4{{DataTable::Subscribe, 1, DataAccess::Write},
                              {DataTable::SdoServerWrite, 1, DataAccess::Write}};
    EXPECT_EQ(usesOf(map, DataArea::Out, 4), out4);
    EXPECT_TRUE(map.conflict(DataArea::Out, 4));
    // Row 2 of the SDO write table follows row 1 and is used; byte 5 has two writers.
    const QList<DataUse> out5{{DataTable::Subscribe, 1, DataAccess::Write},
                              {DataTable::SdoServerWrite, 2, DataAccess::Write},
                              {DataTable::PdoTransmit, 1, DataAccess::Read}};
    EXPECT_EQ(usesOf(map, DataArea::Out, 5), out5);
    const QList<DataUse> in4{{DataTable::PdoReceive, 1, DataAccess::Write}};
    EXPECT_EQ(usesOf(map, DataArea::In, 4), in4);
    EXPECT_FALSE(map.conflict(DataArea::In, 4));
    EXPECT_TRUE(map.uses(DataArea::In, 5).empty());
}

// A row after the first blank key cell is not in use and not in the map.
TEST(DataArrayMap, RowsAfterTheEndOfATableAreLeftOut)
{
    Project project = emptyProject();
    subscribeRow(project, 2, QStringLiteral("set"), 4, 2);

    EXPECT_TRUE(DataArrayMap::build(project).uses(DataArea::Out, 4).empty());
}

struct FreeRunCase
{
    const char *name;
    int length;
    int from;
    int expected;
};

const FreeRunCase kFreeRunCases[] = {
    {"FitsBeforeFirstUse", 2, 0, 0}, {"TooLongForTheGap", 3, 0, 6},     {"FromInsideAUse", 1, 3, 6},
    {"ExactlyToTheEnd", 1434, 0, 6}, {"LongerThanAnyGap", 1435, 0, -1}, {"ZeroLength", 0, 0, -1},
};

// Failures name the case, not its bytes.
void PrintTo(const FreeRunCase &c, std::ostream *out)
{
    *out << c.name;
}

class FreeRun : public ::testing::TestWithParam<FreeRunCase>
{
};

// OUT bytes 2 to 5 are used: the runs before and after them.
TEST_P(FreeRun, FindsTheFirstGapLongEnough)
{
    Project project = emptyProject();
    subscribeRow(project, 1, QStringLiteral("set"), 2, 4);
    const DataArrayMap map = DataArrayMap::build(project);

    EXPECT_EQ(map.nextFreeRun(DataArea::Out, GetParam().length, GetParam().from),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(OutArea, FreeRun, ::testing::ValuesIn(kFreeRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The CSV lists every use: IN area first, bytes in order, tables in their order.
TEST(DataArrayMap, CsvListsEveryUse)
{
    Project project = emptyProject();
    publishRow(project, 1, QStringLiteral("t"), 1439, 1);
    subscribeRow(project, 1, QStringLiteral("s"), 0, 2);
    sdoClientReadRow(project, 1, QStringLiteral("2"), {QStringLiteral("1439")});

    EXPECT_EQ(DataArrayMap::build(project).toCsv(),
              QStringLiteral("area,byte,table,row,access\n"
                             "IN,1439,MQTT Publish,1,read\n"
                             "IN,1439,SDO Read,1,write\n"
                             "OUT,0,MQTT Subscribe,1,write\n"
                             "OUT,1,MQTT Subscribe,1,write\n"));
}

} // namespace
