#pragma once

#include "common/result.h"

// Qt
#include <QByteArray>
#include <QString>

// standard
#include <pugixml.hpp>

// The MQTT configuration of the table area: the broker connection, will and connection
// messages, TLS material, NTP and the publish and subscribe topic lists, laid out as a graph
// of records and texts that refer to each other by absolute device address.
class MqttConfig
{
public:
    // Back to the initial state (no settings, no topics).
    void Init_MQTT_Config();

    // The MQTT part of reading the settings document; root is its first top-level element.
    // Certificate files are read from certificatesFolder.
    Status loadSettings(const pugi::xml_node &root, const QString &certificatesFolder);

    // Reads the topic document into the topic lists, then gives every text and list its place.
    Status Load_MQTT_Topics(const QString &topicDocumentPath);

    // Writes the configuration into tableImage from image offset position, for the device
    // address baseAddress of that offset; returns the new used length.
    Result<quint32> Store_MQTT_Config(QByteArray &tableImage, quint32 position,
                                      quint32 baseAddress) const;
};
