#pragma once

#include "common/ui/deferred_dialog.h"

// Qt
#include <QStringList>

// standard
#include <functional>

struct AppContext;
class QLabel;
class QListWidget;
class QPushButton;
class TitlePanel;

// Lists the configurations in PROJECTS and lets the user choose one to open: OK, Enter on an
// entry or a double click on it. Its controls are built on the first showing or at the first
// call that needs them.
class TFOpenConf : public DeferredDialog
{
    Q_OBJECT

public:
    TFOpenConf(AppContext &context, QWidget *parent = nullptr);

    // On every show: the list is rebuilt from PROJECTS and the open configuration (else the
    // first entry) is preselected.
    void FormShow();
    void Set_Lang();

    // The chosen configuration; empty when the list is empty.
    const QString &Name_Conf() const { return m_nameConf; }
    // "Export...": writes the chosen configuration as a zip archive where the user says.
    void Btn_ExportClick();
    // "Import...": reads a zip archive, checks it whole and puts its configuration into
    // PROJECTS under its own name; a configuration of that name is replaced only when the
    // user says so. The imported configuration is then listed and chosen.
    void Btn_ImportClick();

    // Asks for the archive to write (save true, suggested the proposed file) or to read; an
    // empty text when the user cancels. A file dialog in the program, a fake in tests.
    using ArchiveFileChooser = std::function<QString(bool save, const QString &suggested)>;
    void setArchiveFileChooser(ArchiveFileChooser chooser) { m_chooseArchive = std::move(chooser); }

    // The list of configurations.
    QListWidget *ListBox1() const
    {
        ensureBuilt();
        return m_list;
    }

protected:
    void buildWidgets() override;
    void showEvent(QShowEvent *event) override;

private:
    void ListBox1Click();

    AppContext &m_context;
    QStringList m_sl;
    QString m_nameConf;
    TitlePanel *m_title = nullptr;
    QLabel *m_label1 = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_import = nullptr;
    ArchiveFileChooser m_chooseArchive;
};
