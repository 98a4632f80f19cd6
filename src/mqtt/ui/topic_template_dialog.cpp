#include "mqtt/ui/topic_template_dialog.h"

#include "common/app_context.h"
#include "common/message_sink.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/discard_question.h"
#include "common/ui/title_panel.h"
#include "lang/string_table.h"

// Qt
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The keywords a template can hold and what each stands for. The string table has no texts
// for them: the descriptions go through the translation of the widget texts.
struct Keyword
{
    const char *keyword;
    const char *description;
};

constexpr Keyword kKeywords[] = {
    {"$VALUE$",
     QT_TRANSLATE_NOOP("TFTopicTemplate", "The value of the row, written as its Data Type says")},
};

} // namespace

TFTopicTemplate::TFTopicTemplate(AppContext &context, QWidget *parent)
    : DeferredDialog(parent), m_context(context)
{
    // The window itself; the controls come with its first showing.
    setObjectName(QStringLiteral("FTopicTemplate"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    CommonLook::apply(this);
    setFixedSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFTopicTemplate::buildWidgets()
{
    FormCreate();
}

QString TFTopicTemplate::str(int index) const
{
    return m_context.strings.text(index);
}

void TFTopicTemplate::FormCreate()
{
    m_title = new TitlePanel(this);
    m_title->setCode(Product::code());

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("RE_TopicTemplate"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *keywordPanel = new QWidget(this);
    keywordPanel->setObjectName(QStringLiteral("P_Keywords"));
    m_listKeywords = new QLabel(keywordPanel);
    m_listKeywords->setObjectName(QStringLiteral("L_List_Keywords"));
    m_listKeywords->setTextFormat(Qt::PlainText);
    QFont bold = m_listKeywords->font();
    bold.setBold(true);
    m_listKeywords->setFont(bold);
    m_keywords = new QTableWidget(keywordPanel);
    m_keywords->setObjectName(QStringLiteral("ASG_Keywords"));
    m_keywords->setColumnCount(2);
    m_keywords->verticalHeader()->hide();
    m_keywords->horizontalHeader()->setStretchLastSection(true);
    m_keywords->setColumnWidth(0, 140);
    m_keywords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_keywords->setToolTip(tr("Double-click a keyword to insert it at the cursor"));
    m_keywords->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_keywords->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_keywords, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { insertKeyword(row); });
    auto *keywordLayout = new QVBoxLayout(keywordPanel);
    keywordLayout->setContentsMargins(0, 4, 0, 0);
    keywordLayout->setSpacing(3);
    keywordLayout->addWidget(m_listKeywords);
    keywordLayout->addWidget(m_keywords);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_editor);
    m_splitter->addWidget(keywordPanel);
    m_splitter->setSizes({170, 110});

    auto *buttons = new ButtonPanel(this);
    m_ok = buttons->addButton("Btn_OK");
    m_cancel = buttons->addButton("Btn_Cancel");
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    CommonLook::frame(this, m_title, m_splitter, QMargins(8, 6, 8, 4), buttons);

    Set_Lang();
}

void TFTopicTemplate::Set_Lang()
{
    // The topic texts stand until a showing says which cell is edited.
    const bool isTemplate = TopicTemplate == 1;
    setWindowTitle(str(isTemplate ? 1701 : 1700));
    // Controls not built yet take the texts of the string table when they are.
    if (!isBuilt())
        return;
    m_title->setDescription(str(isTemplate ? 1703 : 1702));
    m_listKeywords->setText(str(1704));
    m_keywords->setHorizontalHeaderLabels({str(1705), str(1706)});
    m_ok->setText(str(1707));
    m_cancel->setText(str(1708));
}

void TFTopicTemplate::setTemplateText(const QString &text)
{
    ensureBuilt();
    m_editor->clear();
    // The editor works with LF between lines; CR LF and a lone CR are both one line break.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_editor->setPlainText(lines);
}

QString TFTopicTemplate::templateText() const
{
    ensureBuilt();
    return m_editor->toPlainText().split(QLatin1Char('\n')).join(QLatin1String("\r\n"));
}

void TFTopicTemplate::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFTopicTemplate::FormShow()
{
    ensureBuilt();
    Set_Lang();
    Laod_Keywords();
    m_editor->setFocus();
    m_shownText = m_editor->toPlainText();
}

void TFTopicTemplate::reject()
{
    const bool edited = isBuilt() && m_editor->toPlainText() != m_shownText;
    if (m_context.messages && !DiscardQuestion::allowsClosing(*m_context.messages, edited))
        return;
    DeferredDialog::reject();
}

void TFTopicTemplate::insertKeyword(int row)
{
    ensureBuilt();
    const QTableWidgetItem *keyword = m_keywords->item(row, 0);
    if (!keyword)
        return;
    // One step for the editor's undo, the cursor after the keyword.
    m_editor->insertPlainText(keyword->text());
    m_editor->setFocus();
}

void TFTopicTemplate::Laod_Keywords()
{
    ensureBuilt();
    m_keywords->clearContents();
    m_keywords->setRowCount(int(std::size(kKeywords)));
    int row = 0;
    for (const Keyword &keyword : kKeywords) {
        auto *name = new QTableWidgetItem(QString::fromLatin1(keyword.keyword));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        m_keywords->setItem(row, 0, name);
        auto *description = new QTableWidgetItem(tr(keyword.description));
        description->setFlags(description->flags() & ~Qt::ItemIsEditable);
        m_keywords->setItem(row, 1, description);
        ++row;
    }
}
