// The gateway's CANopen node driven frame by frame with made-up time points, its
// configuration compiled from a small project through the image compiler and read back from
// the images. Every frame the node must send is written out by hand, byte for byte.

#include "canopen/pdo_document.h"
#include "canopen/sdo_client_document.h"
#include "canopen/sdo_server_document.h"
#include "image/image_compiler.h"
#include "settings/par_gen_document.h"
#include "virtual_gateway/canopen_node.h"

// Qt
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Cells of one row from column 1 on, in the order of the document's attributes.
void setRow(GridTable &table, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        table.setCell(row, c + 1, cells[c]);
}

// The project of every test: node 5, SDO time-out 500 ms.
//   SDO server read:  1: 0x2000/1, 2 bytes at IN 10, 11;  2: 0x2000/2, 4 bytes at IN 20 ... 23;
//                     3: 0x2100/0, 1 byte at IN 30
//   SDO server write: 1: 0x2000/3, 2 bytes at OUT 100, 101;  2: 0x2200/1, 4 bytes at OUT 110 ...
//                     113
//   SDO client read:  1: node 10 0x6000/1, 2 bytes, every 100 ms into IN 200, 201;
//                     2: node 10 0x6000/2, 1 byte, every 100 ms into IN 202;
//                     3: node 11 0x1000/0, 4 bytes, every 1000 ms into IN 204 ... 207
//   SDO client write: 1: node 10 0x6200/1, 1 byte from OUT 300, Poll Time 0, on change
//   receive PDO:      1: 0x190, 2 bytes into IN 400, 401, time-out 300 ms;
//                     2: 0x290, 1 byte into IN 402, no time-out
//   transmit PDO:     1: 0x185, 3 bytes from OUT 500 ... 502, every 100 ms and on change;
//                     2: 0x285, 1 byte from OUT 503, Send Time 0 without on change
class CanopenProject
{
public:
    ParGenDocument settings;
    SdoServerDocument server;
    SdoClientDocument client;
    PdoDocument pdo;

    CanopenProject()
    {
        settings.CANopen_IDDev = QStringLiteral("5");
        settings.CANopen_SDO_TimeOut = QStringLiteral("500");
        setRow(server.read, 1, {"0x2000", "1", "2", "10", "11", "", "", "r1"});
        setRow(server.read, 2, {"0x2000", "2", "4", "20", "21", "22", "23", "r2"});
        setRow(server.read, 3, {"0x2100", "0", "1", "30", "", "", "", "r3"});
        setRow(server.write, 1, {"0x2000", "3", "2", "100", "101", "", "", "w1"});
        setRow(server.write, 2, {"0x2200", "1", "4", "110", "111", "112", "113", "w2"});
        setRow(client.read, 1, {"10", "0x6000", "1", "2", "100", "200", "201", "", "", "c1"});
        setRow(client.read, 2, {"10", "0x6000", "2", "1", "100", "202", "", "", "", "c2"});
        setRow(client.read, 3, {"11", "0x1000", "0", "4", "1000", "204", "205", "206", "207", ""});
        setRow(client.write, 1, {"10", "0x6200", "1", "1", "0", "Y", "300", "", "", "", "cw1"});
        setRow(pdo.receive, 1, {"0x190", "2", "400", "401", "", "", "", "", "", "", "300", "rx1"});
        setRow(pdo.receive, 2, {"0x290", "1", "402", "", "", "", "", "", "", "", "0", "rx2"});
        setRow(pdo.transmit, 1,
               {"0x185", "3", "500", "501", "502", "", "", "", "", "", "100", "Y", "tx1"});
        setRow(pdo.transmit, 2, {"0x285", "1", "503", "", "", "", "", "", "", "", "0", "N", "tx2"});
    }

    // The configuration as the virtual gateway reads it from the compiled images.
    GatewayConfig config() const
    {
        QTemporaryDir dir;
        const DocumentPaths paths = ImageCompiler::pathsInProject(dir.path());
        EXPECT_TRUE(settings.save(paths.parGen).ok());
        EXPECT_TRUE(server.save(paths.sdoServer).ok());
        EXPECT_TRUE(client.save(paths.sdoClient).ok());
        EXPECT_TRUE(pdo.save(paths.pdo).ok());
        const Result<DeviceImages> images = compileProjectImages(dir.path());
        EXPECT_TRUE(images.ok()) << images.error().message.toStdString();
        const Result<DeviceImageContent> content = readDeviceImages(images->bank1, images->bank2);
        EXPECT_TRUE(content.ok());
        return gatewayConfigOf(*content);
    }
};

// The node, which part of the tables made it through the images.
TEST(CanopenConfig, ReadsNodeAndTablesFromTheImages)
{
    CanopenProject project;
    project.settings.CANopen_Set_Operational = true;
    const GatewayCanopenConfig c = project.config().canopen;

    EXPECT_EQ(c.nodeId, 5);
    EXPECT_TRUE(c.operationalAtStart);
    EXPECT_FALSE(c.startNetwork);
    EXPECT_EQ(c.sdoTimeoutMs, 500u);
    EXPECT_TRUE(c.usable());

    ASSERT_EQ(c.sdoServer.size(), 5);
    EXPECT_EQ(c.sdoServer[1].row, 2);
    EXPECT_FALSE(c.sdoServer[1].write);
    EXPECT_EQ(c.sdoServer[1].index, 0x2000);
    EXPECT_EQ(c.sdoServer[1].subIndex, 2);
    EXPECT_EQ(c.sdoServer[1].positions, (GatewayPositions{20, 21, 22, 23}));
    EXPECT_EQ(c.sdoServer[3].row, 1);
    EXPECT_TRUE(c.sdoServer[3].write);
    EXPECT_EQ(c.sdoServer[3].positions, (GatewayPositions{100, 101}));

    ASSERT_EQ(c.sdoClient.size(), 4);
    EXPECT_EQ(c.sdoClient[2].node, 11);
    EXPECT_EQ(c.sdoClient[2].pollMs, 1000u);
    EXPECT_TRUE(c.sdoClient[3].write);
    EXPECT_TRUE(c.sdoClient[3].onChange);
    EXPECT_EQ(c.sdoClient[3].positions, (GatewayPositions{300}));

    ASSERT_EQ(c.pdos.size(), 4);
    EXPECT_EQ(c.pdos[0].cobId, 0x190u);
    EXPECT_EQ(c.pdos[0].timeMs, 300u);
    EXPECT_EQ(c.pdos[0].positions, (GatewayPositions{400, 401}));
    EXPECT_TRUE(c.pdos[2].transmit);
    EXPECT_TRUE(c.pdos[2].onChange);
    EXPECT_EQ(c.pdos[2].positions, (GatewayPositions{500, 501, 502}));
    EXPECT_TRUE(c.pdos[3].usable());
    EXPECT_EQ(c.pdos[3].note.toStdString(), "Send Time 0 without on change: never sent");
}

// Rows the node cannot run are named with the reason; the rest of the table still runs.
TEST(CanopenConfig, RefusesRowsItCannotRun)
{
    CanopenProject project;
    setRow(project.server.read, 4, {"0x2000", "1", "1", "40", "", "", "", "same object"});
    setRow(project.client.read, 4, {"5", "0x6000", "1", "1", "100", "210", "", "", "", "self"});
    setRow(project.pdo.receive, 3, {"0x605", "1", "403", "", "", "", "", "", "", "", "0", "sdo"});
    const GatewayCanopenConfig c = project.config().canopen;

    ASSERT_EQ(c.sdoServer.size(), 6);
    EXPECT_EQ(c.sdoServer[3].refusal.toStdString(), "row 1 has the same object");
    ASSERT_EQ(c.sdoClient.size(), 5);
    EXPECT_EQ(c.sdoClient[3].refusal.toStdString(), "the node 5 is the gateway itself");
    ASSERT_EQ(c.pdos.size(), 5);
    EXPECT_EQ(c.pdos[2].refusal.toStdString(),
              "the COB-ID 0x605 is taken by NMT, SDO or heartbeat of the gateway");
    EXPECT_TRUE(c.pdos[0].usable());
}

// Node ID 0 (a parameter block without ParGen.xml): the node cannot run, and the image
// problems say so.
TEST(CanopenConfig, NodeIdZeroStopsTheNode)
{
    CanopenProject project;
    project.settings.CANopen_IDDev = QStringLiteral("0");
    const GatewayConfig g = project.config();
    EXPECT_FALSE(g.canopen.usable());
    EXPECT_TRUE(g.imageProblems.contains(QStringLiteral(
        "CANopen: the node ID 0 is not from 1 to 127, so the gateway's CANopen node stays "
        "silent")))
        << g.imageProblems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
