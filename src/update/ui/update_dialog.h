#pragma once

#include "common/ui/deferred_dialog.h"
#include "update/update_service.h"

// standard
#include <memory>

struct AppContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class TitlePanel;

// The update dialog: the gateway's address and what to update; "Execute Update Firmware"
// checks that the gateway answers, writes the update job and runs the external updater. Its
// controls are built on the first showing or at the first call that needs them.
class TFBoot : public DeferredDialog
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
    // Runs the update road on the address fields and the options (UpdateService) and shows
    // how it ended; the dialog stays open.
    void Btn_UpdateClick();

    // The address fields joined by ".", each as typed.
    QString addressText() const;

    QLineEdit *E_IP(int number) const
    {
        ensureBuilt();
        return m_ip[number - 1];
    }
    QComboBox *CB_Update_Options() const
    {
        ensureBuilt();
        return m_options;
    }
    QCheckBox *CB_Update_Option_Read_Back() const
    {
        ensureBuilt();
        return m_readBack;
    }
    QPushButton *Btn_Update() const
    {
        ensureBuilt();
        return m_update;
    }
    QPushButton *Btn_Cancel() const
    {
        ensureBuilt();
        return m_cancel;
    }
    TitlePanel *P_Title() const
    {
        ensureBuilt();
        return m_title;
    }
    QWidget *P_IP_Address() const
    {
        ensureBuilt();
        return m_addressPanel;
    }
    QWidget *P_Options() const
    {
        ensureBuilt();
        return m_optionsPanel;
    }
    QWidget *P_Button() const
    {
        ensureBuilt();
        return m_buttonPanel;
    }
    // The window that shows the updater's running time; null while no updater runs.
    QProgressDialog *progressWindow() const { return m_progress.get(); }
    // What a long wait is doing (the address check); hidden otherwise.
    QLabel *L_Status() const
    {
        ensureBuilt();
        return m_status;
    }

protected:
    void buildWidgets() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void showStatus(const QString &text);
    void showUpdaterRunning(qint64 waitedMs);
    void closeUpdaterRunning();
    void showOutcome(const UpdateOutcome &outcome);

    AppContext &m_context;
    UpdateServices m_services;

    TitlePanel *m_title = nullptr;
    QWidget *m_addressPanel = nullptr;
    QWidget *m_optionsPanel = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QLabel *m_addressLabel = nullptr;
    QLineEdit *m_ip[4] = {};
    QLabel *m_optionsLabel = nullptr;
    QComboBox *m_options = nullptr;
    QCheckBox *m_readBack = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_update = nullptr;
    QLabel *m_status = nullptr;
    std::unique_ptr<QProgressDialog> m_progress;
    bool m_updating = false;
};
