#pragma once

#include "platform/icmp_echo.h"
#include "platform/wait_clock.h"

// Qt
#include <QList>
#include <QMap>

// An echo whose replies follow a script: for each request, after how many milliseconds of the
// clock its reply comes and how many data bytes it carries. Requests beyond the script are
// never answered.
class FakeIcmpEcho final : public IcmpEcho
{
public:
    struct Reply
    {
        qint64 afterMs = 0;
        int bytes = 24;
    };
    struct Request
    {
        quint32 address;
        quint16 sequence;
        QByteArray payload;
    };

    explicit FakeIcmpEcho(const WaitClock &clock) : m_clock(clock) {}

    Result<quint32> resolveHost(const QString &name) override
    {
        resolved.append(name);
        if (names.contains(name))
            return names.value(name);
        return Error{QStringLiteral("Cannot resolve the host name %1").arg(name)};
    }

    Status sendRequest(quint32 address, quint16 sequence, const QByteArray &payload) override
    {
        if (!sendError.isEmpty())
            return Error{sendError};
        requests.append({address, sequence, payload});
        m_sentAt = m_clock.nowMs();
        return Status::success();
    }

    std::optional<int> takeReply() override
    {
        const qsizetype current = requests.size() - 1;
        if (current < 0 || current >= script.size())
            return std::nullopt;
        const Reply &reply = script.at(current);
        if (m_clock.nowMs() - m_sentAt < reply.afterMs)
            return std::nullopt;
        return reply.bytes;
    }

    QList<Reply> script;
    QMap<QString, quint32> names;
    QString sendError;
    QList<Request> requests;
    QStringList resolved;

private:
    const WaitClock &m_clock;
    qint64 m_sentAt = 0;
};
