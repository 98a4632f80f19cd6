#pragma once

#include "common/ui/deferred_dialog.h"

// Qt
#include <QString>

struct AppContext;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class TitlePanel;

// The template dialog (TFTopicTemplate): a multi-line editor for the text of one template
// cell of the topic tables, with the list of keywords under it. The caller sets the three
// mode fields and the text, shows the dialog and, on OK, takes templateText() back into the
// cell. The keyword list is read-only: a double click on a keyword puts it into the text at
// the cursor. Cancel, Escape and the close icon ask before they drop a text edited since the
// showing (DiscardQuestion). Its controls are built on the first showing or the first call
// that needs them.
class TFTopicTemplate : public DeferredDialog
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 635;
    static constexpr int kClientHeight = 396;

    explicit TFTopicTemplate(AppContext &context, QWidget *parent = nullptr);

    // 1 when a template cell is edited, 0 for a topic cell.
    int TopicTemplate = 0;
    // The caller's mode and the table of the cell (0 publish, 1 subscribe); the keyword list
    // does not depend on them.
    int Working_Mode = 0;
    int Pub_Sub = 0;

    // Empties the editor and puts text into it.
    void setTemplateText(const QString &text);
    // The editor's whole text, its lines joined by CR LF.
    QString templateText() const;

    void FormShow();
    void Laod_Keywords();
    // Closes without taking the text; asks first when it was edited since FormShow.
    void reject() override;
    // Puts the keyword of row of the keyword list into the text at the cursor.
    void insertKeyword(int row);
    void Set_Lang();

    QPlainTextEdit *editor() const
    {
        ensureBuilt();
        return m_editor;
    }
    QTableWidget *keywords() const
    {
        ensureBuilt();
        return m_keywords;
    }

protected:
    void buildWidgets() override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    QString str(int index) const;

    AppContext &m_context;
    TitlePanel *m_title = nullptr;
    QSplitter *m_splitter = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_listKeywords = nullptr;
    QTableWidget *m_keywords = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    // The text as FormShow found it.
    QString m_shownText;
};
