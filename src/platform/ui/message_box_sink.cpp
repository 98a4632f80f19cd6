#include "platform/ui/message_box_sink.h"

// Qt
#include <QApplication>
#include <QMessageBox>

QWidget *MessageBoxSink::owner() const
{
    return m_parent ? m_parent : QApplication::activeWindow();
}

void MessageBoxSink::error(const QString &text)
{
    QMessageBox::critical(owner(), QApplication::applicationDisplayName(), text);
}

void MessageBoxSink::warning(const QString &text)
{
    QMessageBox::warning(owner(), QApplication::applicationDisplayName(), text);
}

void MessageBoxSink::information(const QString &text)
{
    QMessageBox::information(owner(), QApplication::applicationDisplayName(), text);
}

bool MessageBoxSink::question(const QString &text)
{
    return QMessageBox::question(owner(), QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

MessageSink::Answer MessageBoxSink::questionYesNoCancel(const QString &text)
{
    switch (QMessageBox::question(owner(), QApplication::applicationDisplayName(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}
