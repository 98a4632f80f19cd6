#include "app/ui/open_conf_dialog.h"

#include "common/app_context.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "project/project_folder.h"

// Qt
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFOpenConf::TFOpenConf(AppContext &context, QWidget *parent)
    : DeferredDialog(parent), m_context(context)
{
    // The window itself; the controls come with its first showing.
    setObjectName(QStringLiteral("TFOpenConf"));
    CommonLook::apply(this);
    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::buildWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());
    layout->addWidget(m_title);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 10, 16, 10);
    content->setSpacing(4);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The label takes the dialog's width; its text does not widen the dialog.
    m_label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    content->addWidget(m_label1);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    content->addWidget(m_list, 1);
    layout->addLayout(content, 1);

    auto *buttons = new ButtonPanel(this);
    m_ok = buttons->addButton("Btn_OK");
    m_cancel = buttons->addButton("Btn_Cancel");
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    // Enter on an entry, or a double click, opens it at once.
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        ListBox1Click();
        accept();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Lang();
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    DeferredDialog::showEvent(event);
    FormShow();
}

void TFOpenConf::FormShow()
{
    ensureBuilt();
    m_sl = Load_Existing_Configuration(m_context.settings.projectsFolder);
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(m_sl);
    }
    m_nameConf.clear();
    if (m_sl.isEmpty())
        return;
    const QString open =
        m_context.settings.isConfigurationOpen() ? m_context.settings.configurationName : QString();
    const int found = Search_Open_Conf(m_sl, open);
    m_list->setCurrentRow(found >= 0 ? found : 0);
    ListBox1Click();
}

void TFOpenConf::ListBox1Click()
{
    ensureBuilt();
    const int row = m_list->currentRow();
    m_nameConf = row >= 0 && row < m_sl.size() ? m_sl.at(row) : QString();
}

void TFOpenConf::Set_Lang()
{
    const StringTable &s = m_context.strings;
    setWindowTitle(s[200]);
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
    m_title->setDescription(s[201]);
    FittedText::set(m_label1, s[202]);
    FittedText::set(m_ok, s[203], s[206]);
    FittedText::set(m_cancel, s[204], s[207]);
    m_list->setToolTip(s[205]);
}
