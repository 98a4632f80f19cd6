#include "common/ui/enter_key.h"

// Qt
#include <QAbstractButton>
#include <QKeyEvent>

namespace {

class EnterPresses final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            modifiers != Qt::NoModifier)
            return false;
        // A held key presses once.
        auto *button = static_cast<QAbstractButton *>(watched);
        if (button->isEnabled() && !key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

namespace EnterKey {

void pressesButton(QAbstractButton *button)
{
    constexpr char kPressesProperty[] = "enterPresses";
    if (button->property(kPressesProperty).toBool())
        return;
    button->setProperty(kPressesProperty, true);
    button->installEventFilter(new EnterPresses(button));
}

} // namespace EnterKey
