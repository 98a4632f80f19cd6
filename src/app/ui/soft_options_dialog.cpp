#include "app/ui/soft_options_dialog.h"

#include "app/ui/clickable_label.h"
#include "app/version_check.h"
#include "app/version_timer.h"
#include "base/atomic_file.h"
#include "common/app_context.h"
#include "common/maker_site.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/common_look.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "common/ui/ui_language.h"
#include "lang/language_file.h"
#include "platform/url_opener.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

// standard
#include <algorithm>

namespace {

constexpr int kFlagSize = 48;

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A flag picture fitted into its 48 x 48 slot; a null picture when the file is missing or
// cannot be decoded.
QPixmap flagPicture(const QString &path)
{
    // only a regular file of a sensible size: a pipe named like a flag must not hang the dialog
    const Result<QByteArray> data = readRegularFile(path, ReadLimit::kFlagPicture);
    if (!data)
        return QPixmap();
    QPixmap picture;
    if (!picture.loadFromData(*data))
        return picture;
    return picture.scaled(kFlagSize, kFlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TFSoftOptions::TFSoftOptions(AppContext &context, VersionTimer &timer, QWidget *parent)
    : DeferredDialog(parent), m_context(context), m_timer(timer)
{
    // The window itself; the controls come with its first showing.
    setObjectName(QStringLiteral("FSoftOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    CommonLook::apply(this);
    setFixedSize(509, 373);
    Set_Lang();
}

void TFSoftOptions::buildWidgets()
{
    FormCreate();
}

QString TFSoftOptions::str(int index) const
{
    return m_context.strings.text(index);
}

void TFSoftOptions::FormCreate()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PC_Options"));
    m_tabLanguage = createLanguageTab();
    m_tabConnection = createConnectionTab();
    m_tabSettings = createSettingsTab();
    m_tabs->addTab(m_tabLanguage, QString());
    m_tabs->addTab(m_tabConnection, QString());
    m_tabs->addTab(m_tabSettings, QString());
    m_tabs->setTabVisible(m_tabs->indexOf(m_tabConnection), true);

    QWidget *title = createTitlePanel();
    CommonLook::frame(this, title, m_tabs, QMargins(8, 6, 8, 4), createButtonPanel());

    Set_Lang();
}

QWidget *TFSoftOptions::createTitlePanel()
{
    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());
    return m_title;
}

QWidget *TFSoftOptions::createLanguageTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TS_Language"));

    m_selLang = plainLabel(tab, QStringLiteral("L_Sel_Lang"));
    QFont bold = m_selLang->font();
    bold.setBold(true);
    m_selLang->setFont(bold);

    auto *slotGrid = new QGridLayout;
    slotGrid->setHorizontalSpacing(10);
    slotGrid->setVerticalSpacing(4);
    for (int i = 0; i < kSlotsPerPage; ++i) {
        const int slot = i + 1;
        auto *flag = new ClickableLabel(tab);
        flag->setObjectName(QStringLiteral("I_L%1").arg(slot));
        flag->setFixedSize(kFlagSize, kFlagSize);
        flag->setAlignment(Qt::AlignCenter);
        flag->setCursor(Qt::PointingHandCursor);
        auto *name = new ClickableLabel(tab);
        name->setObjectName(QStringLiteral("L_L%1").arg(slot));
        name->setTextFormat(Qt::PlainText);
        name->setCursor(Qt::PointingHandCursor);
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(flag, &ClickableLabel::clicked, this, [this, slot] { LangClick(slot); });
        connect(name, &ClickableLabel::clicked, this, [this, slot] { LangClick(slot); });
        m_flags[i] = flag;
        m_names[i] = name;
        // Slots 1 to 3 down the left column, 4 to 6 down the right one.
        const int row = i % 3;
        const int column = (i / 3) * 2;
        slotGrid->addWidget(flag, row, column);
        slotGrid->addWidget(name, row, column + 1);
    }
    slotGrid->setColumnStretch(1, 1);
    slotGrid->setColumnStretch(3, 1);

    m_prev = new QPushButton(tab);
    m_prev->setObjectName(QStringLiteral("Btn_Prev"));
    m_next = new QPushButton(tab);
    m_next->setObjectName(QStringLiteral("Btn_Next"));
    for (QPushButton *button : {m_prev, m_next}) {
        button->setFixedSize(90, 25);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_NextClick(button); });
    }
    m_pageLang = plainLabel(tab, QStringLiteral("L_Page_Lang"));
    m_pageLang->setAlignment(Qt::AlignCenter);
    // A long folder name is shortened to the room between the buttons, never widens the tab.
    m_pageLang->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Previous and Next keep their corners while the other one is hidden. The page line
    // spans the whole width under them, centred, so that a folder name has the room when
    // both are hidden; the buttons stay on top of it.
    auto *pageLine = new QGridLayout;
    pageLine->addWidget(m_pageLang, 0, 0, 1, 3);
    pageLine->addWidget(m_prev, 0, 0, Qt::AlignLeft);
    pageLine->addWidget(m_next, 0, 2, Qt::AlignRight);
    m_pageLang->lower();
    pageLine->setColumnMinimumWidth(0, 90);
    pageLine->setColumnMinimumWidth(2, 90);
    pageLine->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(m_selLang);
    layout->addLayout(slotGrid);
    layout->addStretch(1);
    layout->addLayout(pageLine);
    return tab;
}

QWidget *TFSoftOptions::createConnectionTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TS_Con_Options"));

    m_enCon = new QCheckBox(tab);
    m_enCon->setObjectName(QStringLiteral("CB_En_Con"));
    m_update = new QCheckBox(tab);
    m_update->setObjectName(QStringLiteral("CB_Update"));
    m_checkUpdate = new QPushButton(tab);
    m_checkUpdate->setObjectName(QStringLiteral("Btn_Check_Update"));
    m_checkUpdate->setAutoDefault(false);
    m_checkUpdate->setMinimumWidth(180);
    m_checkUpdateLink = new QLabel(tab);
    m_checkUpdateLink->setObjectName(QStringLiteral("LL_Check_Update"));
    m_checkUpdateLink->setOpenExternalLinks(false);
    m_checkUpdateLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                               Qt::LinksAccessibleByKeyboard);
    m_checkUpdateLink->hide();

    connect(m_enCon, &QCheckBox::clicked, this, &TFSoftOptions::CB_En_ConClick);
    connect(m_update, &QCheckBox::clicked, this, &TFSoftOptions::CB_En_ConClick);
    connect(m_checkUpdate, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(m_checkUpdateLink, &QLabel::linkActivated, this,
            &TFSoftOptions::LL_Check_UpdateLinkClick);

    auto *indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(m_update, 1);
    auto *button = new QHBoxLayout;
    button->addWidget(m_checkUpdate);
    button->addStretch(1);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_enCon);
    layout->addLayout(indented);
    layout->addSpacing(12);
    layout->addLayout(button);
    layout->addWidget(m_checkUpdateLink);
    layout->addStretch(1);
    return tab;
}

QWidget *TFSoftOptions::createSettingsTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("TS_Soft_Settings"));
    m_jumpTable = new QCheckBox(tab);
    m_jumpTable->setObjectName(QStringLiteral("CB_Soft_Set_Jump_Table"));
    m_autoSize = new QCheckBox(tab);
    m_autoSize->setObjectName(QStringLiteral("CB_DoubleClick_Auto_Size"));
    connect(m_jumpTable, &QCheckBox::clicked, this, &TFSoftOptions::CB_En_ConClick);
    connect(m_autoSize, &QCheckBox::clicked, this, &TFSoftOptions::CB_En_ConClick);

    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_jumpTable);
    layout->addWidget(m_autoSize);
    layout->addStretch(1);
    return tab;
}

QWidget *TFSoftOptions::createButtonPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Buttons"));
    panel->setFixedHeight(40);
    m_ok = new QPushButton(panel);
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    m_cancel = new QPushButton(panel);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    for (QPushButton *button : {m_ok, m_cancel})
        button->setFixedSize(110, 28);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 0, 8, 6);
    layout->addStretch(1);
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
    return panel;
}

void TFSoftOptions::FormShow()
{
    ensureBuilt();
    m_languageInUse = m_context.settings.language;
    Create_Lang_List();
    Update_CheckBox();
    m_checkUpdateLink->hide();
    m_tabs->setCurrentWidget(m_tabLanguage);
    m_enCon->setChecked(m_context.settings.enableInternet);
    m_update->setChecked(m_context.settings.enableUpdate);
    m_jumpTable->setChecked(m_context.settings.enableJumpFieldTables);
    m_autoSize->setChecked(m_context.settings.doubleClickAutoSize);
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List()
{
    m_languages.clear();
    const QDir folder(m_context.settings.languageFolder);
    // Regular files that can be read; folders, devices and unreadable files are left out.
    const QFileInfoList entries =
        m_context.settings.languageFolder.isEmpty()
            ? QFileInfoList()
            : folder.entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (!entry.isFile())
            continue;
        QFile probe(entry.absoluteFilePath());
        if (!probe.open(QIODevice::ReadOnly))
            continue;
        m_languages.append(entry.fileName());
    }
    // English, the built-in texts, is always there to come back to, with a file or without.
    m_noLanguageFile = m_languages.isEmpty();
    const QString english = QStringLiteral("English.lng");
    if (!m_languages.contains(english))
        m_languages.append(english);
    std::sort(m_languages.begin(), m_languages.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    m_showPage = 1;
    Update_Lang_Page(1);
}

int TFSoftOptions::pageCount() const
{
    return static_cast<int>((m_languages.size() + kSlotsPerPage - 1) / kSlotsPerPage);
}

void TFSoftOptions::Update_Lang_Page(int page)
{
    ensureBuilt();
    const int pages = pageCount();
    m_selLang->setText(str(304) + m_languageInUse);
    if (m_noLanguageFile)
        FittedText::set(m_pageLang,
                        tr("No language files in %1")
                            .arg(QDir::toNativeSeparators(m_context.settings.languageFolder)));
    else
        FittedText::set(m_pageLang,
                        str(305) + QString::number(page) + str(306) + QString::number(pages));
    m_prev->setVisible(page != 1);
    m_next->setVisible(page != pages);

    const int first = kSlotsPerPage * (page - 1);
    const int filled = std::min(kSlotsPerPage, static_cast<int>(m_languages.size()) - first);
    const QDir folder(m_context.settings.languageFolder);
    for (int i = 0; i < kSlotsPerPage; ++i) {
        ClickableLabel *flag = m_flags[i];
        ClickableLabel *name = m_names[i];
        if (i >= filled) {
            flag->hide();
            name->hide();
            continue;
        }
        const QString language = m_languages.at(first + i).chopped(4);
        name->setText(language);
        name->show();
        QPixmap picture = flagPicture(folder.filePath(language + QStringLiteral(".bmp")));
        if (picture.isNull())
            picture = flagPicture(folder.filePath(QStringLiteral("DefaultFlag.bmp")));
        flag->setPixmap(picture);
        flag->setVisible(!picture.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(QAbstractButton *sender)
{
    if (sender == m_next) {
        if (pageCount() >= m_showPage + 1)
            ++m_showPage;
    } else if (sender == m_prev) {
        if (m_showPage - 1 > 0)
            --m_showPage;
    }
    Update_Lang_Page(m_showPage);
}

void TFSoftOptions::LangClick(int slot)
{
    const int entry = kSlotsPerPage * (m_showPage - 1) + slot - 1;
    if (slot < 1 || slot > kSlotsPerPage || entry < 0 || entry >= m_languages.size())
        return;
    const QString chosen = m_languages.at(entry).chopped(4);
    const QString question = str(316) + m_languageInUse + str(317) + chosen + str(318);
    if (!m_context.messages || !m_context.messages->question(question))
        return;

    // The texts change now; the language setting itself changes only on OK. A file that
    // vanished since the list was made falls back to English, and that is the language the
    // dialog then has in use.
    QString loaded = chosen;
    Load_Language(m_context.strings, m_context.settings.languageFolder, loaded);
    UiLanguage::apply(loaded);
    m_languageInUse = loaded;
    emit languageChanged();
    Update_Lang_Page(m_showPage);
}

void TFSoftOptions::Update_CheckBox()
{
    ensureBuilt();
    if (m_enCon->isChecked()) {
        m_update->setEnabled(true);
    } else {
        m_update->setEnabled(false);
        m_checkUpdate->setEnabled(false);
    }
    m_checkUpdate->setEnabled(m_update->isEnabled() && m_update->isChecked());
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    ensureBuilt();
    bool newer = false;
    {
        // The query takes up to the client's time-out; the windows keep painting meanwhile
        // but take no input, so the cursor says "wait" and the link line says why.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto idle = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        m_checkUpdateLink->setTextFormat(Qt::PlainText);
        m_checkUpdateLink->setText(tr("Checking for a newer version…"));
        m_checkUpdateLink->show();
        m_checkUpdateLink->repaint();
        newer = m_context.http && Check_Version(*m_context.http, m_context.makerSite);
    }
    if (newer) {
        m_checkUpdateLink->setTextFormat(Qt::RichText);
        m_checkUpdateLink->setText(linkHtml(downloadPageUrl(m_context.makerSite), str(314)));
    } else {
        m_checkUpdateLink->setTextFormat(Qt::PlainText);
        m_checkUpdateLink->setText(str(315));
    }
    m_checkUpdateLink->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    if (m_context.urls)
        m_context.urls->open(QUrl(link));
}

void TFSoftOptions::Btn_OKClick()
{
    ensureBuilt();
    AppSettings &settings = m_context.settings;
    settings.language = m_languageInUse;
    settings.enableInternet = m_enCon->isChecked();
    settings.enableUpdate = m_update->isChecked();
    m_timer.setEnabled(settings.enableInternet && settings.enableUpdate);
    settings.enableJumpFieldTables = m_jumpTable->isChecked();
    settings.doubleClickAutoSize = m_autoSize->isChecked();
    accept();
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(str(300));
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
    m_title->setDescription(str(301));
    m_tabs->setTabText(m_tabs->indexOf(m_tabLanguage), str(302));
    m_tabs->setTabText(m_tabs->indexOf(m_tabConnection), str(303));
    m_tabs->setTabText(m_tabs->indexOf(m_tabSettings), str(319));
    m_prev->setText(str(307));
    m_next->setText(str(308));
    m_enCon->setText(str(309));
    m_update->setText(str(310));
    m_checkUpdate->setText(str(311));
    m_jumpTable->setText(str(320));
    m_autoSize->setText(str(321));
    m_ok->setText(str(312));
    m_cancel->setText(str(313));
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}
