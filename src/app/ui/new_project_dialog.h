#pragma once

#include "common/ui/deferred_dialog.h"

struct AppContext;
class ButtonPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class TitlePanel;

// Creates a new configuration: an empty project folder (with its bin folder) in PROJECTS,
// named as typed, which becomes the open configuration. Its controls are built on the first
// showing or by FormShow.
class TFNew_Project : public DeferredDialog
{
    Q_OBJECT

public:
    TFNew_Project(AppContext &context, QWidget *parent = nullptr);

    // On every show: the name field is emptied and takes the focus.
    void FormShow();
    // Creates the configuration and closes with OK, or shows why the name is refused and
    // stays open.
    void Btn_OKClick();
    void Set_Lang();

protected:
    void buildWidgets() override;
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    TitlePanel *m_title = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_name = nullptr;
    ButtonPanel *m_buttons = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
