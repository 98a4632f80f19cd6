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
    EXPECT_EQ(c.pdos[3].note.toStdString(),
              "Send Time 0 without on change: sent only on entering operational");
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

// ---- the node ------------------------------------------------------------------------------

CanFrame frame(quint32 id, const char *hex)
{
    CanFrame f;
    f.id = id;
    f.data = QByteArray::fromHex(QByteArray(hex));
    return f;
}

std::string text(const CanFrame &f)
{
    return QStringLiteral("%1 [%2]")
        .arg(f.id, 3, 16, QLatin1Char('0'))
        .arg(QString::fromLatin1(f.data.toHex(' ')))
        .toStdString();
}

std::vector<std::string> texts(const std::vector<CanFrame> &frames)
{
    std::vector<std::string> out;
    for (const CanFrame &f : frames)
        out.push_back(text(f));
    return out;
}

// The frames as text, from hand-written identifiers and bytes.
std::vector<std::string> expected(std::initializer_list<std::pair<quint32, const char *>> frames)
{
    std::vector<CanFrame> out;
    for (const auto &[id, hex] : frames)
        out.push_back(frame(id, hex));
    return texts(out);
}

const CanClock::time_point t0 = CanClock::time_point() + std::chrono::hours(1);
CanClock::time_point at(int ms)
{
    return t0 + std::chrono::milliseconds(ms);
}

// A node with its two data areas and everything it sent and logged.
class Bench
{
public:
    std::array<quint8, kGatewayAreaSize> in{};
    std::array<quint8, kGatewayAreaSize> out{};
    std::vector<CanFrame> sent;
    std::vector<GatewayEvent> events;
    std::vector<std::pair<int, int>> writes; // position and length of each write
    CanopenNode node;

    explicit Bench(const GatewayConfig &config)
        : node(config, CanopenNode::Io{
                           [this](const CanFrame &f) { sent.push_back(f); },
                           [this](GatewayEvent e) { events.push_back(std::move(e)); },
                           [this](GatewayArea a, int position, int length) {
                               auto &area = a == GatewayArea::In ? in : out;
                               return QByteArray(
                                   reinterpret_cast<const char *>(area.data()) + position, length);
                           },
                           [this](GatewayArea a, int position, const QByteArray &bytes) {
                               writes.emplace_back(position, int(bytes.size()));
                               auto &area = a == GatewayArea::In ? in : out;
                               for (int k = 0; k < bytes.size(); ++k)
                                   area[size_t(position + k)] = quint8(bytes[k]);
                           }})
    {
    }

    // The frames sent since the last call.
    std::vector<std::string> take()
    {
        std::vector<std::string> result = texts(sent);
        sent.clear();
        return result;
    }
    // The node's answer to one frame at ms.
    std::vector<std::string> answer(const CanFrame &f, int ms = 0)
    {
        sent.clear();
        node.receive(f, at(ms));
        return take();
    }
    std::vector<std::string> tickAt(int ms)
    {
        sent.clear();
        node.tick(at(ms));
        return take();
    }
    // The texts of the entries of a kind.
    std::vector<std::string> logged(GatewayEvent::Kind kind) const
    {
        std::vector<std::string> out;
        for (const GatewayEvent &e : events)
            if (e.kind == kind)
                out.push_back(e.text.toStdString());
        return out;
    }
    void setIn(int position, const char *hex)
    {
        const QByteArray bytes = QByteArray::fromHex(QByteArray(hex));
        for (int k = 0; k < bytes.size(); ++k)
            in[size_t(position + k)] = quint8(bytes[k]);
    }
    void setOut(int position, const char *hex)
    {
        const QByteArray bytes = QByteArray::fromHex(QByteArray(hex));
        for (int k = 0; k < bytes.size(); ++k)
            out[size_t(position + k)] = quint8(bytes[k]);
    }
    QByteArray bytesOf(const std::array<quint8, kGatewayAreaSize> &area, int position,
                       int length) const
    {
        return QByteArray(reinterpret_cast<const char *>(area.data()) + position, length);
    }
};

// The configuration of CanopenProject, compiled once for all node tests.
const GatewayConfig &projectConfig()
{
    static const GatewayConfig config = CanopenProject().config();
    return config;
}

// The same without the SDO client rows, whose polls would mix into the frames of tests that
// are not about them.
const GatewayConfig &serverConfig()
{
    static const GatewayConfig config = [] {
        GatewayConfig c = projectConfig();
        c.canopen.sdoClient.clear();
        return c;
    }();
    return config;
}

// A node without SDO client rows started at t0 in pre-operational, its boot-up taken.
class CanopenNodeTest : public ::testing::Test
{
protected:
    Bench bench{serverConfig()};

    void SetUp() override
    {
        bench.node.start(t0);
        ASSERT_EQ(bench.take(), expected({{0x705, "00"}}));
        ASSERT_EQ(bench.node.state(), NmtState::PreOperational);
    }

    // NMT start at ms; the transmit PDOs it sends on entering operational are taken.
    void operational(int ms)
    {
        bench.answer(nmtFrame(NmtCommand::Start, 5), ms);
        ASSERT_EQ(bench.node.state(), NmtState::Operational);
        bench.sent.clear();
    }
};

// Boot-up, then operational at once when the image says so: each transmit PDO goes out once
// on entering operational with the bytes of OUT.
TEST(CanopenNodeStart, OperationalWhenTheImageSaysSo)
{
    CanopenProject project;
    project.settings.CANopen_Set_Operational = true;
    Bench bench(project.config());
    bench.setOut(500, "0a0b0c");

    bench.node.start(t0);

    EXPECT_EQ(bench.take(), expected({{0x705, "00"}, {0x185, "0a0b0c"}, {0x285, "00"}}));
    EXPECT_EQ(bench.node.state(), NmtState::Operational);
}

// "Start the network": after the delay the gateway sends NMT start to all nodes and starts
// itself.
TEST(CanopenNodeStart, StartsTheNetworkAfterTheDelay)
{
    CanopenProject project;
    project.settings.CANopen_Network_Start = true;
    project.settings.CANopen_Delay = QStringLiteral("2");
    GatewayConfig config = project.config();
    config.canopen.sdoClient.clear();
    Bench bench(config);
    bench.node.start(t0);
    bench.take();

    EXPECT_EQ(bench.node.nextDue(), at(1000)); // the heartbeat comes first
    bench.tickAt(1000);
    EXPECT_EQ(bench.tickAt(1999), expected({}));
    EXPECT_EQ(bench.tickAt(2000),
              expected({{0x705, "7f"}, {0x000, "0100"}, {0x185, "000000"}, {0x285, "00"}}));
    EXPECT_EQ(bench.node.state(), NmtState::Operational);
}

// A node ID the node cannot have: nothing on the bus, and the log says why.
TEST(CanopenNodeStart, NodeIdZeroStaysSilent)
{
    CanopenProject project;
    project.settings.CANopen_IDDev = QStringLiteral("0");
    Bench bench(project.config());

    bench.node.start(t0);
    bench.node.receive(frame(0x600, "4000100000000000"), at(1));
    bench.node.tick(at(5000));

    EXPECT_TRUE(bench.sent.empty());
    EXPECT_EQ(bench.node.nextDue(), CanClock::time_point::max());
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning),
              std::vector<std::string>{
                  "the CANopen node does not run: the node ID 0 is not from 1 to 127"});
}

struct NmtCase
{
    const char *name;
    CanFrame command;
    NmtState state;
    std::vector<std::string> frames;
};

class CanopenNmt : public CanopenNodeTest, public ::testing::WithParamInterface<NmtCase>
{
};

// Each NMT command from pre-operational, to the node or to all nodes; commands to another
// node change nothing. Entering operational sends each transmit PDO once; a reset boots again.
TEST_P(CanopenNmt, ObeysTheCommand)
{
    EXPECT_EQ(bench.answer(GetParam().command, 10), GetParam().frames);
    EXPECT_EQ(bench.node.state(), GetParam().state);
}

const NmtCase kNmtCases[] = {
    {"StartOwnNode", frame(0, "0105"), NmtState::Operational,
     expected({{0x185, "000000"}, {0x285, "00"}})},
    {"StartAllNodes", frame(0, "0100"), NmtState::Operational,
     expected({{0x185, "000000"}, {0x285, "00"}})},
    {"StartOtherNode", frame(0, "0106"), NmtState::PreOperational, {}},
    {"Stop", frame(0, "0205"), NmtState::Stopped, {}},
    {"StopAll", frame(0, "0200"), NmtState::Stopped, {}},
    {"EnterPreOperational", frame(0, "8005"), NmtState::PreOperational, {}},
    {"ResetNode", frame(0, "8105"), NmtState::PreOperational, expected({{0x705, "00"}})},
    {"ResetCommunicationAll", frame(0, "8200"), NmtState::PreOperational,
     expected({{0x705, "00"}})},
    {"ThreeBytesIgnored", frame(0, "010500"), NmtState::PreOperational, {}},
    {"UnknownCommandIgnored", frame(0, "0305"), NmtState::PreOperational, {}},
};
INSTANTIATE_TEST_SUITE_P(Commands, CanopenNmt, ::testing::ValuesIn(kNmtCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Heartbeat every 1000 ms as object 0x1017 says, with the state byte; a master that writes
// 0x1017 changes the period, and 0 ends the heartbeat.
TEST_F(CanopenNodeTest, HeartbeatFollowsObject1017)
{
    EXPECT_EQ(bench.node.nextDue(), at(1000));
    EXPECT_EQ(bench.tickAt(999), expected({}));
    EXPECT_EQ(bench.tickAt(1000), expected({{0x705, "7f"}}));

    // 200 ms from the write on
    EXPECT_EQ(bench.answer(frame(0x605, "2b171000c8000000"), 1100),
              expected({{0x585, "6017100000000000"}}));
    EXPECT_EQ(bench.answer(frame(0x605, "4017100000000000"), 1100),
              expected({{0x585, "4b171000c8000000"}}));
    EXPECT_EQ(bench.node.nextDue(), at(1300));
    bench.answer(nmtFrame(NmtCommand::Stop, 5), 1150);
    EXPECT_EQ(bench.tickAt(1300), expected({{0x705, "04"}}));
    operational(1350);
    EXPECT_EQ(bench.tickAt(1450), expected({{0x185, "000000"}})); // its Send Time
    EXPECT_EQ(bench.tickAt(1500), expected({{0x705, "05"}}));

    bench.answer(nmtFrame(NmtCommand::PreOperational, 0), 1520);
    bench.answer(frame(0x605, "2b17100000000000"), 1530);
    EXPECT_EQ(bench.node.nextDue(), CanClock::time_point::max());
}

// A reset puts the written communication objects back to the data sheet's values.
TEST_F(CanopenNodeTest, ResetForgetsWrittenObjects)
{
    bench.answer(frame(0x605, "2b171000c8000000"), 10);
    EXPECT_EQ(bench.answer(nmtFrame(NmtCommand::ResetCommunication, 5), 20),
              expected({{0x705, "00"}}));
    EXPECT_EQ(bench.answer(frame(0x605, "4017100000000000"), 30),
              expected({{0x585, "4b171000e8030000"}}));
}

// ---- SDO server ----------------------------------------------------------------------------

struct SdoCase
{
    const char *name;
    const char *request;  // to 0x605
    const char *response; // from 0x585
};

class CanopenSdoServer : public CanopenNodeTest, public ::testing::WithParamInterface<SdoCase>
{
};

// One request, one answer: expedited uploads of the table objects (read rows from IN, write
// rows read back from OUT), of the fixed objects and of the PDO objects of the data sheet,
// downloads, and each abort with its CiA 301 code. IN 10, 11 = 34 12; IN 20 ... 23 =
// 78 56 34 12; IN 30 = AB; OUT 100, 101 = 22 11; OUT 500 = 5A.
TEST_P(CanopenSdoServer, AnswersLikeCia301)
{
    bench.setIn(10, "3412");
    bench.setIn(20, "78563412");
    bench.setIn(30, "ab");
    bench.setOut(100, "2211");
    bench.setOut(500, "5a");

    EXPECT_EQ(bench.answer(frame(0x605, GetParam().request)),
              expected({{0x585, GetParam().response}}));
}

const SdoCase kSdoCases[] = {
    {"ReadRowTwoBytes", "4000200100000000", "4b00200134120000"},
    {"ReadRowFourBytes", "4000200200000000", "4300200278563412"},
    {"ReadRowOneByte", "4000210000000000", "4f002100ab000000"},
    {"WriteRowReadBack", "4000200300000000", "4b00200322110000"},
    {"LargestSubIndexOfObjectWithoutSub0", "4000220000000000", "4f00220001000000"},
    {"DeviceType", "4000100000000000", "43001000a4010100"},
    {"ErrorRegister", "4001100000000000", "4f01100000000000"},
    {"CobIdSync", "4005100000000000", "4305100080000080"},
    {"CobIdEmcyIsNodePlus80", "4014100000000000", "4314100085000000"},
    {"HeartbeatConsumerCount", "4016100000000000", "4f16100002000000"},
    {"ProducerHeartbeat", "4017100000000000", "4b171000e8030000"},
    {"IdentityCount", "4018100000000000", "4f18100004000000"},
    {"IdentityVendor", "4018100100000000", "4318100100000000"},
    {"IdentityProductCode318", "4018100200000000", "431810023e010000"},
    {"ClientSdoCobIdNotValid", "4080120100000000", "4380120100000080"},
    {"ReceivePdoCobId", "4000140100000000", "4300140190010000"},
    {"ReceivePdoTransmissionType", "4000140200000000", "4f001402fe000000"},
    {"TransmitPdoMappingEntry", "40001a0100000000", "43001a0108015070"},
    {"ReceivePdoMappingCount", "4000160000000000", "4f00160002000000"},
    {"TransmitPdoApplicationByte", "4050700100000000", "4f5070015a000000"},
    {"DownloadWriteRow", "2b002003cdab0000", "6000200300000000"},
    {"DownloadWithoutSize", "220020033d4c0000", "6000200300000000"},
    {"DownloadWritableFixedObject", "2f29100101000000", "6029100100000000"},
    {"AbortLengthOfFixedObject", "2329100101000000", "8029100110000706"},
    {"AbortObjectDoesNotExist", "4000300000000000", "8000300000000206"},
    {"AbortObjectInGapOfTables", "4000600000000000", "8000600000000206"},
    {"AbortSubIndexOfTableObject", "4000200900000000", "8000200911000906"},
    {"AbortSubIndexOfFixedObject", "4018100500000000", "8018100511000906"},
    {"AbortSubIndexOfPdoMapping", "4000160300000000", "8000160311000906"},
    {"AbortWriteReadRow", "2b00200100000000", "8000200102000106"},
    {"AbortWriteConstObject", "23001000a4010100", "8000100002000106"},
    {"AbortWriteIdentity", "2318100100000000", "8018100102000106"},
    {"AbortLengthFourIntoTwo", "2300200301020304", "8000200310000706"},
    {"AbortLengthOneIntoTwo", "2f00200301000000", "8000200310000706"},
    {"AbortLengthSegmentedAnnounced", "2100200305000000", "8000200310000706"},
    {"AbortBlockUpload", "a000200100000000", "8000200101000405"},
    {"AbortBlockDownload", "c000200100000000", "8000200101000405"},
    {"AbortCommandSeven", "e000200100000000", "8000200101000405"},
    {"AbortUploadSegmentWithoutTransfer", "6000000000000000", "8000000001000405"},
    {"AbortDownloadSegmentWithoutTransfer", "0000000000000000", "8000000001000405"},
};
INSTANTIATE_TEST_SUITE_P(Requests, CanopenSdoServer, ::testing::ValuesIn(kSdoCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A download into a write row scatters its bytes into OUT, least significant first.
TEST_F(CanopenNodeTest, DownloadScattersIntoOut)
{
    bench.answer(frame(0x605, "23002201efbeadde"));
    EXPECT_EQ(bench.bytesOf(bench.out, 110, 4), QByteArray::fromHex("efbeadde"));
    EXPECT_EQ(bench.answer(frame(0x605, "4000220100000000")),
              expected({{0x585, "43002201efbeadde"}}));
}

// The device name is longer than 4 bytes: a segmented upload of seven bytes a segment with the
// toggle bit alternating, the last segment saying how many of its bytes are unused.
TEST_F(CanopenNodeTest, SegmentedUploadOfTheDeviceName)
{
    // "Converter CANopen / MQTT", 24 bytes
    EXPECT_EQ(bench.answer(frame(0x605, "4008100000000000"), 1),
              expected({{0x585, "4108100018000000"}}));
    EXPECT_EQ(bench.answer(frame(0x605, "6000000000000000"), 2),
              expected({{0x585, "00436f6e76657274"}})); // "Convert"
    EXPECT_EQ(bench.answer(frame(0x605, "7000000000000000"), 3),
              expected({{0x585, "1065722043414e6f"}})); // "er CANo"
    EXPECT_EQ(bench.answer(frame(0x605, "6000000000000000"), 4),
              expected({{0x585, "0070656e202f204d"}})); // "pen / M"
    EXPECT_EQ(bench.answer(frame(0x605, "7000000000000000"), 5),
              expected({{0x585, "1951545400000000"}})); // "QTT", 4 unused, last
    // over: a further segment request has no transfer
    EXPECT_EQ(bench.answer(frame(0x605, "6000000000000000"), 6),
              expected({{0x585, "8000000001000405"}}));
}

// A segment with the toggle bit of the previous one ends the transfer with an abort.
TEST_F(CanopenNodeTest, SegmentWithWrongToggleIsAborted)
{
    bench.answer(frame(0x605, "4008100000000000"), 1);
    EXPECT_EQ(bench.answer(frame(0x605, "7000000000000000"), 2),
              expected({{0x585, "8008100000000305"}}));
    EXPECT_EQ(bench.answer(frame(0x605, "6000000000000000"), 3),
              expected({{0x585, "8000000001000405"}}));
}

// A segmented transfer left hanging is aborted after the SDO time-out (500 ms), and logged.
TEST_F(CanopenNodeTest, HangingTransferTimesOut)
{
    bench.answer(frame(0x605, "4008100000000000"), 100);
    bench.answer(frame(0x605, "6000000000000000"), 300);
    EXPECT_EQ(bench.node.nextDue(), at(800));
    EXPECT_EQ(bench.tickAt(799), expected({}));
    EXPECT_EQ(bench.tickAt(800), expected({{0x585, "8008100000000405"}}));
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning),
              std::vector<std::string>{"SDO server: the segmented upload of 0x1008 sub 0 waited "
                                       "500 ms for the client"});
}

// A segmented download of a 4-byte object: initiate with the size, one last segment of four
// bytes (three unused), each answered; the bytes land in OUT.
TEST_F(CanopenNodeTest, SegmentedDownloadIntoOut)
{
    EXPECT_EQ(bench.answer(frame(0x605, "2100220104000000"), 1),
              expected({{0x585, "6000220100000000"}}));
    EXPECT_EQ(bench.answer(frame(0x605, "0711223344000000"), 2),
              expected({{0x585, "2000000000000000"}}));
    EXPECT_EQ(bench.bytesOf(bench.out, 110, 4), QByteArray::fromHex("11223344"));

    // without a size, segments of 7 bytes: the second is more than any object takes
    bench.answer(frame(0x605, "2000220100000000"), 3);
    EXPECT_EQ(bench.answer(frame(0x605, "0001020304050607"), 4),
              expected({{0x585, "2000000000000000"}}));
    EXPECT_EQ(bench.answer(frame(0x605, "1001020304050607"), 5),
              expected({{0x585, "8000220110000706"}}));
    EXPECT_EQ(bench.bytesOf(bench.out, 110, 4), QByteArray::fromHex("11223344"));
}

// Stopped, the node answers no SDO; a request of fewer than 8 bytes is never answered.
TEST_F(CanopenNodeTest, NoSdoWhenStoppedOrShort)
{
    EXPECT_EQ(bench.answer(frame(0x605, "40001000"), 1), expected({}));
    bench.answer(nmtFrame(NmtCommand::Stop, 0), 2);
    EXPECT_EQ(bench.answer(frame(0x605, "4000100000000000"), 3), expected({}));
}

// ---- PDOs ----------------------------------------------------------------------------------

// A receive PDO scatters its bytes into IN while operational; a frame of another length is
// logged and ignored; before operational nothing is taken.
TEST_F(CanopenNodeTest, ReceivePdoIntoIn)
{
    bench.answer(frame(0x190, "0102"), 10);
    EXPECT_EQ(bench.bytesOf(bench.in, 400, 2), QByteArray::fromHex("0000"));

    operational(20);
    bench.answer(frame(0x190, "0102"), 30);
    bench.answer(frame(0x290, "7f"), 30);
    EXPECT_EQ(bench.bytesOf(bench.in, 400, 3), QByteArray::fromHex("01027f"));
    // a value of consecutive positions is written in one piece
    EXPECT_EQ(bench.writes, (std::vector<std::pair<int, int>>{{400, 2}, {402, 1}}));

    bench.answer(frame(0x190, "aabbcc"), 40);
    bench.answer(frame(0x190, "aa"), 40);
    EXPECT_EQ(bench.bytesOf(bench.in, 400, 3), QByteArray::fromHex("01027f"));
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning),
              (std::vector<std::string>{"PDO receive row 1: 3 bytes, the row has 2: ignored",
                                        "PDO receive row 1: 1 bytes, the row has 2: ignored"}));
}

// The receive time-out (300 ms) warns once when no frame came in time, counted from entering
// operational and from each frame; a row with time-out 0 is never supervised.
TEST_F(CanopenNodeTest, ReceivePdoTimeOut)
{
    operational(0);
    bench.answer(frame(0x190, "0102"), 100);
    bench.tickAt(399);
    EXPECT_TRUE(bench.logged(GatewayEvent::Kind::CanWarning).empty());
    bench.tickAt(400);
    bench.tickAt(800);
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning),
              std::vector<std::string>{"PDO receive row 1: no frame 0x190 within 300 ms"});

    bench.answer(frame(0x190, "0102"), 900);
    bench.tickAt(1199);
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning).size(), 1u);
    bench.tickAt(1200);
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning).size(), 2u);
}

// A transmit PDO goes out every Send Time (100 ms) from entering operational, with the bytes
// of OUT at that moment; a late tick sends once, not a burst; pre-operational ends it.
TEST_F(CanopenNodeTest, TransmitPdoEverySendTime)
{
    bench.setOut(500, "0a0b0c");
    bench.answer(nmtFrame(NmtCommand::Start, 5), 0);
    EXPECT_EQ(bench.node.nextDue(), at(100));
    EXPECT_EQ(bench.tickAt(99), expected({}));
    EXPECT_EQ(bench.tickAt(100), expected({{0x185, "0a0b0c"}}));
    bench.setOut(501, "ff");
    EXPECT_EQ(bench.tickAt(200), expected({{0x185, "0aff0c"}}));
    EXPECT_EQ(bench.tickAt(550), expected({{0x185, "0aff0c"}}));
    EXPECT_EQ(bench.node.nextDue(), at(650));

    bench.answer(nmtFrame(NmtCommand::PreOperational, 5), 600);
    EXPECT_EQ(bench.tickAt(700), expected({}));
    EXPECT_EQ(bench.node.nextDue(), at(1000)); // the heartbeat
}

// On change: a change of a byte in a transmit PDO's range sends it at once when the row says
// on change and the node is operational; other bytes and rows without on change send nothing.
TEST_F(CanopenNodeTest, TransmitPdoOnChange)
{
    std::array<bool, kGatewayAreaSize> changed{};
    changed[502] = true;
    changed[503] = true; // row 2 has no on change
    bench.setOut(500, "010203");

    bench.node.outChanged(changed, at(10));
    EXPECT_EQ(bench.take(), expected({}));

    operational(20);
    bench.node.outChanged(changed, at(30));
    EXPECT_EQ(bench.take(), expected({{0x185, "010203"}}));

    std::array<bool, kGatewayAreaSize> elsewhere{};
    elsewhere[504] = true;
    bench.node.outChanged(elsewhere, at(40));
    EXPECT_EQ(bench.take(), expected({}));
}

// An SDO download into OUT is a change like one from MQTT: the transmit PDO over those bytes
// goes out with the new value (here through the PDO's own application object 0x7050).
TEST_F(CanopenNodeTest, DownloadIntoOutSendsTransmitPdoOnChange)
{
    operational(0);
    EXPECT_EQ(bench.answer(frame(0x605, "2f50700177000000"), 10),
              expected({{0x185, "770000"}, {0x585, "6050700100000000"}}));
    // the same value again is no change
    EXPECT_EQ(bench.answer(frame(0x605, "2f50700177000000"), 20),
              expected({{0x585, "6050700100000000"}}));
}

// ---- SDO client ----------------------------------------------------------------------------

// A node of the whole project (with its SDO client rows) started at t0 in pre-operational.
class CanopenClientTest : public ::testing::Test
{
protected:
    Bench bench{projectConfig()};

    void SetUp() override
    {
        bench.node.start(t0);
        ASSERT_EQ(bench.take(), expected({{0x705, "00"}}));
    }
};

// Every Poll Time a read row's upload request; node 10 has two rows due together: the second
// waits for the answer to the first. Each answer lands in IN.
TEST_F(CanopenClientTest, PollsOneRequestPerNodeAtATime)
{
    EXPECT_EQ(bench.node.nextDue(), at(100));
    EXPECT_EQ(bench.tickAt(100), expected({{0x60A, "4000600100000000"}}));
    EXPECT_EQ(bench.answer(frame(0x58A, "4b00600134120000"), 110),
              expected({{0x60A, "4000600200000000"}}));
    EXPECT_EQ(bench.answer(frame(0x58A, "4f00600256000000"), 120), expected({}));
    EXPECT_EQ(bench.bytesOf(bench.in, 200, 3), QByteArray::fromHex("341256"));

    // the next round, and node 11's row beside node 10's
    EXPECT_EQ(bench.tickAt(200), expected({{0x60A, "4000600100000000"}}));
    bench.answer(frame(0x58A, "4b00600134120000"), 210);
    bench.answer(frame(0x58A, "4f00600256000000"), 220);
    for (int ms = 300; ms < 1000; ms += 100) {
        bench.tickAt(ms);
        bench.answer(frame(0x58A, "4b00600134120000"), ms + 10);
        bench.answer(frame(0x58A, "4f00600256000000"), ms + 20);
    }
    EXPECT_EQ(bench.tickAt(1000),
              expected({{0x705, "7f"}, {0x60A, "4000600100000000"}, {0x60B, "4000100000000000"}}));
    EXPECT_EQ(bench.answer(frame(0x58B, "43001000a4010100"), 1005), expected({}));
    EXPECT_EQ(bench.bytesOf(bench.in, 204, 4), QByteArray::fromHex("a4010100"));
}

// A node that never answers: after the SDO time-out (500 ms) the request is aborted on the bus,
// the time-out logged with the row, and the queued request goes out.
TEST_F(CanopenClientTest, TimeOutLoggedWithTheRow)
{
    bench.tickAt(100);
    EXPECT_EQ(bench.node.nextDue(), at(200)); // the next poll comes first
    bench.tickAt(200);                        // row 1 is pending, row 2 waits: no new frames
    EXPECT_EQ(bench.tickAt(599), expected({}));
    EXPECT_EQ(bench.tickAt(600),
              expected({{0x60A, "8000600100000405"}, {0x60A, "4000600200000000"}}));
    ASSERT_FALSE(bench.events.empty());
    std::vector<GatewayEvent> warnings;
    for (const GatewayEvent &e : bench.events)
        if (e.kind == GatewayEvent::Kind::CanWarning)
            warnings.push_back(e);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text.toStdString(),
              "SDO client read row 1: node 10 did not answer 0x6000 sub 1 within 500 ms");
    EXPECT_EQ(warnings[0].row, 1);
    EXPECT_EQ(warnings[0].table.toStdString(), "SDO client read");
}

// An abort from the remote node is logged with the row and its code, and the next request
// goes out; an answer of the wrong size leaves IN as it is.
TEST_F(CanopenClientTest, AbortAndWrongSizeLogged)
{
    bench.setIn(200, "aaaa");
    bench.tickAt(100);
    EXPECT_EQ(bench.answer(frame(0x58A, "8000600100000206"), 110),
              expected({{0x60A, "4000600200000000"}}));
    EXPECT_EQ(bench.answer(frame(0x58A, "4b00600212340000"), 120), expected({}));
    EXPECT_EQ(bench.bytesOf(bench.in, 200, 3), QByteArray::fromHex("aaaa00"));
    EXPECT_EQ(bench.logged(GatewayEvent::Kind::CanWarning),
              (std::vector<std::string>{
                  "SDO client read row 1: node 10 aborted 0x6000 sub 1: 0x06020000 object does "
                  "not exist",
                  "SDO client read row 2: node 10 answered 0x6000 sub 2 with 2 bytes; the row "
                  "has 1: IN is left as it is"}));
}

// A write row on change: a change of its byte in OUT sends the download with the new value,
// queued behind the request node 10 has under way.
TEST_F(CanopenClientTest, WriteRowOnChange)
{
    std::array<bool, kGatewayAreaSize> changed{};
    changed[300] = true;
    bench.setOut(300, "77");
    bench.node.outChanged(changed, at(50));
    EXPECT_EQ(bench.take(), expected({{0x60A, "2f00620177000000"}}));
    EXPECT_EQ(bench.answer(frame(0x58A, "6000620100000000"), 60), expected({}));

    bench.tickAt(100); // row 1's poll is under way
    bench.setOut(300, "78");
    bench.node.outChanged(changed, at(105));
    EXPECT_EQ(bench.take(), expected({}));
    EXPECT_EQ(bench.answer(frame(0x58A, "4b00600134120000"), 110),
              expected({{0x60A, "4000600200000000"}}));
    EXPECT_EQ(bench.answer(frame(0x58A, "4f00600256000000"), 120),
              expected({{0x60A, "2f00620178000000"}}));
}

// Stopped, the client sends nothing and drops what was under way.
TEST_F(CanopenClientTest, NoRequestsWhenStopped)
{
    bench.tickAt(100);
    bench.answer(nmtFrame(NmtCommand::Stop, 5), 150);
    EXPECT_EQ(bench.tickAt(200), expected({}));
    EXPECT_EQ(bench.answer(frame(0x58A, "4b00600134120000"), 210), expected({}));
    EXPECT_EQ(bench.bytesOf(bench.in, 200, 2), QByteArray::fromHex("0000"));
}

// ---- the frame log ---------------------------------------------------------------------------

struct DescribeCase
{
    const char *name;
    CanFrame frame;
    const char *text;
};

class CanFrameText : public ::testing::TestWithParam<DescribeCase>
{
};

// Each kind of frame as the log shows it, PDOs named by their row of the project.
TEST_P(CanFrameText, DecodesForTheLog)
{
    EXPECT_EQ(describeCanFrame(GetParam().frame, projectConfig()).toStdString(), GetParam().text);
}

CanFrame special(quint32 id, bool extended, bool remote, const char *hex)
{
    CanFrame f = frame(id, hex);
    f.extended = extended;
    f.remote = remote;
    return f;
}

const DescribeCase kDescribeCases[] = {
    {"NmtStart", frame(0, "0105"), "0x000 [2] 01 05 NMT start, node 5"},
    {"NmtResetAll", frame(0, "8100"), "0x000 [2] 81 00 NMT reset node, all nodes"},
    {"NmtShort", frame(0, "01"), "0x000 [1] 01 NMT, not 2 bytes"},
    {"BootUp", frame(0x705, "00"), "0x705 [1] 00 boot-up node 5"},
    {"Heartbeat", frame(0x70A, "05"), "0x70A [1] 05 heartbeat node 10, operational"},
    {"UploadRequest", frame(0x605, "4000200100000000"),
     "0x605 [8] 40 00 20 01 00 00 00 00 SDO upload request 0x2000 sub 1, to node 5"},
    {"UploadResponse", frame(0x585, "4b00200134120000"),
     "0x585 [8] 4B 00 20 01 34 12 00 00 SDO upload response 0x2000 sub 1, from node 5"},
    {"DownloadRequest", frame(0x60A, "2f00620177000000"),
     "0x60A [8] 2F 00 62 01 77 00 00 00 SDO download request 0x6200 sub 1, to node 10"},
    {"Abort", frame(0x585, "8000300000000206"),
     "0x585 [8] 80 00 30 00 00 00 02 06 SDO abort 0x3000 sub 0: 0x06020000 object does not "
     "exist, from node 5"},
    {"UploadSegment", frame(0x605, "6000000000000000"),
     "0x605 [8] 60 00 00 00 00 00 00 00 SDO upload segment request, to node 5"},
    {"TransmitPdo", frame(0x185, "010203"), "0x185 [3] 01 02 03 PDO transmit row 1"},
    {"ReceivePdo", frame(0x190, "0102"), "0x190 [2] 01 02 PDO receive row 1"},
    {"Sync", frame(0x80, ""), "0x080 [0] SYNC"},
    {"Unknown", frame(0x3FF, "01"), "0x3FF [1] 01"},
    {"Extended", special(0x18FF0001, true, false, "01"), "0x18FF0001 [1] 01"},
    {"Remote", special(0x705, false, true, ""), "0x705 remote [0]"},
};
INSTANTIATE_TEST_SUITE_P(Frames, CanFrameText, ::testing::ValuesIn(kDescribeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The log entries of a frame carry the frame, and a PDO's entry its table and row.
TEST_F(CanopenNodeTest, LogEntriesCarryFrameAndRow)
{
    operational(0);
    bench.events.clear();
    bench.tickAt(100);
    ASSERT_EQ(bench.events.size(), 1u);
    const GatewayEvent &e = bench.events[0];
    EXPECT_EQ(e.kind, GatewayEvent::Kind::CanSent);
    EXPECT_EQ(e.text.toStdString(), "0x185 [3] 00 00 00 PDO transmit row 1 (timer)");
    EXPECT_EQ(e.canId, 0x185);
    EXPECT_EQ(e.table.toStdString(), "PDO transmit");
    EXPECT_EQ(e.row, 1);
    EXPECT_EQ(gatewayEventKindName(e.kind).toStdString(), "can-send");
    EXPECT_EQ(QString::fromUtf8(gatewayEventJson(e)).toStdString(),
              R"j({"can_id":389,"data":"000000","event":"can-send","nmt_state":"operational",)j"
              R"j("row":1,"table":"PDO transmit","text":"0x185 [3] 00 00 00 PDO transmit row 1 )j"
              R"j((timer)","time":""})j");
}

} // namespace
