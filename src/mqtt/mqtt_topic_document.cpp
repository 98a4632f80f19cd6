#include "mqtt/mqtt_topic_document.h"

#include "common/xml_file.h"

// standard
#include <string_view>

namespace {

using enum ColumnKind;
using enum WhenMissing;

// The items of the pick lists; the Template list only suggests its keyword.
constexpr const char *kQoSItems[] = {"0", "1", "2"};
constexpr const char *kDataTypeItems[] = {"Int", "SInt", "Float", "String", "Base64"};
constexpr const char *kEthTypeItems[] = {"TCP", "UDP"};
constexpr const char *kTemplateItems[] = {"$VALUE$"};

constexpr TableColumn kPublishColumns[] = {
    {"Topic", Text, Fails},
    {"Retained", CheckBox, Fails},
    {"QoS", PickList, Fails, kQoSItems},
    {"DataType", PickList, Empty, kDataTypeItems},
    {"Dimension", Text, Empty},
    {"Position", Text, Empty},
    {"IPAddress", Hidden, Empty},
    {"FormatHex", Hidden, No},
    {"InputTemplate", Hidden, Empty},
    {"Template", PickList, Empty, kTemplateItems, true},
    {"OnChange", CheckBox, No},
    {"OnCMD", CheckBox, No},
    {"OnTimer", CheckBox, No},
    {"Time", Text, Empty},
    {"Mnemonic", Text, Fails},
};

constexpr TableColumn kSubscribeColumns[] = {
    {"Topic", Text, Fails},
    {"Retained", Hidden, Fails},
    {"QoS", PickList, Fails, kQoSItems},
    {"DataType", PickList, Empty, kDataTypeItems},
    {"Dimension", Text, Empty},
    {"Position", Text, Empty},
    {"IPAddress", Hidden, Empty},
    {"Port", Hidden, Empty},
    {"EthType", Hidden, Empty, kEthTypeItems},
    {"InputTemplate", Hidden, Empty},
    {"FormatHex", Hidden, No},
    {"Template", PickList, Empty, kTemplateItems, true},
    {"Mnemonic", Text, Fails},
};

constexpr TableLayout kPublish{"MQTT_Publish", MqttTopicDocument::kTopicRows,
                               MqttPublishColumn::Topic, kPublishColumns};
constexpr TableLayout kSubscribe{"MQTT_Subscribe", MqttTopicDocument::kTopicRows,
                                 MqttSubscribeColumn::Topic, kSubscribeColumns};
constexpr const TableLayout *kTables[] = {&kPublish, &kSubscribe};
constexpr DocumentLayout kLayout{"MQTT_Set_Topic", kTables};

constexpr const char *kOptions = "MQTT_Options";
constexpr const char *kAllowCrLf = "Option_Allow_CR_LF";

} // namespace

const TableLayout &MqttTopicDocument::publishLayout()
{
    return kPublish;
}

const TableLayout &MqttTopicDocument::subscribeLayout()
{
    return kSubscribe;
}

const DocumentLayout &MqttTopicDocument::layout()
{
    return kLayout;
}

Result<MqttTopicDocument> MqttTopicDocument::load(const QString &path)
{
    return load(ProjectXml::read(path));
}

Result<MqttTopicDocument> MqttTopicDocument::load(const ProjectXml &xml)
{
    MqttTopicDocument document;
    if (!xml.parsed())
        return xml.error ? Result<MqttTopicDocument>(*xml.error)
                         : Result<MqttTopicDocument>(document);
    const Status loaded = readTableDocument(
        *xml.tree, xml.path, kLayout, {&document.publish, &document.subscribe},
        [&document](const pugi::xml_node &root) {
            // Only the exact text "Y" checks the option; a missing element leaves it off.
            document.allowCrLf =
                root.child(kOptions).child(kAllowCrLf).text().as_string() == std::string_view("Y");
        });
    if (!loaded)
        return loaded.error();
    return document;
}

void MqttTopicDocument::build(pugi::xml_document &doc) const
{
    buildTableDocument(doc, kLayout, {&publish, &subscribe}, writeOptions());
}

std::function<void(pugi::xml_node &)> MqttTopicDocument::writeOptions() const
{
    return [allow = allowCrLf](pugi::xml_node &root) {
        root.append_child(kOptions).append_child(kAllowCrLf).text().set(allow ? "Y" : "N");
    };
}

QByteArray MqttTopicDocument::toXml() const
{
    pugi::xml_document doc;
    build(doc);
    return serializeXml(doc);
}

Status MqttTopicDocument::save(const QString &path) const
{
    return saveTableDocument(path, kLayout, {&publish, &subscribe}, writeOptions());
}

std::optional<DroppedRow> MqttTopicDocument::droppedRow() const
{
    return firstDroppedRow(kLayout, {&publish, &subscribe});
}
