#pragma once

#include "compare/project_compare.h"

// Qt
#include <QDialog>
#include <QString>

// standard
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class StringTable;
class TitlePanel;

// "Compare with...": the open configuration compared with another configuration of the
// workspace, or with any configuration folder, its differences grouped as settings, each
// table, certificates and device images. The window only shows what compareProjects returns.
// Enter compares (or presses the focused button), Escape closes.
class CompareWindow : public QDialog
{
    Q_OBJECT

public:
    // Column order of the list of differences.
    enum Column
    {
        WhatColumn,
        ChangeColumn,
        BeforeColumn, // the open configuration
        AfterColumn,  // the other one
    };

    explicit CompareWindow(const StringTable &strings, QWidget *parent = nullptr);

    // Asks for a configuration folder, starting at the folder given; empty when the user
    // cancels. The program asks with a folder dialog; tests answer without one.
    using FolderChooser = std::function<QString(const QString &start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Offers the configurations of projectsFolder other than the one in projectFolder, and
    // empties the list of differences.
    void FormShow(const QString &projectFolder, const QString &projectsFolder);
    void Set_Lang();

    // Compares the open configuration with the one in folder and shows the result; a
    // configuration that cannot be read is said in the summary line, naming the file.
    void Compare_With(const QString &folder);
    // Compare_With the entry chosen in the list.
    void Btn_CompareClick();
    // Asks for a folder (FolderChooser), adds it to the list and compares with it.
    void Btn_FolderClick();

    QComboBox *configurations() const { return m_configurations; }
    QTreeWidget *differences() const { return m_tree; }
    QLabel *summary() const { return m_summary; }
    QPushButton *compareButton() const { return m_compare; }
    const std::optional<ProjectDiff> &lastDiff() const { return m_diff; }

private:
    void showDiff();
    QString changeName(RowChangeKind kind) const;
    QString changeName(CertificateChangeKind kind) const;
    QString rowText(int row) const;

    const StringTable &m_strings;
    FolderChooser m_chooseFolder;
    QString m_projectFolder;
    QString m_projectsFolder;
    std::optional<ProjectDiff> m_diff;
    QString m_failure;

    QLabel *m_with = nullptr;
    QComboBox *m_configurations = nullptr;
    QPushButton *m_folder = nullptr;
    QPushButton *m_compare = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_tree = nullptr;
    TitlePanel *m_title = nullptr;
};
