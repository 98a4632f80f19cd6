#pragma once

// Qt
#include <QDialog>
#include <QStringList>

struct AppContext;
class QLabel;
class QListWidget;
class QPushButton;
class TitlePanel;

// Lists the configurations in PROJECTS and lets the user choose one to open: OK, Enter on an
// entry or a double click on it.
class TFOpenConf : public QDialog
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ListBox1Click();

    AppContext &m_context;
    QStringList m_sl;
    QString m_nameConf;
    TitlePanel *m_title;
    QLabel *m_label1;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
