#pragma once

#include "platform/message_sink.h"

// Qt
#include <QList>
#include <QString>

// Records every message and answers questions from a queue (No when it runs dry).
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

    void error(const QString &text) override { shown.append({Kind::Error, text}); }
    void warning(const QString &text) override { shown.append({Kind::Warning, text}); }
    void information(const QString &text) override { shown.append({Kind::Information, text}); }
    bool question(const QString &text) override
    {
        shown.append({Kind::Question, text});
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
};
