#pragma once

// Qt
#include <QDialog>

// A dialog whose controls are built on its first showing rather than with the object. The
// program creates every dialog once at start and most of them are never opened in a session,
// so a dialog pays for its controls only when it is needed.
//
// The constructor of a concrete dialog sets only what the window itself carries (name, flags,
// look, size, title); buildWidgets() makes the controls and applies the string table. It runs
// once: on the first showing, or earlier at the first call that needs a control, since every
// public function that touches the controls calls ensureBuilt() first. A string table applied
// before that (Set_Lang) reaches the controls when they are built, as they read the table then.
class DeferredDialog : public QDialog
{
    Q_OBJECT

public:
    // Builds the controls unless they exist. Const so that const accessors can call it: to the
    // caller the controls have always been there.
    void ensureBuilt() const;
    bool isBuilt() const { return m_built; }

    // The controls are built before the first showing, so that the dialog is laid out and
    // sized with them.
    void setVisible(bool visible) override;

protected:
    explicit DeferredDialog(QWidget *parent = nullptr);

    // Makes the controls and applies the string table to them; runs once.
    virtual void buildWidgets() = 0;

private:
    mutable bool m_built = false;
};
