// MQTT_Set_Topic.xml: load, check, save, load again.

#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"
#include "table_document_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tableDocumentRoundTrip<MqttTopicDocument>(
        data, size, {&MqttTopicDocument::publish, &MqttTopicDocument::subscribe},
        ProjectFile::MqttSetTopic);
    return 0;
}
