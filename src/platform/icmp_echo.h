#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <memory>
#include <optional>

// ICMP echo to one IPv4 host, one exchange at a time, without blocking: sendRequest puts an
// echo request on the wire and takeReply tells, when asked, whether its reply came back.
class IcmpEcho
{
public:
    virtual ~IcmpEcho() = default;

    // Looks a host name up and gives its first IPv4 address (host byte order). Blocks for the
    // length of the name service query. The error names the host.
    virtual Result<quint32> resolveHost(const QString &name) = 0;

    // Sends one echo request with the given sequence number and payload to address (host
    // byte order). A reply to an earlier request is never taken for the reply to this one.
    virtual Status sendRequest(quint32 address, quint16 sequence, const QByteArray &payload) = 0;

    // The number of data bytes carried by the reply to the last request, once it has come;
    // nothing while none has. Never waits.
    virtual std::optional<int> takeReply() = 0;
};

// The operating system's echo: on Linux the unprivileged ICMP datagram socket, or a raw
// socket where the datagram kind is not allowed; on Windows the ICMP helper library.
std::unique_ptr<IcmpEcho> createSystemIcmpEcho();
