#include "platform/icmp_echo.h"

// Qt
#include <QHostAddress>
#include <QHostInfo>

// standard
#include <atomic>

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#include <vector>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

Result<quint32> resolveWithNameService(const QString &name)
{
    const QHostInfo info = QHostInfo::fromName(name);
    if (info.error() != QHostInfo::NoError)
        return Error{
            QStringLiteral("Cannot resolve the host name %1: %2").arg(name, info.errorString())};
    for (const QHostAddress &address : info.addresses()) {
        bool isIPv4 = false;
        const quint32 value = address.toIPv4Address(&isIPv4);
        if (isIPv4)
            return value;
    }
    return Error{QStringLiteral("The host name %1 has no IPv4 address").arg(name)};
}

#ifdef Q_OS_WIN

// The helper library answers synchronously, so the whole exchange happens in sendRequest;
// the window does not paint during those at most 400 ms.
class WindowsIcmpEcho final : public IcmpEcho
{
public:
    Result<quint32> resolveHost(const QString &name) override
    {
        return resolveWithNameService(name);
    }

    Status sendRequest(quint32 address, quint16, const QByteArray &payload) override
    {
        m_reply.reset();
        const HANDLE handle = IcmpCreateFile();
        if (handle == INVALID_HANDLE_VALUE)
            return Error{
                QStringLiteral("Cannot open the ICMP service (error %1)").arg(GetLastError())};
        std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + size_t(payload.size()) + 64);
        QByteArray request = payload;
        const DWORD count =
            IcmpSendEcho(handle, htonl(address), request.data(), WORD(request.size()), nullptr,
                         reply.data(), DWORD(reply.size()), kReplyTimeoutMs);
        if (count > 0) {
            const auto *echo = reinterpret_cast<const ICMP_ECHO_REPLY *>(reply.data());
            m_reply = echo->Status == IP_SUCCESS ? int(echo->DataSize) : 0;
        } else {
            m_reply = 0;
        }
        IcmpCloseHandle(handle);
        return Status::success();
    }

    std::optional<int> takeReply() override { return m_reply; }

private:
    static constexpr DWORD kReplyTimeoutMs = 400;
    std::optional<int> m_reply;
};

#else

constexpr quint8 kEchoRequest = 8;
constexpr quint8 kEchoReply = 0;
constexpr int kIcmpHeaderSize = 8;

quint16 internetChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        sum += (quint32(quint8(data[i])) << 8) | quint8(data[i + 1]);
    if (data.size() % 2 != 0)
        sum += quint32(quint8(data.back())) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

quint16 nextIdentifier()
{
    static std::atomic<quint16> counter{quint16(::getpid() * 7919)};
    return counter.fetch_add(1);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The datagram kind needs no privilege but is allowed only to the groups listed in
// net.ipv4.ping_group_range; the kernel then sets the identifier and hands this socket only
// the replies to its own requests. The raw kind needs CAP_NET_RAW and sees every ICMP packet,
// so replies are matched by identifier, sequence and sender here.
class PosixIcmpEcho final : public IcmpEcho
{
public:
    ~PosixIcmpEcho() override { closeSocket(); }

    Result<quint32> resolveHost(const QString &name) override
    {
        return resolveWithNameService(name);
    }

    Status sendRequest(quint32 address, quint16 sequence, const QByteArray &payload) override
    {
        // A fresh socket per request: late replies to an earlier one cannot be taken for this.
        closeSocket();
        m_reply.reset();
        m_address = address;
        m_sequence = sequence;
        m_identifier = nextIdentifier();

        m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_raw = false;
        if (m_socket < 0) {
            const int datagramError = errno;
            m_socket = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
            m_raw = true;
            if (m_socket < 0)
                return Error{QStringLiteral("Cannot open an ICMP socket (datagram: %1; raw: %2)")
                                 .arg(systemError(datagramError), systemError(errno))};
        }

        QByteArray packet(kIcmpHeaderSize, '\0');
        packet[0] = char(kEchoRequest);
        packet[4] = char(m_identifier >> 8);
        packet[5] = char(m_identifier & 0xFF);
        packet[6] = char(sequence >> 8);
        packet[7] = char(sequence & 0xFF);
        packet.append(payload);
        const quint16 checksum = internetChecksum(packet);
        packet[2] = char(checksum >> 8);
        packet[3] = char(checksum & 0xFF);

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address);
        const ssize_t sent = ::sendto(m_socket, packet.constData(), size_t(packet.size()), 0,
                                      reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (sent != ssize_t(packet.size())) {
            const int code = errno;
            closeSocket();
            return Error{QStringLiteral("Cannot send an echo request to %1: %2")
                             .arg(QHostAddress(address).toString(), systemError(code))};
        }
        return Status::success();
    }

    std::optional<int> takeReply() override
    {
        if (m_reply || m_socket < 0)
            return m_reply;
        char buffer[2048];
        for (;;) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t size = ::recvfrom(m_socket, buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (size < 0)
                return std::nullopt; // nothing (more) has arrived
            if (ntohl(from.sin_addr.s_addr) != m_address)
                continue;
            // A raw socket hands over the IP header too.
            const int offset = m_raw ? (quint8(buffer[0]) & 0x0F) * 4 : 0;
            if (size < offset + kIcmpHeaderSize)
                continue;
            const auto *icmp = reinterpret_cast<const quint8 *>(buffer + offset);
            const quint16 identifier = quint16((icmp[4] << 8) | icmp[5]);
            const quint16 sequence = quint16((icmp[6] << 8) | icmp[7]);
            if (icmp[0] != kEchoReply || sequence != m_sequence ||
                (m_raw && identifier != m_identifier))
                continue;
            m_reply = int(size) - offset - kIcmpHeaderSize;
            return m_reply;
        }
    }

private:
    void closeSocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    int m_socket = -1;
    bool m_raw = false;
    quint32 m_address = 0;
    quint16 m_sequence = 0;
    quint16 m_identifier = 0;
    std::optional<int> m_reply;
};

#endif

} // namespace

std::unique_ptr<IcmpEcho> createSystemIcmpEcho()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsIcmpEcho>();
#else
    return std::make_unique<PosixIcmpEcho>();
#endif
}
