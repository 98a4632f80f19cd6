#include "app/ui/open_conf_dialog.h"

#include "archive/project_archive.h"
#include "common/app_context.h"
#include "common/document_paths.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "project/project_folder.h"

// Qt
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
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
    // A configuration to or from one zip file, beside the list it changes.
    auto *archive = new QHBoxLayout;
    archive->setContentsMargins(0, 4, 0, 0);
    m_export = new QPushButton(tr("Export..."), this);
    m_export->setObjectName(QStringLiteral("Btn_Export"));
    m_export->setToolTip(tr("Write the selected configuration as a zip archive"));
    m_import = new QPushButton(tr("Import..."), this);
    m_import->setObjectName(QStringLiteral("Btn_Import"));
    m_import->setToolTip(tr("Add a configuration from a zip archive"));
    archive->addWidget(m_export);
    archive->addWidget(m_import);
    archive->addStretch(1);
    content->addLayout(archive);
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
    connect(m_export, &QPushButton::clicked, this, &TFOpenConf::Btn_ExportClick);
    connect(m_import, &QPushButton::clicked, this, &TFOpenConf::Btn_ImportClick);
    if (!m_chooseArchive)
        m_chooseArchive = [this](bool save, const QString &suggested) {
            const QString filter = tr("Zip archives (*.zip)");
            return save ? QFileDialog::getSaveFileName(this, m_export->text(), suggested, filter)
                        : QFileDialog::getOpenFileName(this, m_import->text(), suggested, filter);
        };

    Set_Lang();
}

void TFOpenConf::Btn_ExportClick()
{
    ensureBuilt();
    if (m_nameConf.isEmpty())
        return;
    const QString out =
        m_chooseArchive(true, joinPath(QDir::homePath(), m_nameConf + QStringLiteral(".zip")));
    if (out.isEmpty())
        return;
    const QString folder = joinPath(m_context.settings.projectsFolder, m_nameConf);
    if (const Status written = writeProjectArchive(folder, out); !written) {
        m_context.messages->error(written.error().message);
        return;
    }
    m_context.messages->information(
        tr("The configuration %1 is written to %2").arg(m_nameConf, QDir::toNativeSeparators(out)));
}

void TFOpenConf::Btn_ImportClick()
{
    ensureBuilt();
    const QString in = m_chooseArchive(false, QDir::homePath());
    if (in.isEmpty())
        return;
    const Result<ProjectArchive> archive = ProjectArchive::read(in);
    if (!archive) {
        m_context.messages->error(archive.error().message);
        return;
    }
    const QString name = archive->projectName;
    const QString workspace = m_context.settings.workspace;
    ArchiveImport imported = importProjectArchive(*archive, workspace, name, false);
    if (imported.refusal == ProjectRefusal::kExists) {
        if (!m_context.messages->question(tr("The configuration %1 exists already. Do you want to "
                                             "replace it, with every file "
                                             "of its folder, by the one in the archive?")
                                              .arg(name)))
            return;
        imported = importProjectArchive(*archive, workspace, name, true);
    }
    if (imported.refusal != ProjectRefusal::kNone) {
        m_context.messages->error(m_context.strings.text(imported.refusal));
        return;
    }
    if (imported.error) {
        m_context.messages->error(imported.error->message);
        return;
    }
    FormShow();
    if (const int row = int(m_sl.indexOf(name)); row >= 0) {
        m_list->setCurrentRow(row);
        ListBox1Click();
    }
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
