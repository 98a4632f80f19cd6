#pragma once

#include "update/address_check.h"

// Qt
#include <QDialog>

// standard
#include <memory>
#include <optional>

struct AppContext;
class IcmpEcho;
class ProgramRunner;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class TitlePanel;
class WaitClock;

// The OS services the update dialog uses; the real ones unless a test hands in others.
struct UpdateServices
{
    std::unique_ptr<IcmpEcho> echo;
    std::unique_ptr<WaitClock> pingClock;
    std::unique_ptr<ProgramRunner> runner;
    std::unique_ptr<WaitClock> updaterClock;
    qint64 updaterLimitMs;

    static UpdateServices system();
};

// The update dialog: the gateway's address and what to update; "Execute Update Firmware"
// checks that the gateway answers, writes the update job and runs the external updater.
class TFBoot : public QDialog
{
    Q_OBJECT

public:
    // The dialog's mode; this product always shows the Ethernet mode.
    static constexpr int kEthernetMode = 1;
    static constexpr int kClientWidth = 449;

    explicit TFBoot(AppContext &context, QWidget *parent = nullptr);
    ~TFBoot() override;

    void setServices(UpdateServices services);

    int Form_Type = kEthernetMode;
    // The echo status of the last address check.
    EchoStatus ping_res = EchoStatus::None;

    // Texts, layout, the remembered address, option and read-back flag; focus to E_IP1.
    void FormShow();
    void Set_Lang();
    // Checks the gateway, writes the job and runs the updater; the dialog stays open.
    void Btn_UpdateClick();
    // The address check on the four address fields.
    bool Send_Ping();
    // Writes Ethernet_Update.xml into the workspace: the address that answered the last
    // check, the option and read-back flag of the controls. Fails when no check succeeded.
    Status Compile_XML_Parameter_New_Boot();

    // The address fields joined by ".", each as typed.
    QString addressText() const;

    QLineEdit *E_IP(int number) const { return m_ip[number - 1]; }
    QComboBox *CB_Update_Options() const { return m_options; }
    QCheckBox *CB_Update_Option_Read_Back() const { return m_readBack; }
    QPushButton *Btn_Update() const { return m_update; }
    QPushButton *Btn_Cancel() const { return m_cancel; }
    TitlePanel *P_Title() const { return m_title; }
    QWidget *P_IP_Address() const { return m_addressPanel; }
    QWidget *P_Options() const { return m_optionsPanel; }
    QWidget *P_Button() const { return m_buttonPanel; }
    // The window that shows the updater's running time; null while no updater runs.
    QProgressDialog *progressWindow() const { return m_progress; }
    // What a long wait is doing (the address check); hidden otherwise.
    QLabel *L_Status() const { return m_status; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void runUpdater();
    void showStatus(const QString &text);

    AppContext &m_context;
    UpdateServices m_services;

    TitlePanel *m_title;
    QWidget *m_addressPanel;
    QWidget *m_optionsPanel;
    QWidget *m_buttonPanel;
    QLabel *m_addressLabel;
    QLineEdit *m_ip[4];
    QLabel *m_optionsLabel;
    QComboBox *m_options;
    QCheckBox *m_readBack;
    QPushButton *m_cancel;
    QPushButton *m_update;
    QLabel *m_status;
    QProgressDialog *m_progress = nullptr;
    bool m_updating = false;
    QString m_checkedText;                   // the joined fields at the last check
    std::optional<quint32> m_checkedAddress; // the address that answered it
};
