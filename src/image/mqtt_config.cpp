#include "image/mqtt_config.h"

// Work in progress: the MQTT configuration is being built; until then it contributes nothing.
void MqttConfig::Init_MQTT_Config() {}

Status MqttConfig::loadSettings(const pugi::xml_node &, const QString &)
{
    return Error{QStringLiteral("The MQTT configuration cannot be compiled yet")};
}

Status MqttConfig::Load_MQTT_Topics(const QString &)
{
    return Error{QStringLiteral("The MQTT configuration cannot be compiled yet")};
}

Result<quint32> MqttConfig::Store_MQTT_Config(QByteArray &, quint32, quint32) const
{
    return Error{QStringLiteral("The MQTT configuration cannot be compiled yet")};
}
