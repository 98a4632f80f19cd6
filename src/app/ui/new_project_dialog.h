#pragma once

// Qt
#include <QDialog>

struct AppContext;
class ButtonPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class TitlePanel;

// Creates a new configuration: an empty project folder (with its bin folder) in PROJECTS,
// named as typed, which becomes the open configuration.
class TFNew_Project : public QDialog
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
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    TitlePanel *m_title;
    QLabel *m_label1;
    QLineEdit *m_name;
    ButtonPanel *m_buttons;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
