#include "platform/ui/message_box_sink.h"

#include "common/product.h"

// Qt
#include <QApplication>
#include <QMessageBox>

namespace {

// Message boxes carry the product code as their title.
QString title()
{
    return Product::code();
}

} // namespace

QWidget *MessageBoxSink::owner() const
{
    return m_parent ? m_parent : QApplication::activeWindow();
}

void MessageBoxSink::error(const QString &text)
{
    QMessageBox::critical(owner(), title(), text);
}

void MessageBoxSink::warning(const QString &text)
{
    QMessageBox::warning(owner(), title(), text);
}

void MessageBoxSink::information(const QString &text)
{
    QMessageBox::information(owner(), title(), text);
}

bool MessageBoxSink::question(const QString &text)
{
    return QMessageBox::question(owner(), title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

MessageSink::Answer MessageBoxSink::questionYesNoCancel(const QString &text)
{
    switch (QMessageBox::question(owner(), title(), text,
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
