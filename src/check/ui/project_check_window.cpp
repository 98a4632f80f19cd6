#include "check/ui/project_check_window.h"

#include "check/project_check.h"
#include "check/ui/data_array_map_view.h"
#include "common/product.h"
#include "common/ui/button_panel.h"
#include "common/ui/common_look.h"
#include "common/ui/title_panel.h"
#include "project/project.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Narrows the list to the checked severities and gives each row its severity icon.
class ProjectCheckWindow::SeverityFilter : public QSortFilterProxyModel
{
public:
    explicit SeverityFilter(QObject *parent) : QSortFilterProxyModel(parent)
    {
        setSortRole(FindingsModel::SortRole);
    }

    void setShown(bool errors, bool warnings)
    {
        m_errors = errors;
        m_warnings = warnings;
        invalidateFilter();
    }

    void setIcons(QIcon error, QIcon warning)
    {
        m_errorIcon = std::move(error);
        m_warningIcon = std::move(warning);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == FindingsModel::SeverityColumn)
            return index.data(FindingsModel::SeverityRole).toInt() == int(FindingSeverity::Error)
                       ? m_errorIcon
                       : m_warningIcon;
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        const int severity = sourceModel()
                                 ->index(sourceRow, 0, sourceParent)
                                 .data(FindingsModel::SeverityRole)
                                 .toInt();
        return severity == int(FindingSeverity::Error) ? m_errors : m_warnings;
    }

private:
    bool m_errors = true;
    bool m_warnings = true;
    QIcon m_errorIcon;
    QIcon m_warningIcon;
};

ProjectCheckWindow::ProjectCheckWindow(const StringTable &strings, OpenEditor openEditor,
                                       QWidget *parent)
    : QDialog(parent), m_strings(strings), m_openEditor(std::move(openEditor)),
      m_map(std::make_unique<DataArrayMap>())
{
    setObjectName(QStringLiteral("TFProject_Check"));
    setWindowTitle(tr("Project Check"));
    CommonLook::apply(this);

    auto *title = new TitlePanel(this);
    title->setFixedHeight(TitlePanel::kHeight);
    title->setCode(Product::code());
    title->setDescription(tr("Project Check"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PC_Tabs"));
    buildFindingsTab();
    buildMapTab();

    auto *buttons = new ButtonPanel(this);
    buttons->setFixedHeight(ButtonPanel::kHeight);
    QPushButton *again = buttons->addButton("Btn_Check_Again");
    again->setText(tr("Check Again"));
    connect(again, &QPushButton::clicked, this, &ProjectCheckWindow::refresh);
    QPushButton *close = buttons->addButton("Btn_Close");
    close->setText(tr("Close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    CommonLook::frame(this, title, m_tabs, QMargins(8, 8, 8, 8), buttons);
    resize(1000, 640);
}

ProjectCheckWindow::~ProjectCheckWindow() = default;

void ProjectCheckWindow::buildFindingsTab()
{
    auto *page = new QWidget;
    m_model = new FindingsModel(this);
    m_proxy = new SeverityFilter(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setIcons(style()->standardIcon(QStyle::SP_MessageBoxCritical),
                      style()->standardIcon(QStyle::SP_MessageBoxWarning));

    m_showErrors = new QCheckBox(page);
    m_showErrors->setObjectName(QStringLiteral("CB_Show_Errors"));
    m_showErrors->setChecked(true);
    m_showWarnings = new QCheckBox(page);
    m_showWarnings->setObjectName(QStringLiteral("CB_Show_Warnings"));
    m_showWarnings->setChecked(true);
    const auto filter = [this] {
        m_proxy->setShown(m_showErrors->isChecked(), m_showWarnings->isChecked());
    };
    connect(m_showErrors, &QCheckBox::toggled, this, filter);
    connect(m_showWarnings, &QCheckBox::toggled, this, filter);
    m_summary = new QLabel(page);
    m_summary->setObjectName(QStringLiteral("L_Summary"));

    m_view = new QTableView(page);
    m_view->setObjectName(QStringLiteral("ASG_Findings"));
    m_view->setModel(m_proxy);
    m_view->setSortingEnabled(true);
    // Errors first: they stop the compile; then document by document, row by row.
    m_view->sortByColumn(FindingsModel::SeverityColumn, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(FindingsModel::SeverityColumn, 90);
    m_view->setColumnWidth(FindingsModel::DocumentColumn, 170);
    m_view->setColumnWidth(FindingsModel::PlaceColumn, 190);
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openFinding(index.row()); });
    // Enter on a finding opens it as a double click does.
    connect(m_view, &QTableView::activated, this,
            [this](const QModelIndex &index) { openFinding(index.row()); });

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_showErrors);
    filters->addWidget(m_showWarnings);
    filters->addStretch(1);
    filters->addWidget(m_summary);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(m_view, 1);
    m_tabs->addTab(page, tr("Findings"));
}

void ProjectCheckWindow::buildMapTab()
{
    auto *page = new QWidget;
    m_inView = new DataArrayMapView(DataArea::In, page);
    m_outView = new DataArrayMapView(DataArea::Out, page);
    for (DataArrayMapView *view : {m_inView, m_outView})
        connect(view, &DataArrayMapView::byteActivated, this, &ProjectCheckWindow::openPlace);

    auto *grids = new QGridLayout;
    grids->addWidget(new QLabel(tr("IN area: CANopen to MQTT"), page), 0, 0);
    grids->addWidget(new QLabel(tr("OUT area: MQTT to CANopen"), page), 0, 1);
    grids->addWidget(m_inView, 1, 0);
    grids->addWidget(m_outView, 1, 1);

    // One swatch per table, in table order, four a line.
    auto *legend = new QGridLayout;
    int at = 0;
    for (const DataTableInfo &info : kDataTables) {
        auto *swatch = new QLabel(page);
        swatch->setFixedSize(12, 12);
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, DataArrayMapView::tableColour(info.table));
        swatch->setPalette(palette);
        legend->addWidget(swatch, at / 4, (at % 4) * 2);
        legend->addWidget(new QLabel(QStringLiteral("%1 (%2)").arg(dataTableTitle(info.table),
                                                                   dataAccessTitle(info.access)),
                                     page),
                          at / 4, (at % 4) * 2 + 1);
        ++at;
    }
    auto *note = new QLabel(tr("A cell takes the colour of the first row that writes "
                               "it; a lighter cell is only read; a red cross marks a "
                               "byte that more than one row writes."),
                            page);

    m_runLength = new QSpinBox(page);
    m_runLength->setObjectName(QStringLiteral("E_Free_Length"));
    m_runLength->setRange(1, kDataArraySize);
    m_runLength->setValue(4);
    m_runArea = new QComboBox(page);
    m_runArea->setObjectName(QStringLiteral("CB_Free_Area"));
    m_runArea->addItems({QStringLiteral("IN"), QStringLiteral("OUT")});
    auto *find = new QPushButton(tr("Find Free Bytes"), page);
    find->setObjectName(QStringLiteral("Btn_Find_Free"));
    m_runResult = new QLabel(page);
    m_runResult->setObjectName(QStringLiteral("L_Free_Result"));
    connect(find, &QPushButton::clicked, this, [this] {
        findFreeRun(m_runArea->currentIndex() == 0 ? DataArea::In : DataArea::Out,
                    m_runLength->value());
    });
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Free run of"), page));
    search->addWidget(m_runLength);
    search->addWidget(new QLabel(tr("bytes in"), page));
    search->addWidget(m_runArea);
    search->addWidget(find);
    search->addWidget(m_runResult, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grids);
    layout->addLayout(legend);
    layout->addWidget(note);
    layout->addLayout(search);
    layout->addStretch(1);
    m_tabs->addTab(page, tr("Data Array Map"));
}

QSortFilterProxyModel *ProjectCheckWindow::findingsProxy() const
{
    return m_proxy;
}

DataArrayMapView *ProjectCheckWindow::mapView(DataArea area) const
{
    return area == DataArea::In ? m_inView : m_outView;
}

void ProjectCheckWindow::Check_Project(const QString &projectFolder)
{
    m_projectFolder = projectFolder;
    const Project project = Project::load(projectFolder);
    auto map = std::make_unique<DataArrayMap>(DataArrayMap::build(project));
    QList<Finding> findings = checkProject(project, *map, m_strings);
    for (Finding &finding : findings)
        finding.sentence = withProjectRelativeNames(std::move(finding.sentence), projectFolder);
    m_model->setFindings(std::move(findings));
    m_inView->setMap(map.get());
    m_outView->setMap(map.get());
    m_map = std::move(map);
    m_lastRunStart = -1;
    m_inView->setHighlight(0, 0);
    m_outView->setHighlight(0, 0);
    m_runResult->clear();
    updateCounts();
}

void ProjectCheckWindow::refresh()
{
    if (!m_projectFolder.isEmpty())
        Check_Project(m_projectFolder);
}

void ProjectCheckWindow::updateCounts()
{
    const int errors = m_model->errorCount();
    const int warnings = m_model->warningCount();
    m_showErrors->setText(tr("Errors (%1)").arg(errors));
    m_showWarnings->setText(tr("Warnings (%1)").arg(warnings));
    m_summary->setText(errors + warnings == 0 ? tr("Nothing found.")
                                              : tr("Double-click a finding to open its editor."));
}

void ProjectCheckWindow::openFinding(int viewRow)
{
    const QModelIndex source = m_proxy->mapToSource(m_proxy->index(viewRow, 0));
    if (source.isValid())
        openPlace(m_model->placeOf(source.row()));
}

void ProjectCheckWindow::openPlace(const EditorPlace &place)
{
    if (!m_openEditor)
        return;
    m_openEditor(place);
    refresh();
}

int ProjectCheckWindow::findFreeRun(DataArea area, int length)
{
    const bool again = area == m_lastRunArea && length == m_lastRunLength && m_lastRunStart >= 0;
    int start = m_map->nextFreeRun(area, length, again ? m_lastRunStart + length : 0);
    // After the last run the search starts over at the first.
    if (start < 0 && again)
        start = m_map->nextFreeRun(area, length, 0);
    m_lastRunArea = area;
    m_lastRunLength = length;
    // The search fields show what was searched for, also when a caller asked directly.
    m_runArea->setCurrentIndex(area == DataArea::In ? 0 : 1);
    m_runLength->setValue(length);
    m_lastRunStart = start;
    m_inView->setHighlight(0, 0);
    m_outView->setHighlight(0, 0);
    if (start < 0) {
        m_runResult->setText(length == 1
                                 ? tr("No free byte in the %1 area.").arg(dataAreaName(area))
                                 : tr("No %1 free bytes in a row in the %2 area.")
                                       .arg(QString::number(length), dataAreaName(area)));
        return -1;
    }
    mapView(area)->setHighlight(start, length);
    m_runResult->setText(
        length == 1 ? tr("%1: byte %2 is free.").arg(dataAreaName(area), QString::number(start))
                    : tr("%1: bytes %2 to %3 are free.")
                          .arg(dataAreaName(area), QString::number(start),
                               QString::number(start + length - 1)));
    return start;
}
