// What the gateway's CANopen node takes from the bus: any sequence of frames (NMT, SDO requests
// and responses, PDOs, of any length and identifier), ticks and changes of OUT, as a master and
// other nodes might send them, against a node with one row of each kind.
//
// Input: records, each an operation byte then its bytes; a record cut short by the end of the
// input is taken as far as it goes (missing bytes read as 0).
//   op % 4 == 0: a frame: identifier low, high (bit 3 of the high byte: 29-bit, bit 4:
//                remote), a length byte (0 ... 15) and that many data bytes
//   op % 4 == 1: a tick: milliseconds to move on, low and high
//   op % 4 == 2: a byte of OUT changes: position low and high, the new value
//   op % 4 == 3: the time moves on to the node's nextDue() and ticks there
// Every record first moves the time on by op / 4 milliseconds.

#include "fuzz_support.h"
#include "virtual_gateway/canopen_node.h"

// standard
#include <array>

namespace {

struct Reader
{
    const uint8_t *data;
    size_t size;

    bool done() const { return size == 0; }
    quint8 byte() { return size == 0 ? 0 : (--size, *data++); }
};

GatewayPositions positions(std::initializer_list<int> list)
{
    return GatewayPositions(list);
}

// Node 5, SDO time-out 50 ms; one usable row of each kind and one refused.
const GatewayConfig &config()
{
    static const GatewayConfig config = [] {
        GatewayConfig g;
        GatewayCanopenConfig &c = g.canopen;
        c.nodeId = 5;
        c.startNetwork = true;
        c.startDelayMs = 30;
        c.sdoTimeoutMs = 50;
        c.sdoServer = {
            {1, false, 0x2000, 1, 2, positions({10, 11}), {}, {}},
            {2, false, 0x2000, 2, 4, positions({20, 21, 22, 23}), {}, {}},
            {1, true, 0x2000, 3, 2, positions({100, 101}), {}, {}},
            {2, true, 0x2100, 1, 4, positions({110, 111, 112, 113}), {}, {}},
            {3, true, 0x2100, 2, 4, positions({1439, 1440, 0, 0}), QStringLiteral("outside"), {}},
        };
        c.sdoClient = {
            {1, false, 10, 0x6000, 1, 2, positions({200, 201}), 20, false, {}, {}},
            {2, false, 10, 0x6000, 2, 1, positions({202}), 20, false, {}, {}},
            {3, false, 11, 0x1000, 0, 4, positions({204, 205, 206, 207}), 40, false, {}, {}},
            {1, true, 10, 0x6200, 1, 1, positions({300}), 0, true, {}, {}},
        };
        c.pdos = {
            {1, false, 0x190, 2, positions({400, 401}), 30, false, {}, {}},
            {2,
             false,
             0x290,
             8,
             positions({402, 403, 404, 405, 406, 407, 408, 409}),
             0,
             false,
             {},
             {}},
            {1, true, 0x185, 3, positions({500, 501, 502}), 25, true, {}, {}},
            {2, true, 0x285, 1, positions({503}), 0, false, {}, {}},
        };
        return g;
    }();
    return config;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    std::array<quint8, kGatewayAreaSize> areas[2]{};
    CanClock::time_point now = CanClock::time_point() + std::chrono::hours(1);

    auto checkSent = [](const CanFrame &f) {
        FUZZ_EXPECT(!f.extended && !f.remote && f.id <= 0x7FF, "the node sends 11-bit data frames");
        FUZZ_EXPECT(f.data.size() <= 8, "a frame holds at most 8 bytes");
        if (f.id == 0x585 || (f.id > 0x600 && f.id < 0x680))
            FUZZ_EXPECT(f.data.size() == 8, "an SDO frame holds 8 bytes");
    };
    CanopenNode node(
        config(),
        CanopenNode::Io{
            checkSent,
            [](GatewayEvent e) { FUZZ_EXPECT(!e.text.isEmpty(), "a log entry says something"); },
            [&areas](GatewayArea area, int position, int length) {
                FUZZ_EXPECT(position >= 0 && length >= 0 && position + length <= kGatewayAreaSize,
                            "reads stay inside the area");
                const auto &a = areas[area == GatewayArea::In ? 0 : 1];
                return QByteArray(reinterpret_cast<const char *>(a.data()) + position, length);
            },
            [&areas](GatewayArea area, int position, const QByteArray &bytes) {
                FUZZ_EXPECT(position >= 0 && position + bytes.size() <= kGatewayAreaSize,
                            "writes stay inside the area");
                auto &a = areas[area == GatewayArea::In ? 0 : 1];
                for (qsizetype k = 0; k < bytes.size(); ++k)
                    a[size_t(position + k)] = quint8(bytes[k]);
            }});
    node.start(now);

    while (!in.done()) {
        const quint8 op = in.byte();
        now += std::chrono::milliseconds(op / 4);
        switch (op % 4) {
        case 0: {
            CanFrame f;
            const quint8 low = in.byte();
            const quint8 high = in.byte();
            f.id = quint32(low) | quint32(high & 0x07) << 8;
            f.extended = high & 0x08;
            f.remote = high & 0x10;
            if (f.extended)
                f.id |= quint32(high) << 24;
            const int length = in.byte() % 16;
            for (int k = 0; k < length; ++k)
                f.data.append(char(in.byte()));
            node.receive(f, now);
            break;
        }
        case 1: {
            const int ms = in.byte() | in.byte() << 8;
            now += std::chrono::milliseconds(ms);
            node.tick(now);
            FUZZ_EXPECT(node.nextDue() > now, "a tick does everything that is due");
            break;
        }
        case 2: {
            const int position = (in.byte() | in.byte() << 8) % kGatewayAreaSize;
            areas[1][size_t(position)] = in.byte();
            std::array<bool, kGatewayAreaSize> changed{};
            changed[size_t(position)] = true;
            node.outChanged(changed, now);
            break;
        }
        default: {
            const CanClock::time_point due = node.nextDue();
            FUZZ_EXPECT(due != CanClock::time_point::max(), "a started node has a heartbeat");
            if (due > now)
                now = due;
            node.tick(now);
            FUZZ_EXPECT(node.nextDue() > now, "a tick does everything that is due");
            break;
        }
        }
        FUZZ_EXPECT(node.state() != NmtState::Initialising, "a started node is never initialising");
    }
    return 0;
}
