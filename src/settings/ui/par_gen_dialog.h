#pragma once

#include "broker/certificate_check.h"
#include "settings/par_gen_document.h"

// Qt
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>

// standard
#include <array>
#include <functional>

struct AppContext;
class CategoryPanel;
class CertificateStatusLabel;
class ConnectionTestWindow;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TitlePanel;

// The communication settings dialog: the nine category panels of ParGen.xml in one
// vertically scrolling group. Each showing reloads the document; OK checks the values and
// saves the whole document, Cancel and the close icon discard.
class TFParGen : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 460;
    static constexpr int kClientHeight = 700;
    static constexpr int kPanelCount = 9;
    // Fields start at CategoryPanel::kFieldLeft and end here.
    static constexpr int kFieldRight = 424;

    // Picks the file for a certificate box, starting in folder; empty when the user cancels.
    using CertificateChooser = std::function<QString(QWidget *parent, const QString &folder)>;

    explicit TFParGen(AppContext &context, QWidget *parent = nullptr);
    ~TFParGen() override;

    // Loads ParGen.xml of the open configuration into the controls, then lays the panels out.
    // A document that cannot be read is reported, naming the file, and gives false; the
    // controls are not touched then.
    bool FormShow();
    // FormShow, then the dialog modally; Rejected without showing the dialog when the
    // document cannot be read.
    int execute();

    // Checks the values; when they pass, saves the document and closes with OK. A refused
    // value or a failed save is reported and the dialog stays open as it was.
    void Btn_OKClick();
    // A browse button of the TLS panel: picks a file, copies it into Certificates and puts
    // its name into the button's box.
    void Btn_OnCertificate(QAbstractButton *sender);
    // The re-layout of every panel for the values the controls hold.
    void Move_GroupBoxs();
    // The string table applied to captions, tooltips and the translated lists.
    void Set_Lang();
    // The wheel over the panel group: scrolls it by the system's lines per step. Gives
    // whether the event was taken.
    bool FormMouseWheel(const QPoint &globalPosition, int angleDelta);

    // "Test connection" of the MQTT panel: tests the broker connection of the settings as
    // the controls hold them (saved or not) in a window of its own, which runs while this
    // dialog stays usable. Settings that cannot be read are reported.
    void Btn_TestConnectionClick();
    // The window of the last connection test, while it is open.
    ConnectionTestWindow *testWindow() const;
    // The status line under a certificate box.
    CertificateStatusLabel *certificateStatus(TlsRole role) const
    {
        return m_certificateStatus[size_t(role)];
    }
    // Runs the certificate pre-flight on the values the controls hold and updates the four
    // status lines. Its findings are advice only: they never stop OK.
    void refreshCertificateStatus();

    // The settings as the controls hold them now, values not yet saved included.
    ParGenDocument currentSettings() const;
    // Puts settings into the controls and lays the panels out for them.
    void setSettings(const ParGenDocument &settings);

    // The file dialog of the browse buttons; tests put in their own.
    void setCertificateChooser(CertificateChooser chooser);

    // The category panel at position 1 to 9, in display order. A panel's rows are data
    // (CategoryPanel::addRow, insertRowAfter, row): a row or a widget added to a row after
    // creation is laid out by Move_GroupBoxs with the others, and a row can take the
    // visibility rule of another (row(name)->shown).
    CategoryPanel *panel(int position) const { return m_panels[position - 1]; }
    CategoryPanel *CP_MQTT() const { return panel(4); }
    CategoryPanel *CP_TLS() const { return panel(6); }
    QScrollArea *CPG() const { return m_cpg; }
    TitlePanel *P_Title() const { return m_title; }
    QPushButton *Btn_OK() const { return m_ok; }
    QPushButton *Btn_Cancel() const { return m_cancel; }
    // A control by its name (E_..., CB_..., L_..., Btn_...), or null.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    // The control that edits element of ParGen.xml, or null.
    QWidget *elementControl(const QString &element) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Order_TAB_Panels();
    void FormResize();
    void On_Trigger();
    void CP_Expand(CategoryPanel *panel, bool expanded);
    bool KeyPress(QLineEdit *field);
    void watchWheel(QWidget *widget);

    void createSelectDevice();
    void createEthernetConnection();
    void createCANopen();
    void createMQTT();
    void createEthernet();
    void createTLS();
    void createNTP();
    void createWiFi();
    void createGSM();

    void layOutMQTT();
    void layOutTLS();
    void layOutWiFi();
    void layOutGSM();

    // Control makers: each control is registered under its name.
    QLabel *makeLabel(CategoryPanel *panel, const QString &name, int caption);
    QLineEdit *makeEdit(CategoryPanel *panel, const QString &name, int hint, int maxLength = 0);
    QCheckBox *makeCheck(CategoryPanel *panel, const QString &name, int caption, int hint);
    QComboBox *makeList(CategoryPanel *panel, const QString &name, int hint,
                        const QStringList &entries = {});
    void registerControl(QWidget *widget, const QString &name);

    // Row makers; each adds its row to panel and gives its name.
    void labelRow(CategoryPanel *panel, const QString &name, QLabel *label, QWidget *field,
                  int left = 0, int width = 0, std::function<bool()> shown = {});
    void checkRow(CategoryPanel *panel, const QString &name, QCheckBox *box,
                  std::function<bool()> shown = {});
    // Four octet fields named prefix1 ... prefix4 with tooltips firstHint ... firstHint + 3,
    // lead (a label or a check box) at the left; gives the fields.
    QList<QLineEdit *> addressRow(CategoryPanel *panel, const QString &name, QWidget *lead,
                                  const QString &prefix, int firstHint,
                                  std::function<bool()> shown = {});
    // An entry field with a browse button "..." at its right.
    void certificateRow(CategoryPanel *panel, const QString &name, int caption, int hint,
                        std::function<bool()> shown);
    // The status line of a certificate box, on its own row below the box.
    void certificateStatusRow(CategoryPanel *panel, const QString &name, TlsRole role,
                              std::function<bool()> shown);
    // A masked entry field with its show toggle at its right.
    void secretRow(CategoryPanel *panel, const QString &name, QLabel *label, QLineEdit *field,
                   std::function<bool()> shown = {});

    bool checked(const char *name) const;
    int listIndex(const char *name) const;

    AppContext &m_context;
    CertificateChooser m_chooseCertificate;

    TitlePanel *m_title = nullptr;
    QScrollArea *m_cpg = nullptr;
    QWidget *m_cpgContent = nullptr;
    CategoryPanel *m_panels[kPanelCount] = {};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

    QHash<QString, QWidget *> m_controls;
    // The control of each element of the document, in document order.
    QList<QWidget *> m_elementControls;
    // Texts of the string table: captions and tooltips by control.
    QList<QPair<QWidget *, int>> m_captions;
    QList<QPair<QWidget *, int>> m_hints;
    // The octet fields that "." walks through, chain by chain.
    QList<QList<QLineEdit *>> m_chains;
    QHash<QAbstractButton *, QLineEdit *> m_certificateBoxes;
    // The length limits of the entry fields that have one.
    QHash<QLineEdit *, int> m_limits;
    QList<QToolButton *> m_showToggles;
    std::array<CertificateStatusLabel *, kTlsRoleCount> m_certificateStatus = {};
    QPointer<ConnectionTestWindow> m_testWindow;
    bool m_loading = false;
};
