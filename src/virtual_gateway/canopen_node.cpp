/*
 * Simulates the gateway's CANopen node on the virtual bus. receive() takes each frame and tick()
 * runs the timers. Between them the node answers NMT commands, serves SDO requests on its object
 * dictionary, reads and writes other nodes as an SDO client, and sends and takes PDOs, moving
 * bytes between frames and the gateway's IN and OUT areas through the read and write callbacks of
 * Io. The paths share the NMT state, the single server transfer, the per-node client queues and
 * the due times of the heartbeat, network start, polling and PDO timers; nextDue() gives the
 * earliest of these. Until start() has run with a usable configuration, receive, tick, outChanged
 * and nextDue do nothing. Each frame sent and each notable event reaches log() as a GatewayEvent
 * whose text describe() builds.
 */
#include "virtual_gateway/canopen_node.h"

#include "canopen/eds_objects.h"
#include "canopen/eds_writer.h"
#include "image/canopen_tables.h"

// Qt
#include <QtEndian>

// standard
#include <algorithm>

namespace {

using Clock = CanClock;
using std::chrono::milliseconds;

// Abort codes this node itself puts into bytes 4 to 7 of an abort frame; abortName gives the text
// for these and for the other codes a peer may send.
constexpr quint32 kAbortToggle = 0x05030000;
constexpr quint32 kAbortTimeout = 0x05040000;
constexpr quint32 kAbortCommand = 0x05040001;
constexpr quint32 kAbortReadOnly = 0x06010002;
constexpr quint32 kAbortNoObject = 0x06020000;
constexpr quint32 kAbortLength = 0x06070010;
constexpr quint32 kAbortNoSub = 0x06090011;

// Text for the log of an abort code taken from a frame or chosen here; any code not listed reads
// "unknown abort code".
QString abortName(quint32 code)
{
    switch (code) {
    case 0x05030000:
        return QStringLiteral("toggle bit not alternated");
    case 0x05040000:
        return QStringLiteral("SDO protocol timed out");
    case 0x05040001:
        return QStringLiteral("command specifier not valid or unknown");
    case 0x06010000:
        return QStringLiteral("unsupported access to an object");
    case 0x06010001:
        return QStringLiteral("attempt to read a write only object");
    case 0x06010002:
        return QStringLiteral("attempt to write a read only object");
    case 0x06020000:
        return QStringLiteral("object does not exist");
    case 0x06070010:
        return QStringLiteral("length of the data does not match");
    case 0x06070012:
        return QStringLiteral("length of the data too high");
    case 0x06070013:
        return QStringLiteral("length of the data too low");
    case 0x06090011:
        return QStringLiteral("sub-index does not exist");
    case 0x06090030:
        return QStringLiteral("value range exceeded");
    case 0x08000000:
        return QStringLiteral("general error");
    case 0x08000020:
        return QStringLiteral("data cannot be transferred or stored");
    case 0x08000022:
        return QStringLiteral("data cannot be transferred in the present device state");
    default:
        return QStringLiteral("unknown abort code");
    }
}

// Pads with zeros to at least the given digits, upper case: hexNumber(0x1A, 4) gives "0x001A", and
// a longer value is not cut.
QString hexNumber(quint64 value, int digits)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Bytes 0x01 0xAB give "01 AB".
QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString objectText(quint16 index, quint8 subIndex)
{
    return hexNumber(index, 4) + QStringLiteral(" sub ") + QString::number(subIndex);
}

// The object index of an SDO frame, bytes 1 and 2, low byte first; the caller must hold at least 3
// bytes.
quint16 index16(const QByteArray &data)
{
    return qFromLittleEndian<quint16>(data.constData() + 1);
}

// Four bytes from position at, low byte first; the caller must hold at least at + 4 bytes.
quint32 number32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The data of an SDO frame is 8 bytes here: command in byte 0, index in bytes 1 and 2, sub-index
// in byte 3, then at most 4 value bytes; missing bytes stay zero and a longer value is cut to 4.
QByteArray sdoFrameData(quint8 command, quint16 index, quint8 subIndex,
                        const QByteArray &value = QByteArray())
{
    QByteArray data(8, '\0');
    data[0] = char(command);
    qToLittleEndian(index, data.data() + 1);
    data[3] = char(subIndex);
    for (int i = 0; i < value.size() && i < 4; ++i)
        data[4 + i] = value[i];
    return data;
}

QByteArray abortData(quint16 index, quint8 subIndex, quint32 code)
{
    // Command 0x80 has 4 in its top three bits, the abort specifier that describeSdo,
    // serverRequest and clientResponse test for.
    QByteArray data = sdoFrameData(0x80, index, subIndex);
    qToLittleEndian(code, data.data() + 4);
    return data;
}

// The one byte of a heartbeat frame for each state; describe reads the same values back when
// naming heartbeats.
quint8 heartbeatByte(NmtState state)
{
    switch (state) {
    case NmtState::Initialising:
        return 0x00;
    case NmtState::Stopped:
        return 0x04;
    case NmtState::Operational:
        return 0x05;
    case NmtState::PreOperational:
        return 0x7F;
    }
    return 0x00;
}

// Names an NMT command byte for the log; unknown commands show their hex value.
QString nmtCommandName(quint8 command)
{
    switch (command) {
    case 0x01:
        return QStringLiteral("start");
    case 0x02:
        return QStringLiteral("stop");
    case 0x80:
        return QStringLiteral("enter pre-operational");
    case 0x81:
        return QStringLiteral("reset node");
    case 0x82:
        return QStringLiteral("reset communication");
    default:
        return QStringLiteral("unknown command ") + hexNumber(command, 2);
    }
}

// The table index picks by direction: 0 and 1 for SDO server read and write rows, 2 and 3 for SDO
// client rows, 4 and 5 for receive and transmit PDO rows, as the three helpers below choose.
QString tableName(int table)
{
    return QString::fromLatin1(kCanopenTables[table].name);
}
QString serverTable(const GatewaySdoServerRow &row)
{
    return tableName(row.write ? 1 : 0);
}
QString clientTable(const GatewaySdoClientRow &row)
{
    return tableName(row.write ? 3 : 2);
}
QString pdoTable(const GatewayPdoRow &row)
{
    return tableName(row.transmit ? 5 : 4);
}

// The next time of a periodic timer: one period on, or one period from now when the owner
// fell behind by more than a period (no burst of missed sends).
Clock::time_point nextPeriod(Clock::time_point due, quint32 periodMs, Clock::time_point now)
{
    // Example: due at 1000 ms, period 100, now 1250: due becomes 1100, which is not after now, so
    // the result is 1350 and the three missed periods are skipped.
    due += milliseconds(periodMs);
    return due <= now ? now + milliseconds(periodMs) : due;
}

// Names an SDO frame from its command specifier; request tells which direction the frame travels,
// since the same specifier means different things to server and client.
QString describeSdo(const CanFrame &frame, bool request)
{
    const QByteArray &d = frame.data;
    if (d.size() < 1)
        return request ? QStringLiteral("SDO request, empty")
                       : QStringLiteral("SDO response, empty");
    const quint8 b0 = quint8(d[0]);
    // The top three bits of byte 0: 0x43 gives 2, 0x60 gives 3, 0x80 gives 4.
    const int cs = b0 >> 5;
    // The object is named only for 8-byte frames, as index16 and byte 3 need that length.
    const bool full = d.size() == 8;
    const QString object =
        full ? QLatin1Char(' ') + objectText(index16(d), quint8(d[3])) : QString();
    // Abort means the same both ways; its code is shown only when bytes 4 to 7 are there.
    if (cs == 4)
        return QStringLiteral("SDO abort") + object +
               (full ? QStringLiteral(": ") + hexNumber(number32(d, 4), 8) + QLatin1Char(' ') +
                           abortName(number32(d, 4))
                     : QString());
    if (request) {
        switch (cs) {
        case 0:
            return QStringLiteral("SDO download segment");
        case 1:
            return QStringLiteral("SDO download request") + object;
        case 2:
            return QStringLiteral("SDO upload request") + object;
        case 3:
            return QStringLiteral("SDO upload segment request");
        default:
            return QStringLiteral("SDO request, command ") + hexNumber(b0, 2);
        }
    }
    switch (cs) {
    case 0:
        return QStringLiteral("SDO upload segment");
    case 1:
        return QStringLiteral("SDO download segment response");
    case 2:
        return QStringLiteral("SDO upload response") + object;
    case 3:
        return QStringLiteral("SDO download response") + object;
    default:
        return QStringLiteral("SDO response, command ") + hexNumber(b0, 2);
    }
}

// Renders a frame as hex head, length and bytes, then the CANopen meaning when the 11-bit
// identifier falls into a known range or matches a PDO row. Example: identifier 0x705 with byte 05
// gives "0x705 [1] 05 heartbeat node 5, operational".
QString describe(const CanFrame &frame, const GatewayCanopenConfig &c)
{
    QString head = frame.extended ? hexNumber(frame.id, 8) : hexNumber(frame.id, 3);
    // A remote frame carries no bytes, so only the length it asks for is shown.
    if (frame.remote)
        return head + QStringLiteral(" remote [%1]").arg(frame.data.size());
    head += QStringLiteral(" [%1]").arg(frame.data.size());
    if (!frame.data.isEmpty())
        head += QLatin1Char(' ') + hexBytes(frame.data);
    // Extended frames get no CANopen meaning.
    if (frame.extended)
        return head;
    const quint32 id = frame.id;
    const QByteArray &d = frame.data;
    QString what;
    // The ranges below exclude node 0 at each base (0x580, 0x600, 0x700 themselves), so such
    // frames get only the PDO check.
    if (id == 0) {
        if (d.size() == 2)
            what = QStringLiteral("NMT ") + nmtCommandName(quint8(d[0])) +
                   (d[1] == 0 ? QStringLiteral(", all nodes")
                              : QStringLiteral(", node %1").arg(quint8(d[1])));
        else
            what = QStringLiteral("NMT, not 2 bytes");
    } else if (id == 0x80) {
        what = QStringLiteral("SYNC");
    } else if (id > 0x80 && id < 0x100) {
        what = QStringLiteral("EMCY node %1").arg(id - 0x80);
    } else if (id > 0x580 && id < 0x600) {
        what = describeSdo(frame, false) + QStringLiteral(", from node %1").arg(id - 0x580);
    } else if (id > 0x600 && id < 0x680) {
        what = describeSdo(frame, true) + QStringLiteral(", to node %1").arg(id - 0x600);
    } else if (id > 0x700 && id < 0x780) {
        const int node = int(id - 0x700);
        // A single zero byte is read as boot-up; heartbeatByte also gives zero for the
        // initialising state.
        if (d.size() == 1 && d[0] == 0)
            what = QStringLiteral("boot-up node %1").arg(node);
        else if (d.size() == 1)
            what = QStringLiteral("heartbeat node %1, %2")
                       .arg(node)
                       .arg(quint8(d[0]) == 0x04   ? QStringLiteral("stopped")
                            : quint8(d[0]) == 0x05 ? QStringLiteral("operational")
                            : quint8(d[0]) == 0x7F ? QStringLiteral("pre-operational")
                                                   : hexNumber(quint8(d[0]), 2));
        else
            what = QStringLiteral("heartbeat node %1, not 1 byte").arg(node);
    }
    // Any usable PDO row whose COB-ID equals the identifier is listed, after the range name when
    // there is one, so a frame can carry both.
    QStringList rows;
    for (const GatewayPdoRow &row : c.pdos)
        if (row.cobId == id && row.usable())
            rows << QStringLiteral("PDO %1 row %2")
                        .arg(row.transmit ? QStringLiteral("transmit") : QStringLiteral("receive"))
                        .arg(row.row);
    if (!rows.isEmpty())
        what +=
            (what.isEmpty() ? QString() : QStringLiteral(", ")) + rows.join(QStringLiteral(", "));
    return what.isEmpty() ? head : head + QLatin1Char(' ') + what;
}

} // namespace

// Names the NMT state for log events and for the state-change messages of enter().
QString nmtStateName(NmtState state)
{
    switch (state) {
    case NmtState::Initialising:
        return QStringLiteral("initialising");
    case NmtState::PreOperational:
        return QStringLiteral("pre-operational");
    case NmtState::Operational:
        return QStringLiteral("operational");
    case NmtState::Stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}

// A node of 0 addresses every node, as nmt() accepts it.
CanFrame nmtFrame(NmtCommand command, int node)
{
    CanFrame frame;
    frame.id = 0;
    frame.data = QByteArray(2, '\0');
    frame.data[0] = char(command);
    frame.data[1] = char(node);
    return frame;
}

// Only the CANopen part of the configuration is needed to describe a frame.
QString describeCanFrame(const CanFrame &frame, const GatewayConfig &config)
{
    return describe(frame, config.canopen);
}

// One object of the dictionary as an SDO request finds it.
struct CanopenNode::ObjectEntry
{
    // What a download does with the object: store() refuses None, keeps Stored values in m_stored
    // by index and sub-index, and writes Area values into the positions of area.
    enum class Target
    {
        None,   // read-only
        Stored, // a writable communication object: the value is kept
        Area,   // bytes of a data area
    };
    QByteArray value; // the value an upload gives
    Target target = Target::None;
    int size = 0; // the bytes a download must hold
    // Area and positions matter only for an Area target; for a read-only entry the value was
    // already gathered.
    GatewayArea area = GatewayArea::Out;
    GatewayPositions positions;
};

CanopenNode::CanopenNode(const GatewayConfig &config, Io io)
    : m_config(config.canopen), m_io(std::move(io))
{
    // Each per-row vector has one slot per configured row, so row i of sdoClient or pdos indexes
    // them; the maximum time means not armed until initialise or enter arm them.
    m_pollDue.assign(size_t(m_config.sdoClient.size()), Clock::time_point::max());
    m_clientQueued.assign(size_t(m_config.sdoClient.size()), false);
    m_pdoDue.assign(size_t(m_config.pdos.size()), Clock::time_point::max());
    m_pdoOverdue.assign(size_t(m_config.pdos.size()), false);
}

// ---- log and frames -------------------------------------------------------------------------

void CanopenNode::log(GatewayEvent::Kind kind, const QString &text, const CanFrame *frame,
                      const QString &table, int row)
{
    // With no log callback nothing is built or reported.
    if (!m_io.log)
        return;
    GatewayEvent event;
    event.kind = kind;
    event.text = text;
    if (frame) {
        event.canId = int(frame->id);
        event.canData = frame->data;
    }
    event.table = table;
    event.row = row;
    // The state at the time of logging, so messages logged by enter carry the new state.
    event.nmtState = nmtStateName(m_state);
    m_io.log(std::move(event));
}

void CanopenNode::send(const CanFrame &frame)
{
    // The frame is logged even when there is no send callback.
    if (m_io.send)
        m_io.send(frame);
    log(GatewayEvent::Kind::CanSent, describe(frame, m_config), &frame);
}

void CanopenNode::logReceived(const CanFrame &frame, const QString &what)
{
    QString text = describe(frame, m_config);
    if (!what.isEmpty())
        text += QStringLiteral(": ") + what;
    log(GatewayEvent::Kind::CanReceived, text, &frame);
}

QByteArray CanopenNode::gather(GatewayArea area, const GatewayPositions &positions) const
{
    // One byte per position; a position outside the area, or a missing read callback, leaves a
    // zero byte, so {3, -1} gives the byte at 3 followed by 0 and the length always equals the
    // number of positions.
    QByteArray bytes(positions.size(), '\0');
    for (int k = 0; k < positions.size(); ++k) {
        if (positions[k] < 0 || positions[k] >= kGatewayAreaSize || !m_io.read)
            continue;
        const QByteArray one = m_io.read(area, positions[k], 1);
        if (!one.isEmpty())
            bytes[k] = one[0];
    }
    return bytes;
}

void CanopenNode::scatter(GatewayArea area, const GatewayPositions &positions,
                          const QByteArray &bytes)
{
    if (!m_io.write)
        return;
    // One write per run of consecutive positions, so that a value usually arrives whole.
    const int count = int(std::min(positions.size(), bytes.size()));
    for (int k = 0; k < count;) {
        if (positions[k] < 0 || positions[k] >= kGatewayAreaSize) {
            ++k;
            continue;
        }
        int end = k + 1;
        // A run grows while each position is one more than the one before and stays inside the
        // area.
        while (end < count && positions[end] == positions[end - 1] + 1 &&
               positions[end] < kGatewayAreaSize)
            ++end;
        m_io.write(area, positions[k], bytes.mid(k, end - k));
        k = end;
    }
}

// ---- NMT -------------------------------------------------------------------------------------

void CanopenNode::start(Clock::time_point now)
{
    // With an unusable configuration m_started stays false, so the node stays silent on the bus.
    if (!m_config.usable()) {
        log(GatewayEvent::Kind::CanWarning,
            QStringLiteral("the CANopen node does not run: ") + m_config.refusal);
        return;
    }
    // Rows that will not be simulated are reported once here; client and PDO rows that are usable
    // but carry a note report the note instead.
    for (const GatewaySdoServerRow &row : m_config.sdoServer)
        if (!row.usable())
            log(GatewayEvent::Kind::Info,
                QStringLiteral("%1 row %2 not simulated: %3")
                    .arg(serverTable(row))
                    .arg(row.row)
                    .arg(row.refusal),
                nullptr, serverTable(row), row.row);
    for (const GatewaySdoClientRow &row : m_config.sdoClient)
        if (!row.usable() || !row.note.isEmpty())
            log(GatewayEvent::Kind::Info,
                QStringLiteral("%1 row %2 %3")
                    .arg(clientTable(row))
                    .arg(row.row)
                    .arg(row.usable() ? row.note : QStringLiteral("not simulated: ") + row.refusal),
                nullptr, clientTable(row), row.row);
    for (const GatewayPdoRow &row : m_config.pdos)
        if (!row.usable() || !row.note.isEmpty())
            log(GatewayEvent::Kind::Info,
                QStringLiteral("%1 row %2 %3")
                    .arg(pdoTable(row))
                    .arg(row.row)
                    .arg(row.usable() ? row.note : QStringLiteral("not simulated: ") + row.refusal),
                nullptr, pdoTable(row), row.row);
    // From here on receive, tick, nextDue and outChanged act.
    m_started = true;
    initialise(now);
}

void CanopenNode::initialise(Clock::time_point now)
{
    // Everything of the communication goes back to its start: transfers, queues, timers and
    // the values written into communication objects.
    enter(NmtState::Initialising, now);
    // Clearing the stored values first means heartbeatMs below reads the fixed default again.
    m_stored.clear();
    m_transfer.reset();
    m_clients.clear();
    std::fill(m_clientQueued.begin(), m_clientQueued.end(), false);

    // The boot-up frame is one zero byte on 0x700 plus the node id, sent while the state is
    // initialising.
    CanFrame bootUp;
    bootUp.id = 0x700 + quint32(m_config.nodeId);
    bootUp.data = QByteArray(1, '\0');
    send(bootUp);

    const quint16 heartbeat = heartbeatMs();
    m_heartbeatDue = heartbeat ? now + milliseconds(heartbeat) : Clock::time_point::max();
    // When the network is to be started, tick later sends a start command to all nodes and enters
    // operational itself.
    m_networkStartDue = m_config.startNetwork ? now + milliseconds(m_config.startDelayMs)
                                              : Clock::time_point::max();
    for (int i = 0; i < m_config.sdoClient.size(); ++i) {
        const GatewaySdoClientRow &row = m_config.sdoClient[i];
        // Only usable rows with a positive poll period are polled; others keep the maximum time
        // and never fire.
        m_pollDue[size_t(i)] = row.usable() && row.pollMs > 0 ? now + milliseconds(row.pollMs)
                                                              : Clock::time_point::max();
    }
    enter(m_config.operationalAtStart ? NmtState::Operational : NmtState::PreOperational, now);
}

void CanopenNode::enter(NmtState state, Clock::time_point now)
{
    // A repeated command for the present state changes nothing: no log line, no timers reset and
    // no PDOs sent again.
    if (state == m_state)
        return;
    const NmtState before = m_state;
    m_state = state;
    // Initialising is passed through only by initialise() and is not logged on its own; the next
    // state logs it as "was initialising".
    if (state != NmtState::Initialising)
        log(GatewayEvent::Kind::NmtState,
            QStringLiteral("%1 (was %2)").arg(nmtStateName(state), nmtStateName(before)));

    if (state == NmtState::Stopped) {
        // No SDO in the stopped state: a transfer or request under way is dropped.
        m_transfer.reset();
        m_clients.clear();
        std::fill(m_clientQueued.begin(), m_clientQueued.end(), false);
    }
    if (state == NmtState::Operational) {
        // Entering operational restarts every usable PDO timer from now and clears the overdue
        // flags, so receive rows are watched afresh.
        for (int i = 0; i < m_config.pdos.size(); ++i) {
            const GatewayPdoRow &row = m_config.pdos[i];
            m_pdoOverdue[size_t(i)] = false;
            m_pdoDue[size_t(i)] = row.usable() && row.timeMs > 0 ? now + milliseconds(row.timeMs)
                                                                 : Clock::time_point::max();
        }
        // Each transmit PDO once, so that its consumers hold its value from the start.
        for (int i = 0; i < m_config.pdos.size(); ++i)
            if (m_config.pdos[i].transmit && m_config.pdos[i].usable())
                sendPdo(i, QStringLiteral("operational"));
    } else if (before == NmtState::Operational) {
        // Leaving operational disarms every PDO timer; they are armed again on the next entry.
        std::fill(m_pdoDue.begin(), m_pdoDue.end(), Clock::time_point::max());
    }
}

quint16 CanopenNode::heartbeatMs() const
{
    // Key 0x101700 is index 0x1017, sub-index 0, built as entry() builds keys; a value written by
    // a download takes precedence over the fixed default.
    const auto stored = m_stored.find(0x101700);
    if (stored != m_stored.end())
        return qFromLittleEndian<quint16>(stored->second.constData());
    for (const Eds::FixedEntry &e : Eds::kFixedEntries)
        if (e.index == 0x1017 && e.sub == 0)
            return qFromLittleEndian<quint16>(
                Eds::fixedEntryValue(e, m_config.nodeId)->constData());
    return 0;
}

void CanopenNode::nmt(const CanFrame &frame, Clock::time_point now)
{
    // The length is checked before the node, so a malformed NMT frame is logged whichever node it
    // names.
    if (frame.data.size() != 2) {
        logReceived(frame, QStringLiteral("ignored: an NMT command has 2 bytes"));
        return;
    }
    const int node = quint8(frame.data[1]);
    // Commands for another node are dropped without a log line.
    if (node != 0 && node != m_config.nodeId)
        return;
    const quint8 command = quint8(frame.data[0]);
    logReceived(frame);
    switch (command) {
    case quint8(NmtCommand::Start):
        enter(NmtState::Operational, now);
        break;
    case quint8(NmtCommand::Stop):
        enter(NmtState::Stopped, now);
        break;
    case quint8(NmtCommand::PreOperational):
        enter(NmtState::PreOperational, now);
        break;
    case quint8(NmtCommand::ResetNode):
    // Both resets go through initialise: boot-up again, stored values, transfers and client queues
    // cleared, timers rearmed.
    case quint8(NmtCommand::ResetCommunication):
        initialise(now);
        break;
    default:
        log(GatewayEvent::Kind::CanWarning,
            QStringLiteral("NMT command %1 is unknown: ignored").arg(hexNumber(command, 2)),
            &frame);
        break;
    }
}

// ---- the bus ---------------------------------------------------------------------------------

void CanopenNode::receive(const CanFrame &frame, Clock::time_point now)
{
    // Only 11-bit data frames take part, and nothing before start.
    if (!m_started || frame.extended || frame.remote)
        return;
    const quint32 id = frame.id;
    // NMT is obeyed in every state, stopped included, so a stopped node can be started again.
    if (id == 0) {
        nmt(frame, now);
        return;
    }
    if (m_state == NmtState::Stopped)
        return;
    // Requests to this node's SDO server, handled in pre-operational and operational.
    if (id == 0x600 + quint32(m_config.nodeId)) {
        serverRequest(frame, now);
        return;
    }
    // A response counts for the client only while a request to that node is pending; otherwise the
    // frame goes on to the PDO match like any other.
    if (id > 0x580 && id < 0x600) {
        const int node = int(id - 0x580);
        const auto client = m_clients.find(node);
        if (client != m_clients.end() && client->second.pending) {
            clientResponse(node, frame, now);
            return;
        }
    }
    // PDOs are taken only in operational.
    if (m_state == NmtState::Operational)
        receivePdo(frame, now);
}

void CanopenNode::tick(Clock::time_point now)
{
    if (!m_started)
        return;
    // Order of the checks: heartbeat, network start, server transfer time-out, client time-outs
    // and polling, then PDO timers.
    if (m_heartbeatDue <= now) {
        CanFrame heartbeat;
        heartbeat.id = 0x700 + quint32(m_config.nodeId);
        heartbeat.data = QByteArray(1, char(heartbeatByte(m_state)));
        send(heartbeat);
        const quint16 period = heartbeatMs();
        // The period is read again since a download to 0x1017 may have changed it; a period of 0
        // stops the heartbeat.
        m_heartbeatDue =
            period ? nextPeriod(m_heartbeatDue, period, now) : Clock::time_point::max();
    }
    if (m_networkStartDue <= now) {
        // The network start fires once; it is rearmed only by initialise.
        m_networkStartDue = Clock::time_point::max();
        send(nmtFrame(NmtCommand::Start, 0));
        enter(NmtState::Operational, now);
    }
    if (m_transfer && m_transfer->deadline <= now) {
        // Copied before the reset because the log line and the abort still need the object.
        const ServerTransfer transfer = *m_transfer;
        m_transfer.reset();
        log(GatewayEvent::Kind::CanWarning,
            QStringLiteral("SDO server: the segmented %1 of %2 waited %3 ms for the client")
                .arg(transfer.upload ? QStringLiteral("upload") : QStringLiteral("download"),
                     objectText(transfer.index, transfer.subIndex))
                .arg(m_config.sdoTimeoutMs));
        serverAbort(transfer.index, transfer.subIndex, kAbortTimeout);
    }

    // SDO client work runs only in pre-operational and operational.
    if (m_state == NmtState::PreOperational || m_state == NmtState::Operational) {
        // Timed-out nodes are collected first so the map is not changed while it is iterated;
        // finishClientRequest may send the next request of a node.
        std::vector<int> timedOut;
        for (auto &[node, client] : m_clients)
            if (client.pending && client.deadline <= now)
                timedOut.push_back(node);
        for (int node : timedOut) {
            ClientQueue &client = m_clients[node];
            const GatewaySdoClientRow &row = m_config.sdoClient[*client.pending];
            log(GatewayEvent::Kind::CanWarning,
                QStringLiteral("%1 row %2: node %3 did not answer %4 within %5 ms")
                    .arg(clientTable(row))
                    .arg(row.row)
                    .arg(row.node)
                    .arg(objectText(row.index, row.subIndex))
                    .arg(m_config.sdoTimeoutMs),
                nullptr, clientTable(row), row.row);
            // The abort tells the silent node to drop its side of the transfer before the next
            // request goes out.
            CanFrame abort;
            abort.id = 0x600 + quint32(node);
            abort.data = abortData(row.index, row.subIndex, kAbortTimeout);
            send(abort);
            finishClientRequest(node, now);
        }
        for (int i = 0; i < m_config.sdoClient.size(); ++i) {
            if (m_pollDue[size_t(i)] > now)
                continue;
            m_pollDue[size_t(i)] =
                nextPeriod(m_pollDue[size_t(i)], m_config.sdoClient[i].pollMs, now);
            // A row already waiting in its node's queue is not queued again.
            queueClientRow(i, now);
        }
    }

    if (m_state == NmtState::Operational) {
        for (int i = 0; i < m_config.pdos.size(); ++i) {
            const GatewayPdoRow &row = m_config.pdos[i];
            if (m_pdoDue[size_t(i)] > now)
                continue;
            // A transmit row sends on each period; a receive row's timer is a time-out that fires
            // once, warns and stays disarmed until receivePdo takes a frame for it.
            if (row.transmit) {
                m_pdoDue[size_t(i)] = nextPeriod(m_pdoDue[size_t(i)], row.timeMs, now);
                sendPdo(i, QStringLiteral("timer"));
            } else {
                m_pdoDue[size_t(i)] = Clock::time_point::max();
                m_pdoOverdue[size_t(i)] = true;
                log(GatewayEvent::Kind::CanWarning,
                    QStringLiteral("%1 row %2: no frame %3 within %4 ms")
                        .arg(pdoTable(row))
                        .arg(row.row)
                        .arg(hexNumber(row.cobId, 3))
                        .arg(row.timeMs),
                    nullptr, pdoTable(row), row.row);
            }
        }
    }
}

// The earliest time at which tick has work, given the present state; the maximum time when nothing
// is armed or the node has not started.
Clock::time_point CanopenNode::nextDue() const
{
    Clock::time_point next = Clock::time_point::max();
    if (!m_started)
        return next;
    // These two are kept even in the stopped state, as tick checks them in every state.
    next = std::min({next, m_heartbeatDue, m_networkStartDue});
    if (m_transfer)
        next = std::min(next, m_transfer->deadline);
    if (m_state == NmtState::PreOperational || m_state == NmtState::Operational) {
        for (const auto &[node, client] : m_clients)
            if (client.pending)
                next = std::min(next, client.deadline);
        for (const Clock::time_point due : m_pollDue)
            next = std::min(next, due);
    }
    if (m_state == NmtState::Operational)
        for (const Clock::time_point due : m_pdoDue)
            next = std::min(next, due);
    return next;
}

// Reaction to changes of the OUT area made outside the node; ignored before start.
void CanopenNode::outChanged(const std::array<bool, kGatewayAreaSize> &changed,
                             Clock::time_point now)
{
    if (m_started)
        triggerOnChange(changed, now);
}

void CanopenNode::triggerOnChange(const std::array<bool, kGatewayAreaSize> &changed,
                                  Clock::time_point now)
{
    // True when any valid position of the row is marked changed.
    auto touches = [&](const GatewayPositions &positions) {
        return std::any_of(positions.begin(), positions.end(), [&](int p) {
            return p >= 0 && p < kGatewayAreaSize && changed[size_t(p)];
        });
    };
    if (m_state == NmtState::Operational)
        for (int i = 0; i < m_config.pdos.size(); ++i) {
            const GatewayPdoRow &row = m_config.pdos[i];
            // Transmit PDOs flagged for change go out at once, only in operational.
            if (row.transmit && row.onChange && row.usable() && touches(row.positions))
                sendPdo(i, QStringLiteral("change"));
        }
    if (m_state == NmtState::PreOperational || m_state == NmtState::Operational)
        for (int i = 0; i < m_config.sdoClient.size(); ++i) {
            const GatewaySdoClientRow &row = m_config.sdoClient[i];
            // Client write rows flagged for change are queued, in pre-operational or operational.
            if (row.write && row.onChange && row.usable() && touches(row.positions))
                queueClientRow(i, now);
        }
}

// ---- SDO server ------------------------------------------------------------------------------

std::optional<CanopenNode::ObjectEntry> CanopenNode::entry(quint16 index, quint8 subIndex,
                                                           quint32 &abortCode) const
{
    using Target = ObjectEntry::Target;
    // Key of a stored value: index shifted up a byte with the sub-index below, so 0x1017 sub 0
    // gives 0x101700.
    const quint32 key = quint32(index) << 8 | subIndex;
    // A writable entry becomes Stored and shows the last value written to it, if any; otherwise
    // its default value stays.
    auto stored = [&](ObjectEntry e, bool writable) {
        if (writable) {
            e.target = Target::Stored;
            const auto value = m_stored.find(key);
            if (value != m_stored.end())
                e.value = value->second;
        }
        return e;
    };
    // An entry of the given size holding the value low byte first: number(0x181, 4) holds 81 01 00
    // 00; its target stays None.
    auto number = [](quint32 value, int size) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        ObjectEntry e;
        e.value = bytes.left(size);
        e.size = size;
        return e;
    };

    // The fixed communication objects of the data sheet.
    bool known = false;
    // known records that the index exists among the fixed entries, so a wrong sub-index aborts
    // with no sub-index instead of searching the PDO and server objects.
    for (const Eds::FixedEntry &e : Eds::kFixedEntries) {
        if (e.index != index)
            continue;
        known = true;
        if (e.sub != int(subIndex))
            continue;
        ObjectEntry found;
        found.value = *Eds::fixedEntryValue(e, m_config.nodeId);
        found.size = Eds::dataTypeSize(e.dataType);
        // Only entries with access "rw" accept downloads.
        return stored(found, QLatin1String(e.access) == QLatin1String("rw"));
    }
    if (known) {
        abortCode = kAbortNoSub;
        return std::nullopt;
    }

    // The PDO objects the data sheet declares: communication, mapping and application
    // objects, one set for each PDO row of each direction.
    for (const bool transmit : {false, true}) {
        int i = 0;
        for (const GatewayPdoRow &row : m_config.pdos) {
            if (row.transmit != transmit)
                continue;
            // Rows beyond Eds::kMaxPdos in a direction have no objects.
            if (i >= Eds::kMaxPdos)
                break;
            const quint16 communication = quint16((transmit ? 0x1800 : 0x1400) + i);
            const quint16 mapping = quint16((transmit ? 0x1A00 : 0x1600) + i);
            const quint16 application = quint16((transmit ? 0x7050 : 0x7000) + i);
            ++i;
            if (index == communication) {
                switch (subIndex) {
                // Sub-index 0 is a read-only 3; sub-indices 1 to 3 are writable and stored, with
                // the row's COB-ID, 0xFE and 0 as defaults.
                case 0:
                    return number(3, 1);
                case 1:
                    return stored(number(row.cobId, 4), true);
                case 2:
                    return stored(number(0xFE, 1), true);
                case 3:
                    return stored(number(0, 2), true);
                default:
                    abortCode = kAbortNoSub;
                    return std::nullopt;
                }
            }
            if (index == mapping || index == application) {
                // Sub-index 0 of mapping and application objects gives the row's byte count; only
                // the transmit application object takes a download there, into m_stored.
                if (subIndex == 0)
                    return stored(number(quint32(row.size), 1), index == application && transmit);
                if (subIndex > row.size) {
                    abortCode = kAbortNoSub;
                    return std::nullopt;
                }
                // Each mapping entry maps one byte: for application 0x7000, sub-index 2 gives
                // 0x70000208.
                if (index == mapping)
                    return number(quint32(application) << 16 | quint32(subIndex) << 8 | 8, 4);
                // An application sub-index is the single byte at the row position before it, from
                // OUT for transmit rows and IN for receive rows; a missing position gives -1 and
                // so a zero byte.
                ObjectEntry e;
                e.area = transmit ? GatewayArea::Out : GatewayArea::In;
                e.positions = {row.positions.value(subIndex - 1, -1)};
                e.value = gather(e.area, e.positions);
                e.size = 1;
                e.target = Target::Area;
                return e;
            }
        }
    }

    // The objects of the SDO server tables: a read row answers uploads from IN, a write row
    // takes downloads into OUT and answers uploads from OUT when no read row names the object.
    const GatewaySdoServerRow *read = nullptr;
    const GatewaySdoServerRow *write = nullptr;
    int lowest = 256;
    int highest = -1;
    for (const GatewaySdoServerRow &row : m_config.sdoServer) {
        if (!row.usable() || row.index != index)
            continue;
        lowest = std::min(lowest, int(row.subIndex));
        highest = std::max(highest, int(row.subIndex));
        if (row.subIndex == subIndex && row.write && !write)
            write = &row;
        if (row.subIndex == subIndex && !row.write && !read)
            read = &row;
    }
    // No usable row names the index at all.
    if (highest < 0) {
        abortCode = kAbortNoObject;
        return std::nullopt;
    }
    if (!read && !write) {
        // The data sheet declares sub-index 0 as the largest sub-index of an object whose
        // rows start above 0.
        if (subIndex == 0 && lowest > 0)
            return number(quint32(highest), 1);
        abortCode = kAbortNoSub;
        return std::nullopt;
    }
    ObjectEntry e;
    // A read row supplies the upload value when both exist, while the write row alone decides that
    // downloads go into OUT.
    e.value = read ? gather(GatewayArea::In, read->positions)
                   : gather(GatewayArea::Out, write->positions);
    e.size = read ? read->size : write->size;
    if (write) {
        e.target = Target::Area;
        e.area = GatewayArea::Out;
        e.positions = write->positions;
        e.size = write->size;
    }
    return e;
}

void CanopenNode::serverAbort(quint16 index, quint8 subIndex, quint32 code)
{
    CanFrame frame;
    // The server answers on 0x580 plus its node id, and clients send to 0x600 plus the node id.
    frame.id = 0x580 + quint32(m_config.nodeId);
    frame.data = abortData(index, subIndex, code);
    send(frame);
}

void CanopenNode::serverRequest(const CanFrame &frame, Clock::time_point now)
{
    // Frames of another length are logged and dropped with no abort.
    if (frame.data.size() != 8) {
        logReceived(frame, QStringLiteral("ignored: an SDO request has 8 bytes"));
        return;
    }
    logReceived(frame);
    const quint8 b0 = quint8(frame.data[0]);
    const int command = b0 >> 5;
    const quint16 index = index16(frame.data);
    const quint8 subIndex = quint8(frame.data[3]);
    switch (command) {
    case 0: // download segment
        serverSegment(frame, now);
        return;
    case 1: // initiate download
        // A new initiate request replaces any transfer under way without an abort.
        m_transfer.reset();
        serverDownload(frame, now);
        return;
    case 2: // initiate upload
        m_transfer.reset();
        serverUpload(index, subIndex, now);
        return;
    case 3: // upload segment
        serverSegment(frame, now);
        return;
    case 4: // abort from the client
        // The client's abort gets no reply; it only ends the transfer, if one is running.
        if (m_transfer) {
            log(GatewayEvent::Kind::CanWarning,
                QStringLiteral("SDO server: the client aborted the transfer of %1")
                    .arg(objectText(m_transfer->index, m_transfer->subIndex)),
                &frame);
            m_transfer.reset();
        }
        return;
    // Specifiers 5 to 7 are answered with an abort.
    default: // block transfers and the rest
        m_transfer.reset();
        serverAbort(index, subIndex, kAbortCommand);
        return;
    }
}

void CanopenNode::serverUpload(quint16 index, quint8 subIndex, Clock::time_point now)
{
    quint32 abortCode = 0;
    const std::optional<ObjectEntry> found = entry(index, subIndex, abortCode);
    if (!found) {
        serverAbort(index, subIndex, abortCode);
        return;
    }
    CanFrame response;
    response.id = 0x580 + quint32(m_config.nodeId);
    const QByteArray &value = found->value;
    // Up to 4 bytes go in one expedited response; the unused count sits in bits 2 and 3, so a
    // 2-byte value gives 0x4B.
    if (value.size() <= 4) {
        const int unused = 4 - int(value.size());
        response.data = sdoFrameData(quint8(0x43 | unused << 2), index, subIndex, value);
        send(response);
        return;
    }
    // Longer values go segmented: 0x41 announces the size in bytes 4 to 7 and the transfer keeps
    // the bytes still to send.
    response.data = sdoFrameData(0x41, index, subIndex);
    qToLittleEndian(quint32(value.size()), response.data.data() + 4);
    ServerTransfer transfer;
    transfer.upload = true;
    transfer.index = index;
    transfer.subIndex = subIndex;
    transfer.data = value;
    // An SDO time-out of 0 leaves the transfer without a deadline.
    transfer.deadline = m_config.sdoTimeoutMs ? now + milliseconds(m_config.sdoTimeoutMs)
                                              : Clock::time_point::max();
    m_transfer = transfer;
    send(response);
}

void CanopenNode::serverDownload(const CanFrame &frame, Clock::time_point now)
{
    const quint8 b0 = quint8(frame.data[0]);
    const quint16 index = index16(frame.data);
    const quint8 subIndex = quint8(frame.data[3]);
    // Bit 1 marks an expedited transfer, bit 0 a size given.
    const bool expedited = b0 & 0x02;
    const bool sized = b0 & 0x01;
    quint32 abortCode = 0;
    const std::optional<ObjectEntry> found = entry(index, subIndex, abortCode);
    if (!found) {
        serverAbort(index, subIndex, abortCode);
        return;
    }
    if (found->target == ObjectEntry::Target::None) {
        serverAbort(index, subIndex, kAbortReadOnly);
        return;
    }
    if (expedited) {
        // Without the size bit the value fills the object's own size.
        const int size = sized ? 4 - ((b0 >> 2) & 0x03) : found->size;
        if (size != found->size) {
            serverAbort(index, subIndex, kAbortLength);
            return;
        }
        // store can still refuse, for example when entry no longer finds the object.
        if (const quint32 code = store(index, subIndex, frame.data.mid(4, size), now); code) {
            serverAbort(index, subIndex, code);
            return;
        }
        CanFrame response;
        response.id = 0x580 + quint32(m_config.nodeId);
        response.data = sdoFrameData(0x60, index, subIndex);
        send(response);
        return;
    }
    // A segmented download must announce exactly the object's size; without the size bit expected
    // is -1 and only the object size is checked at the end.
    const int announced = sized ? int(number32(frame.data, 4)) : -1;
    if (sized && announced != found->size) {
        serverAbort(index, subIndex, kAbortLength);
        return;
    }
    ServerTransfer transfer;
    transfer.upload = false;
    transfer.index = index;
    transfer.subIndex = subIndex;
    transfer.expected = announced;
    transfer.deadline = m_config.sdoTimeoutMs ? now + milliseconds(m_config.sdoTimeoutMs)
                                              : Clock::time_point::max();
    m_transfer = transfer;
    CanFrame response;
    response.id = 0x580 + quint32(m_config.nodeId);
    response.data = sdoFrameData(0x60, index, subIndex);
    send(response);
}

void CanopenNode::serverSegment(const CanFrame &frame, Clock::time_point now)
{
    const quint8 b0 = quint8(frame.data[0]);
    // Specifier 3 asks for an upload segment; 0 carries a download segment.
    const bool upload = (b0 >> 5) == 3;
    if (!m_transfer || m_transfer->upload != upload) {
        // A segment without its transfer.
        m_transfer.reset();
        // With no transfer known there is no object to name, so the abort carries index 0,
        // sub-index 0.
        serverAbort(0, 0, kAbortCommand);
        return;
    }
    ServerTransfer &t = *m_transfer;
    // Each segment must carry the toggle the transfer expects; a repeat or skip ends it with an
    // abort.
    const bool toggle = b0 & 0x10;
    if (toggle != t.toggle) {
        const quint16 index = t.index;
        const quint8 subIndex = t.subIndex;
        m_transfer.reset();
        serverAbort(index, subIndex, kAbortToggle);
        return;
    }
    // Every good segment gives the client a full time-out again.
    t.deadline = m_config.sdoTimeoutMs ? now + milliseconds(m_config.sdoTimeoutMs)
                                       : Clock::time_point::max();
    CanFrame response;
    response.id = 0x580 + quint32(m_config.nodeId);
    if (upload) {
        // Up to 7 bytes per segment; for 10 bytes the second segment holds 3, so its byte 0 is the
        // toggle, (7 - 3) << 1 = 8 and the last bit 1.
        const QByteArray chunk = t.data.left(7);
        t.data.remove(0, chunk.size());
        const bool last = t.data.isEmpty();
        response.data = QByteArray(8, '\0');
        response.data[0] =
            char((toggle ? 0x10 : 0) | (7 - int(chunk.size())) << 1 | (last ? 1 : 0));
        for (int i = 0; i < chunk.size(); ++i)
            response.data[1 + i] = chunk[i];
        t.toggle = !t.toggle;
        if (last)
            m_transfer.reset();
        send(response);
        return;
    }
    // Bits 1 to 3 count the unused bytes at the end of the segment's 7.
    const int unused = (b0 >> 1) & 0x07;
    t.data += frame.data.mid(1, 7 - unused);
    // Data is collected until it passes 8 bytes; the exact size is checked against the object on
    // the last segment.
    if (t.data.size() > 8) {
        // No object of the gateway takes more than 4 bytes.
        const quint16 index = t.index;
        const quint8 subIndex = t.subIndex;
        m_transfer.reset();
        serverAbort(index, subIndex, kAbortLength);
        return;
    }
    const bool last = b0 & 0x01;
    t.toggle = !t.toggle;
    response.data = QByteArray(8, '\0');
    // The download segment response echoes the toggle of the segment it confirms.
    response.data[0] = char(0x20 | (toggle ? 0x10 : 0));
    if (!last) {
        send(response);
        return;
    }
    // Copied before the reset, which ends the transfer whatever store returns.
    const ServerTransfer done = t;
    m_transfer.reset();
    quint32 abortCode = 0;
    // The object is looked up again and the collected length must match both its size and any
    // announced size.
    const std::optional<ObjectEntry> found = entry(done.index, done.subIndex, abortCode);
    if (found && (done.data.size() != found->size ||
                  (done.expected >= 0 && done.expected != done.data.size())))
        abortCode = kAbortLength;
    if (!abortCode)
        abortCode = store(done.index, done.subIndex, done.data, now);
    if (abortCode) {
        serverAbort(done.index, done.subIndex, abortCode);
        return;
    }
    send(response);
}

quint32 CanopenNode::store(quint16 index, quint8 subIndex, const QByteArray &value,
                           Clock::time_point now)
{
    quint32 abortCode = 0;
    const std::optional<ObjectEntry> found = entry(index, subIndex, abortCode);
    if (!found)
        return abortCode;
    switch (found->target) {
    case ObjectEntry::Target::None:
        return kAbortReadOnly;
    case ObjectEntry::Target::Stored:
        // The heartbeat period is rescheduled from now when 0x1017 is written, a value of 0
        // stopping it.
        m_stored[quint32(index) << 8 | subIndex] = value;
        if (index == 0x1017) {
            const quint16 period = heartbeatMs();
            m_heartbeatDue = period ? now + milliseconds(period) : Clock::time_point::max();
        }
        return 0;
    case ObjectEntry::Target::Area:
        // OUT goes through writeOut so that the change can trigger transmit PDOs and client
        // writes; IN bytes are only written.
        if (found->area == GatewayArea::Out)
            writeOut(found->positions, value, now);
        else
            scatter(found->area, found->positions, value);
        return 0;
    }
    return 0;
}

void CanopenNode::writeOut(const GatewayPositions &positions, const QByteArray &bytes,
                           Clock::time_point now)
{
    // OUT is read before writing so the positions whose byte really changed can be found;
    // unchanged bytes trigger nothing.
    const QByteArray before = gather(GatewayArea::Out, positions);
    scatter(GatewayArea::Out, positions, bytes);
    std::array<bool, kGatewayAreaSize> changed{};
    bool any = false;
    for (int k = 0; k < positions.size() && k < bytes.size(); ++k)
        if (positions[k] >= 0 && positions[k] < kGatewayAreaSize && before[k] != bytes[k]) {
            changed[size_t(positions[k])] = true;
            any = true;
        }
    if (any)
        triggerOnChange(changed, now);
}

// ---- SDO client ------------------------------------------------------------------------------

void CanopenNode::queueClientRow(int row, Clock::time_point now)
{
    // m_clientQueued keeps a row from waiting twice in its node's queue.
    if (m_clientQueued[size_t(row)])
        return;
    const int node = m_config.sdoClient[row].node;
    ClientQueue &client = m_clients[node];
    // Requests to a node wait in order; only one per node is pending at a time.
    client.waiting.push_back(row);
    m_clientQueued[size_t(row)] = true;
    if (!client.pending)
        sendNextClientRequest(node, now);
}

void CanopenNode::sendNextClientRequest(int node, Clock::time_point now)
{
    ClientQueue &client = m_clients[node];
    if (client.pending || client.waiting.empty())
        return;
    const int i = client.waiting.front();
    client.waiting.pop_front();
    // The flag is cleared when the row leaves the queue, so it may be queued again while its
    // request is still pending.
    m_clientQueued[size_t(i)] = false;
    const GatewaySdoClientRow &row = m_config.sdoClient[i];
    client.pending = i;
    client.deadline = m_config.sdoTimeoutMs ? now + milliseconds(m_config.sdoTimeoutMs)
                                            : Clock::time_point::max();
    CanFrame request;
    request.id = 0x600 + quint32(node);
    if (row.write) {
        // Writes are expedited with the size given: 4 bytes gives 0x23, 2 bytes gives 0x2B; the
        // bytes are read from OUT at send time.
        const int unused = 4 - row.size;
        request.data = sdoFrameData(quint8(0x23 | unused << 2), row.index, row.subIndex,
                                    gather(GatewayArea::Out, row.positions));
    } else {
        // 0x40 initiates an upload of the row's object.
        request.data = sdoFrameData(0x40, row.index, row.subIndex);
    }
    send(request);
}

void CanopenNode::finishClientRequest(int node, Clock::time_point now)
{
    ClientQueue &client = m_clients[node];
    client.pending.reset();
    // Clearing pending makes receive stop routing this node's responses here and lets the next
    // waiting row go out.
    client.deadline = Clock::time_point::max();
    sendNextClientRequest(node, now);
}

void CanopenNode::clientResponse(int node, const CanFrame &frame, Clock::time_point now)
{
    ClientQueue &client = m_clients[node];
    // pending is set here, as receive and tick call this only for a node with a request pending.
    const GatewaySdoClientRow &row = m_config.sdoClient[*client.pending];
    const QString table = clientTable(row);
    // Logs the frame as received and then a warning tied to the row.
    auto warn = [&](const QString &what) {
        logReceived(frame);
        log(GatewayEvent::Kind::CanWarning,
            QStringLiteral("%1 row %2: node %3 %4").arg(table).arg(row.row).arg(node).arg(what),
            &frame, table, row.row);
    };
    if (frame.data.size() != 8) {
        warn(QStringLiteral("answered with %1 bytes, not 8: the request is given up")
                 .arg(frame.data.size()));
        finishClientRequest(node, now);
        return;
    }
    const quint8 b0 = quint8(frame.data[0]);
    const int command = b0 >> 5;
    const quint16 index = index16(frame.data);
    const quint8 subIndex = quint8(frame.data[3]);
    if (command == 4) {
        const quint32 code = number32(frame.data, 4);
        warn(QStringLiteral("aborted %1: %2 %3")
                 .arg(objectText(row.index, row.subIndex), hexNumber(code, 8), abortName(code)));
        finishClientRequest(node, now);
        return;
    }
    if (index != row.index || subIndex != row.subIndex) {
        warn(QStringLiteral("answered for %1 instead of %2: the request is given up")
                 .arg(objectText(index, subIndex), objectText(row.index, row.subIndex)));
        finishClientRequest(node, now);
        return;
    }
    if (row.write) {
        // A download response has specifier 3 (0x60).
        if (command != 3) {
            warn(QStringLiteral("gave no download response (command %1)").arg(hexNumber(b0, 2)));
        } else {
            logReceived(frame, QStringLiteral("%1 row %2 written").arg(table).arg(row.row));
        }
        finishClientRequest(node, now);
        return;
    }
    // Specifier 2 with bit 1 set is an expedited upload response.
    if (command != 2 || !(b0 & 0x02)) {
        // Only expedited answers fit a row of at most 4 bytes.
        warn(
            QStringLiteral("gave no expedited upload response (command %1)").arg(hexNumber(b0, 2)));
        // A segmented upload response starts a transfer on the server, so it is aborted before
        // giving up.
        if (command == 2) {
            CanFrame abort;
            abort.id = 0x600 + quint32(node);
            abort.data = abortData(row.index, row.subIndex, kAbortLength);
            send(abort);
        }
        finishClientRequest(node, now);
        return;
    }
    // Without the size bit the response is taken to fill the row exactly.
    const int size = (b0 & 0x01) ? 4 - ((b0 >> 2) & 0x03) : row.size;
    if (size != row.size) {
        warn(QStringLiteral("answered %1 with %2 bytes; the row has %3: IN is left as it is")
                 .arg(objectText(row.index, row.subIndex))
                 .arg(size)
                 .arg(row.size));
        finishClientRequest(node, now);
        return;
    }
    // The value is bytes 4 onwards of the response, as many as the row holds.
    const QByteArray value = frame.data.mid(4, size);
    scatter(GatewayArea::In, row.positions, value);
    logReceived(frame, QStringLiteral("%1 row %2 into IN").arg(table).arg(row.row));
    finishClientRequest(node, now);
}

// ---- PDOs ------------------------------------------------------------------------------------

void CanopenNode::receivePdo(const CanFrame &frame, Clock::time_point now)
{
    // Every matching receive row takes the frame, so two rows with the same COB-ID both write IN.
    for (int i = 0; i < m_config.pdos.size(); ++i) {
        const GatewayPdoRow &row = m_config.pdos[i];
        if (row.transmit || !row.usable() || row.cobId != frame.id)
            continue;
        const QString table = pdoTable(row);
        // A frame of another length is logged and skipped for that row; its time-out timer keeps
        // running.
        if (frame.data.size() != row.size) {
            logReceived(frame);
            log(GatewayEvent::Kind::CanWarning,
                QStringLiteral("%1 row %2: %3 bytes, the row has %4: ignored")
                    .arg(table)
                    .arg(row.row)
                    .arg(frame.data.size())
                    .arg(row.size),
                &frame, table, row.row);
            continue;
        }
        scatter(GatewayArea::In, row.positions, frame.data);
        logReceived(frame, m_pdoOverdue[size_t(i)]
                               ? QStringLiteral("into IN, again after the time-out")
                               : QStringLiteral("into IN"));
        // A row with a time-out is watched again from now, and its overdue state ends.
        if (row.timeMs > 0) {
            m_pdoDue[size_t(i)] = now + milliseconds(row.timeMs);
            m_pdoOverdue[size_t(i)] = false;
        }
    }
}

void CanopenNode::sendPdo(int i, const QString &trigger)
{
    const GatewayPdoRow &row = m_config.pdos[i];
    CanFrame frame;
    frame.id = row.cobId;
    frame.data = gather(GatewayArea::Out, row.positions);
    // Sent directly, not through send(), so the log line can name the trigger and carry the PDO
    // table and row; the data holds one byte per row position.
    if (m_io.send)
        m_io.send(frame);
    log(GatewayEvent::Kind::CanSent,
        describe(frame, m_config) + QStringLiteral(" (") + trigger + QLatin1Char(')'), &frame,
        pdoTable(row), row.row);
}
