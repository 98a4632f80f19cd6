#pragma once

#include "common/message_sink.h"

class QWidget;

// The real message boxes, modal to the active window (or to parent when it is set).
class MessageBoxSink final : public MessageSink
{
public:
    explicit MessageBoxSink(QWidget *parent = nullptr) : m_parent(parent) {}

    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    Answer questionYesNoCancel(const QString &text) override;

private:
    QWidget *owner() const;
    QWidget *m_parent;
};
