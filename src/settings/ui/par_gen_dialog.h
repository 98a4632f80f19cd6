#pragma once

#include "common/ui/deferred_dialog.h"
#include "settings/certificate_status.h"
#include "settings/par_gen_document.h"

// Qt
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

// standard
#include <array>
#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class CategoryPanel;
class CertificateStatusLabel;
class ConnectionTools;
struct ParGenField;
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
// saves the whole document, Cancel, Escape and the close icon discard (asking first when a
// value differs from the showing's start). The window of a connection test belongs to the
// dialog: modal to it, and closed with it. The panels and their controls are built on the
// first showing or at the first call below that needs them.
class TFParGen : public DeferredDialog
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
    // value is reported with its field brought into view: its panel expanded, the group
    // scrolled to it and the cursor in it (a greyed field gets a line saying what makes it
    // editable). A failed save is reported and the dialog stays open as it was.
    void Btn_OKClick();
    // Closes without saving; asks first when a value differs from what FormShow loaded.
    void reject() override;
    // Every close (OK, Cancel, Escape, the close icon) closes the connection test window too.
    void done(int result) override;
    // Whether the values differ from what FormShow loaded.
    bool isEdited() const;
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

    // What tests the broker connection and checks the certificate files; without it the
    // status lines stay blank and "Test connection" says it is not available.
    void setConnectionTools(std::unique_ptr<ConnectionTools> tools);
    // "Test connection" of the MQTT panel: tests the broker connection of the settings as
    // the controls hold them (saved or not) in a window of its own, which runs while this
    // dialog stays usable. Settings that cannot be read are reported.
    void Btn_TestConnectionClick();
    // The window of the last connection test, while it is open.
    QWidget *testWindow() const;
    // The status line under a certificate box.
    CertificateStatusLabel *certificateStatus(TlsRole role) const
    {
        ensureBuilt();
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
    CategoryPanel *panel(int position) const
    {
        ensureBuilt();
        return m_panels[position - 1];
    }
    CategoryPanel *CP_MQTT() const { return panel(4); }
    CategoryPanel *CP_TLS() const { return panel(6); }
    QScrollArea *CPG() const
    {
        ensureBuilt();
        return m_cpg;
    }
    TitlePanel *P_Title() const
    {
        ensureBuilt();
        return m_title;
    }
    QPushButton *Btn_OK() const
    {
        ensureBuilt();
        return m_ok;
    }
    QPushButton *Btn_Cancel() const
    {
        ensureBuilt();
        return m_cancel;
    }
    // A control by its name (E_..., CB_..., L_..., Btn_...), or null.
    QWidget *control(const QString &name) const
    {
        ensureBuilt();
        return m_controls.value(name);
    }
    // The control that edits element of ParGen.xml, or null.
    QWidget *elementControl(const QString &element) const;

protected:
    void buildWidgets() override;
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
    // Brings control into view for a refused value: its panel expanded, the group scrolled.
    void showRefusedField(QWidget *control);
    // What makes a greyed control editable, as a line for the refusal; empty when it is not
    // greyed.
    QString ungreyingLine(QWidget *control);
    // The panel that holds widget, or null.
    CategoryPanel *panelOf(const QWidget *widget) const;
    // The width of the window: kClientWidth, and more where captions move the field column.
    int clientWidth() const;
    void fitFieldColumn();

    // Every control of the panels, made from the one table of fields.
    void createFields();
    void createField(CategoryPanel *panel, const ParGenField &field);
    // Binds widget to the element of the document of that name.
    void bind(const QString &element, QWidget *widget, int maxLength = 0);

    void layOutMQTT();
    void layOutTLS();
    void layOutWiFi();
    void layOutGSM();

    QLabel *makeLabel(CategoryPanel *panel, const QString &name, int caption);
    QLineEdit *makeEdit(CategoryPanel *panel, const QString &name, int hint, int maxLength = 0);
    QCheckBox *makeCheck(CategoryPanel *panel, const QString &name, int caption, int hint);
    QComboBox *makeList(CategoryPanel *panel, const QString &name, int hint,
                        const QStringList &entries = {});
    void registerControl(QWidget *widget, const QString &name);

    bool checked(const char *name) const;
    int listIndex(const char *name) const;

    AppContext &m_context;
    CertificateChooser m_chooseCertificate;
    // The panel captions in the language of the dialog's creation, which they keep.
    QStringList m_panelCaptions;

    TitlePanel *m_title = nullptr;
    QScrollArea *m_cpg = nullptr;
    QWidget *m_cpgContent = nullptr;
    CategoryPanel *m_panels[kPanelCount] = {};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;

    QHash<QString, QWidget *> m_controls;
    // Each element of the document with the control that edits it, as the table of fields
    // paired them; filling the controls and reading them back both go through these pairs.
    struct Binding
    {
        const ParGenElement *element = nullptr;
        QWidget *control = nullptr;
        int maxLength = 0; // of an entry field, 0: none
    };
    QList<Binding> m_bindings;
    // Texts of the string table: captions and tooltips by control.
    QList<QPair<QWidget *, int>> m_captions;
    QList<QPair<QWidget *, int>> m_hints;
    // The lists whose entries come from the string table: first entry's index, count.
    struct TranslatedList
    {
        QComboBox *list = nullptr;
        int firstEntry = 0;
        int count = 0;
    };
    QList<TranslatedList> m_translatedLists;
    // The octet fields that "." walks through, chain by chain.
    QList<QList<QLineEdit *>> m_chains;
    QHash<QAbstractButton *, QLineEdit *> m_certificateBoxes;
    QList<QToolButton *> m_showToggles;
    std::array<CertificateStatusLabel *, kTlsRoleCount> m_certificateStatus = {};
    std::unique_ptr<ConnectionTools> m_tools;
    QPointer<QWidget> m_testWindow;
    // The values as FormShow loaded them.
    std::optional<ParGenDocument> m_shownSettings;
    bool m_loading = false;
};
