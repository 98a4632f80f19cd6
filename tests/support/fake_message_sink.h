#pragma once

#include "common/message_sink.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <functional>

// Records every message and answers questions from a queue (No when it runs dry). onShown,
// when set, runs at the moment each message is shown, so a test can look at what else is on
// screen then.
class FakeMessageSink final : public MessageSink
{
public:
    enum class Kind
    {
        Error,
        Warning,
        Information,
        Question
    };
    struct Shown
    {
        Kind kind;
        QString text;
    };

    void error(const QString &text) override { record({Kind::Error, text}); }
    void warning(const QString &text) override { record({Kind::Warning, text}); }
    void information(const QString &text) override { record({Kind::Information, text}); }
    bool question(const QString &text) override
    {
        record({Kind::Question, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &message : shown)
            result.append(message.text);
        return result;
    }

    QList<Shown> shown;
    QList<bool> answers;
    std::function<void(const Shown &)> onShown;

private:
    void record(const Shown &message)
    {
        shown.append(message);
        if (onShown)
            onShown(message);
    }
};
