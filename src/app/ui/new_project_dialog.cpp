#include "app/ui/new_project_dialog.h"

#include "common/app_context.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "project/project_folder.h"

// Qt
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFNew_Project::TFNew_Project(AppContext &context, QWidget *parent)
    : DeferredDialog(parent), m_context(context)
{
    // The window itself; the controls come with its first showing.
    setObjectName(QStringLiteral("TFNew_Project"));
    CommonLook::apply(this);
    setFixedSize(331, 162);
    Set_Lang();
}

void TFNew_Project::buildWidgets()
{
    m_title = new TitlePanel(this);
    m_title->setGeometry(0, 0, width(), TitlePanel::kHeight);
    m_title->setCode(Product::code());

    m_label1 = CommonLook::label(this, "Label1", 16, 80);
    m_label1->setFixedSize(299, m_label1->fontMetrics().height());
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("E_New_Proj"));
    m_name->setGeometry(16, 96, 299, 21);
    // Enter in the field confirms, like Btn_OK.
    connect(m_name, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);

    m_buttons = new ButtonPanel(this);
    m_buttons->setGeometry(0, height() - ButtonPanel::kHeight, width(), ButtonPanel::kHeight);
    m_ok = m_buttons->addButton("Btn_OK");
    m_cancel = m_buttons->addButton("Btn_Cancel");
    connect(m_ok, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFNew_Project::FormShow()
{
    ensureBuilt();
    m_name->clear();
    m_name->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    ensureBuilt();
    const QString name = m_name->text();
    const ProjectFolderCreation created =
        createProjectFolder(m_context.settings.projectsFolder, name);
    if (created.refusal != ProjectRefusal::kNone) {
        m_context.messages->error(m_context.strings.text(created.refusal));
        return;
    }
    if (!created.failure.isEmpty()) {
        m_context.messages->error(created.failure);
        return;
    }
    openConfiguration(m_context.settings, name);
    accept();
}

void TFNew_Project::Set_Lang()
{
    const StringTable &s = m_context.strings;
    setWindowTitle(s[100]);
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
    m_title->setDescription(s[101]);
    FittedText::set(m_label1, s[102]);
    FittedText::set(m_ok, s[103], s[109]);
    FittedText::set(m_cancel, s[104], s[110]);
    m_name->setToolTip(s[108]);
}
