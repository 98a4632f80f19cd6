#pragma once

#include "canopen/device_library.h"

// Qt
#include <QDialog>
#include <QString>

// standard
#include <functional>

class MessageSink;
class QPushButton;
class QTreeWidget;
class TitlePanel;

// "Device Library": the data sheets in LIBRARY of the workspace, one line each with the device's
// name, maker and file (a damaged file with its problem); Add… reads a chosen EDS or DCF file
// and copies it in (a file the reader cannot use is refused with its file, line and key; a file
// of the same name is replaced only when the user says so), Remove takes the selected one out.
class DeviceLibraryDialog : public QDialog
{
    Q_OBJECT

public:
    // The data sheet to add; an empty text when the user cancelled.
    using FileChooser = std::function<QString()>;

    DeviceLibraryDialog(QString libraryFolder, MessageSink &messages, QWidget *parent = nullptr);

    // Tests put a function here that answers at once.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Reads the library again into the list.
    void reload();
    // Adds the file at path as Add… does; false when nothing was added.
    bool addFile(const QString &path);
    // Removes the selected file after asking; false when nothing was removed.
    bool removeSelected();

    QTreeWidget *list() const { return m_list; }
    void Set_Lang();

private:
    QString chooseFile();

    QString m_folder;
    MessageSink &m_messages;
    FileChooser m_chooseFile;
    TitlePanel *m_title = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_close = nullptr;
};
