#pragma once

#include "check/data_array_map.h"
#include "check/editor_place.h"
#include "check/findings_model.h"

// Qt
#include <QDialog>
#include <QString>

// standard
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QSpinBox;
class QTabWidget;
class QTableView;
class DataArrayMapView;
class StringTable;

// "Project Check": every finding of the open configuration in a sortable list that can be
// narrowed to errors or warnings, errors first, its messages naming the project's files
// relative to its folder; and the map of the data array in a second tab. A double click on a
// finding or on a used byte asks openEditor to open that place; afterwards the check runs
// again, so the list shows what is left.
class ProjectCheckWindow : public QDialog
{
    Q_OBJECT

public:
    ProjectCheckWindow(const StringTable &strings, OpenEditor openEditor,
                       QWidget *parent = nullptr);
    ~ProjectCheckWindow() override;

    // Reads the project in projectFolder and shows its findings and map.
    void Check_Project(const QString &projectFolder);
    // The check again on the same folder.
    void refresh();

    FindingsModel &findingsModel() { return *m_model; }
    QTableView *findingsView() const { return m_view; }
    QSortFilterProxyModel *findingsProxy() const;
    DataArrayMapView *mapView(DataArea area) const;
    const DataArrayMap &map() const { return *m_map; }
    QTabWidget *tabs() const { return m_tabs; }
    QCheckBox *showErrors() const { return m_showErrors; }
    QCheckBox *showWarnings() const { return m_showWarnings; }

    // Opens the editor of the finding shown in row of the (sorted, filtered) list.
    void openFinding(int viewRow);
    // The next run of length free bytes in area after the end of the last one found there
    // (from the start when the length or area changed, and again after the last run);
    // outlines it and gives its first byte, or -1.
    int findFreeRun(DataArea area, int length);

private:
    void buildFindingsTab();
    void buildMapTab();
    void updateCounts();
    void openPlace(const EditorPlace &place);

    const StringTable &m_strings;
    OpenEditor m_openEditor;
    QString m_projectFolder;

    FindingsModel *m_model = nullptr;
    class SeverityFilter;
    SeverityFilter *m_proxy = nullptr;
    std::unique_ptr<DataArrayMap> m_map;

    QTabWidget *m_tabs = nullptr;
    QTableView *m_view = nullptr;
    QCheckBox *m_showErrors = nullptr;
    QCheckBox *m_showWarnings = nullptr;
    QLabel *m_summary = nullptr;
    DataArrayMapView *m_inView = nullptr;
    DataArrayMapView *m_outView = nullptr;
    QSpinBox *m_runLength = nullptr;
    QComboBox *m_runArea = nullptr;
    QLabel *m_runResult = nullptr;
    int m_lastRunStart = -1;
    int m_lastRunLength = 0;
    DataArea m_lastRunArea = DataArea::In;
};
