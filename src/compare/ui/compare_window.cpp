/*
 * Builds and drives a dialog that compares the open configuration with another one and lists the
 * differences. FormShow fills the combo box with the other configuration folders and resets the
 * state. Choosing an entry, pressing Compare or picking a folder all end in Compare_With, which
 * stores either a ProjectDiff or a failure message and clears the other. showDiff is the one place
 * that turns m_diff, m_failure and the combo box's count into the summary label and the tree, so
 * every change of state, a language switch through Set_Lang included, ends by calling it.
 */
#include "compare/ui/compare_window.h"

#include "common/document_paths.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/enter_key.h"
#include "common/ui/fitted_text.h"
#include "common/ui/title_panel.h"
#include "lang/string_table.h"
#include "project/project.h"
#include "project/project_folder.h"

// Qt
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The window's entries of the string table.
namespace Text {
constexpr int kCaption = 5050;     // "Compare with..."
constexpr int kDescription = 5051; // "Compare Configurations"
constexpr int kWith = 5052;
constexpr int kFolder = 5053;
constexpr int kCompare = 5054;
constexpr int kClose = 5055;
constexpr int kWhat = 5056;
constexpr int kChange = 5057;
constexpr int kThis = 5058;
constexpr int kOther = 5059;
constexpr int kSettings = 5060;
constexpr int kCertificates = 5061;
constexpr int kImages = 5062;
constexpr int kAdded = 5063;
constexpr int kRemoved = 5064;
constexpr int kChanged = 5065;
constexpr int kMoved = 5066;
constexpr int kReplaced = 5067;
constexpr int kRenamed = 5068;
constexpr int kRow = 5069;
constexpr int kSecret = 5070;
constexpr int kEqual = 5071;
constexpr int kDifferences = 5072;
constexpr int kNotCompiled = 5073;
constexpr int kImagesUnreadable = 5074;
constexpr int kMovedPlaces = 5075;
constexpr int kNoOther = 5076;
constexpr int kChooseFolder = 5077;
constexpr int kCannotCompare = 5078;
} // namespace Text

// The caption of a table's tab page in its editor.
int tableCaption(ProjectFile document, int table)
{
    // Returns a string-table key by adding the table index to the document's first caption key;
    // for example, table 1 of a Pdo document gives 2315. ParGen and any document not listed give
    // 0, and showDiff still looks that key up.
    switch (document) {
    case ProjectFile::MqttSetTopic:
        return 733 + table; // "MQTT Publish", "MQTT Subscribe"
    case ProjectFile::SdoServer:
        return 2514 + table; // "SDO in Read", "SDO in Write"
    case ProjectFile::SdoClient:
        return 2414 + table; // "SDO Read", "SDO Write"
    case ProjectFile::Pdo:
        return 2314 + table; // "Receive PDO", "Transmit PDO"
    case ProjectFile::ParGen:
        break;
    }
    return 0;
}

// Keeps only the first 16 characters of the hex digest behind a "SHA-256 " label, so a
// 64-character digest becomes "SHA-256 " plus 16 characters. An empty digest gives an empty cell.
QString shortHash(const QByteArray &hex)
{
    return hex.isEmpty() ? QString()
                         : QStringLiteral("SHA-256 ") + QString::fromLatin1(hex.left(16));
}

} // namespace

// Widgets are created here without text. Set_Lang at the end fills every caption and header, and
// through showDiff it also draws the empty state, so construction and a later language switch
// share one path.
CompareWindow::CompareWindow(const StringTable &strings, QWidget *parent)
    : QDialog(parent), m_strings(strings)
{
    setObjectName(QStringLiteral("TFCompare"));
    CommonLook::apply(this);

    m_title = new TitlePanel(this);
    m_title->setFixedHeight(TitlePanel::kHeight);
    m_title->setCode(Product::code());

    auto *body = new QWidget(this);
    m_with = new QLabel(body);
    m_with->setObjectName(QStringLiteral("L_Compare_With"));
    m_configurations = new QComboBox(body);
    m_configurations->setObjectName(QStringLiteral("CB_Configurations"));
    m_configurations->setMinimumWidth(260);
    m_configurations->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Choosing an entry compares at once.
    connect(m_configurations, &QComboBox::activated, this, [this] { Btn_CompareClick(); });
    m_folder = new QPushButton(body);
    m_folder->setObjectName(QStringLiteral("Btn_Folder"));
    connect(m_folder, &QPushButton::clicked, this, &CompareWindow::Btn_FolderClick);
    m_compare = new QPushButton(body);
    m_compare->setObjectName(QStringLiteral("Btn_Compare"));
    m_compare->setDefault(true);
    connect(m_compare, &QPushButton::clicked, this, &CompareWindow::Btn_CompareClick);
    m_summary = new QLabel(body);
    m_summary->setObjectName(QStringLiteral("L_Summary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_tree = new QTreeWidget(body);
    m_tree->setObjectName(QStringLiteral("ASG_Differences"));
    m_tree->setColumnCount(4);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setStretchLastSection(true);
    // Only the first three columns get fixed widths, because the last one stretches to the
    // window's width.
    m_tree->setColumnWidth(WhatColumn, 330);
    m_tree->setColumnWidth(ChangeColumn, 110);
    m_tree->setColumnWidth(BeforeColumn, 240);

    auto *chooser = new QHBoxLayout;
    chooser->addWidget(m_with);
    chooser->addWidget(m_configurations, 1);
    chooser->addWidget(m_folder);
    chooser->addWidget(m_compare);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(chooser);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);

    auto *buttons = new ButtonPanel(this);
    buttons->setFixedHeight(ButtonPanel::kHeight);
    m_close = buttons->addButton("Btn_Close");
    // Close accepts the dialog, so closing is not reported as a cancel.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton *button : {m_folder, m_compare, m_close})
        EnterKey::pressesButton(button);

    CommonLook::frame(this, m_title, body, QMargins(8, 8, 8, 8), buttons);
    resize(1000, 620);
    Set_Lang();
}

void CompareWindow::Set_Lang()
{
    // The summary and the group captions of the tree also come from the string table. That is why
    // this ends with showDiff: without it they would keep the old language until the next
    // comparison.
    const StringTable &s = m_strings;
    setWindowTitle(s[Text::kCaption]);
    m_title->setDescription(s[Text::kDescription]);
    m_with->setText(s[Text::kWith]);
    m_folder->setText(s[Text::kFolder]);
    m_compare->setText(s[Text::kCompare]);
    m_close->setText(s[Text::kClose]);
    m_tree->setHeaderLabels({s[Text::kWhat], s[Text::kChange], s[Text::kThis], s[Text::kOther]});
    showDiff();
}

void CompareWindow::FormShow(const QString &projectFolder, const QString &projectsFolder)
{
    m_projectFolder = projectFolder;
    m_projectsFolder = projectsFolder;
    m_diff.reset();
    m_failure.clear();
    m_configurations->clear();
    // canonicalFilePath resolves links and relative parts, so the open project is left out even
    // when it is reached by another spelling of its path. For a folder that does not exist it
    // returns an empty string.
    const QString own = QFileInfo(projectFolder).canonicalFilePath();
    for (const QString &name : Load_Existing_Configuration(projectsFolder)) {
        const QString folder = joinPath(projectsFolder, name);
        // Each item shows the folder's name and keeps the full folder path as its data;
        // Btn_CompareClick and Btn_FolderClick read that path back.
        if (QFileInfo(folder).canonicalFilePath() != own && isProjectFolder(folder))
            m_configurations->addItem(name, folder);
    }
    // Both m_diff and m_failure were just cleared, so the summary shows the "no other" text only
    // when no folder qualified, and is blank otherwise.
    showDiff();
    m_configurations->setFocus();
}

void CompareWindow::Compare_With(const QString &folder)
{
    // The Result holds either the diff or an error, and only the error's message text is kept for
    // the summary.
    Result<ProjectDiff> diff = compareProjects(m_projectFolder, folder);
    if (diff) {
        m_diff = std::move(*diff);
        m_failure.clear();
    } else {
        m_diff.reset();
        m_failure = diff.error().message;
    }
    showDiff();
}

void CompareWindow::Btn_CompareClick()
{
    // With an empty list the current index is -1, so Compare falls back to asking for a folder
    // instead of doing nothing.
    if (m_configurations->currentIndex() < 0)
        return Btn_FolderClick();
    Compare_With(m_configurations->currentData().toString());
}

void CompareWindow::Btn_FolderClick()
{
    const QString start = m_projectsFolder;
    // A chooser set through setFolderChooser replaces the folder dialog.
    const QString folder =
        m_chooseFolder
            ? m_chooseFolder(start)
            : QFileDialog::getExistingDirectory(this, m_strings[Text::kChooseFolder], start);
    if (folder.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(folder);
    // findData compares the stored path exactly, so choosing the same folder again selects its
    // existing entry instead of adding a duplicate.
    int at = m_configurations->findData(folder);
    if (at < 0) {
        m_configurations->addItem(shown, folder);
        // addItem appends, so the new entry is the last one.
        at = m_configurations->count() - 1;
    }
    m_configurations->setCurrentIndex(at);
    Compare_With(folder);
}

QString CompareWindow::changeName(RowChangeKind kind) const
{
    switch (kind) {
    case RowChangeKind::Added:
        return m_strings[Text::kAdded];
    case RowChangeKind::Removed:
        return m_strings[Text::kRemoved];
    case RowChangeKind::Changed:
        return m_strings[Text::kChanged];
    case RowChangeKind::Moved:
        return m_strings[Text::kMoved];
    }
    // A kind not listed gives an empty Change cell.
    return {};
}

QString CompareWindow::changeName(CertificateChangeKind kind) const
{
    switch (kind) {
    case CertificateChangeKind::Added:
        return m_strings[Text::kAdded];
    case CertificateChangeKind::Removed:
        return m_strings[Text::kRemoved];
    case CertificateChangeKind::Replaced:
        return m_strings[Text::kReplaced];
    case CertificateChangeKind::Renamed:
        return m_strings[Text::kRenamed];
    }
    return {};
}

QString CompareWindow::rowText(int row) const
{
    // A row number above 0 is put into the string's %1 placeholder; 0 or less gives an empty cell.
    return row > 0 ? m_strings[Text::kRow].arg(row) : QString();
}

void CompareWindow::showDiff()
{
    const StringTable &s = m_strings;
    // The tree and summary are rebuilt from scratch on every call. A failure wins first, then the
    // absence of a diff, then the diff itself.
    m_tree->clear();
    QPalette palette = m_summary->palette();
    // The colour is set on every call so that red from an earlier failure does not stay on a later
    // result.
    palette.setColor(QPalette::WindowText,
                     m_failure.isEmpty() ? QColor(Qt::black) : QColor(Qt::red));
    m_summary->setPalette(palette);
    if (!m_failure.isEmpty()) {
        m_summary->setText(s[Text::kCannotCompare] + m_failure);
        return;
    }
    if (!m_diff) {
        m_summary->setText(m_configurations->count() == 0 ? s[Text::kNoOther] : QString());
        return;
    }
    const ProjectDiff &diff = *m_diff;
    // The first summary line is either the "equal" text or the difference count. A note about
    // device images that were not compiled or could not be read is appended below it.
    QStringList summary{diff.equal() ? s[Text::kEqual] : s[Text::kDifferences].arg(diff.count())};
    if (diff.images.state == ImageChanges::State::NotCompiled)
        summary.append(s[Text::kNotCompiled]);
    else if (diff.images.state == ImageChanges::State::Unreadable)
        summary.append(s[Text::kImagesUnreadable] + diff.images.note);
    m_summary->setText(summary.join(QLatin1Char('\n')));

    // Makes a bold top-level row that spans all columns and is captioned "name (count)"; for
    // example, name "X" with count 3 gives "X (3)".
    const auto group = [this](const QString &name, qsizetype count) {
        auto *item = new QTreeWidgetItem(m_tree, {QStringLiteral("%1 (%2)").arg(name).arg(count)});
        QFont bold = item->font(WhatColumn);
        bold.setBold(true);
        item->setFont(WhatColumn, bold);
        item->setFirstColumnSpanned(true);
        item->setExpanded(true);
        return item;
    };
    // Every cell also gets its text as a tooltip, so values cut off by the column widths can still
    // be read in full.
    const auto line = [](QTreeWidgetItem *parent, const QStringList &texts) {
        auto *item = new QTreeWidgetItem(parent, texts);
        for (int column = 0; column < texts.size(); ++column)
            item->setToolTip(column, texts[column]);
        return item;
    };

    // A secret setting is masked on both sides, so neither value is shown in the tree.
    if (!diff.settings.isEmpty()) {
        QTreeWidgetItem *settings = group(s[Text::kSettings], diff.settings.size());
        for (const SettingChange &setting : diff.settings)
            line(settings, {setting.name, s[Text::kChanged],
                            setting.secret ? s[Text::kSecret] : setting.before,
                            setting.secret ? s[Text::kSecret] : setting.after});
    }
    // A group is added for every entry in diff.tables, titled with the document's name, an en dash
    // and the table's caption.
    for (const TableChanges &table : diff.tables) {
        QTreeWidgetItem *rows = group(projectFileName(table.document) + QStringLiteral(" \u2013 ") +
                                          s[tableCaption(table.document, table.table)],
                                      table.rows.size());
        for (const RowChange &row : table.rows) {
            QTreeWidgetItem *item = line(rows, {row.key, changeName(row.kind),
                                                rowText(row.rowBefore), rowText(row.rowAfter)});
            // Changed cells hang under their row with an empty Change column, so only the row
            // carries its kind.
            for (const CellChange &cell : row.cells)
                line(item, {cell.attribute, QString(), cell.before, cell.after});
            item->setExpanded(true);
        }
    }
    if (!diff.certificates.isEmpty()) {
        QTreeWidgetItem *certificates = group(s[Text::kCertificates], diff.certificates.size());
        for (const CertificateChange &certificate : diff.certificates) {
            // A renamed certificate shows its old and new names joined by an arrow, and every
            // other kind shows just its name.
            const QString name =
                certificate.kind == CertificateChangeKind::Renamed
                    ? certificate.name + QStringLiteral(" \u2192 ") + certificate.newName
                    : certificate.name;
            line(certificates,
                 {name, changeName(certificate.kind), shortHash(certificate.sha256Before),
                  shortHash(certificate.sha256After)});
        }
    }
    // Moved places alone also open the group. The caption counts only field changes, so 0 fields
    // with 4 moved places gives "(0)" followed by one moved-places line.
    if (!diff.images.fields.isEmpty() || diff.images.movedPlaces > 0) {
        QTreeWidgetItem *images = group(s[Text::kImages], diff.images.fields.size());
        for (const ImageFieldChange &field : diff.images.fields)
            line(images, {QStringLiteral("%1 0x%2 %3: %4")
                              .arg(field.image, QString::number(field.address, 16).toUpper(),
                                   field.record, field.field),
                          s[Text::kChanged], field.secret ? s[Text::kSecret] : field.before,
                          field.secret ? s[Text::kSecret] : field.after});
        if (diff.images.movedPlaces > 0)
            line(images, {s[Text::kMovedPlaces].arg(diff.images.movedPlaces)});
    }
}
