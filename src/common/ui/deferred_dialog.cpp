#include "common/ui/deferred_dialog.h"

DeferredDialog::DeferredDialog(QWidget *parent) : QDialog(parent) {}

void DeferredDialog::ensureBuilt() const
{
    if (m_built)
        return;
    // Set first: a build that calls back into an accessor must not start a second one.
    m_built = true;
    const_cast<DeferredDialog *>(this)->buildWidgets();
}

void DeferredDialog::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QDialog::setVisible(visible);
}
