#pragma once

#include "base/result.h"
#include "common/grid_table.h"
#include "common/project_xml.h"
#include "common/table_document.h"

// Qt
#include <QByteArray>
#include <QString>

// Grid columns of the publish table (column 0 holds the row number).
namespace MqttPublishColumn {
enum : int
{
    Topic = 1,
    Retained,
    QoS,
    DataType,
    Dimension,
    Position,
    IPAddress,     // hidden
    FormatHex,     // hidden
    InputTemplate, // hidden
    Template,
    OnChange,
    OnCMD,
    OnTimer,
    Time,
    Mnemonic
};
} // namespace MqttPublishColumn

// Grid columns of the subscribe table (column 0 holds the row number).
namespace MqttSubscribeColumn {
enum : int
{
    Topic = 1,
    Retained, // hidden
    QoS,
    DataType,
    Dimension,
    Position,
    IPAddress,     // hidden
    Port,          // hidden
    EthType,       // hidden
    InputTemplate, // hidden
    FormatHex,     // hidden
    Template,
    Mnemonic
};
} // namespace MqttSubscribeColumn

// The string-table entries of the topic editor: each page's caption and its column
// headers from the row-number column on, hidden columns included.
inline constexpr int kPublishHeaderStrings[] = {714,  715, 716, 717, 737, 738, 739, 762,
                                                5000, 763, 735, 781, 783, 784, 785, 718};
inline constexpr int kSubscribeHeaderStrings[] = {724, 725, 726, 727, 743,  744, 745,
                                                  766, 767, 768, 769, 5001, 746, 728};
inline constexpr int kPublishPageString = 733;
inline constexpr int kSubscribePageString = 734;

// MQTT_Set_Topic.xml: the publish and the subscribe topic tables, 1024 rows each, and the
// option that lets templates keep their line breaks.
struct MqttTopicDocument
{
    static constexpr int kTopicRows = 1024;
    static const TableLayout &publishLayout();
    static const TableLayout &subscribeLayout();
    static const DocumentLayout &layout();

    GridTable publish = publishLayout().emptyTable();
    GridTable subscribe = subscribeLayout().emptyTable();
    bool allowCrLf = false;

    // A missing file gives empty tables with the option off (the dialog keeps its check box as
    // it was in that case). Topic, Retained, QoS and Mnemonic are required in every row; a
    // missing check box reads "N", any other missing value empty.
    static Result<MqttTopicDocument> load(const QString &path);
    // The same from the file already read into xml.
    static Result<MqttTopicDocument> load(const ProjectXml &xml);
    // Writes the document atomically; on failure the old file stays. A row holding data after
    // the end of its table (droppedRow) is never dropped: the save is refused.
    Status save(const QString &path) const;
    // The first row a save would drop, or nothing.
    std::optional<DroppedRow> droppedRow() const;
    // The bytes save writes.
    QByteArray toXml() const;

    friend bool operator==(const MqttTopicDocument &, const MqttTopicDocument &) = default;

private:
    void build(pugi::xml_document &doc) const;
    // Appends MQTT_Options to the root.
    std::function<void(pugi::xml_node &)> writeOptions() const;
};
