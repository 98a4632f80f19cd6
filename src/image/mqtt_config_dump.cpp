#include "image/mqtt_config_dump.h"

// Work in progress: the MQTT part of the table area is decoded by the MQTT configuration's own
// reader; until it exists the dump says so instead of guessing.
void appendMqttConfigDump(const QByteArray &bank2, QStringList &lines)
{
    lines.append(QStringLiteral("0x8E000 MQTT configuration: %1 bytes, not decoded by this build")
                     .arg(qMax<qsizetype>(bank2.size() - 0xE000, 0)));
}
