#pragma once

// Qt
#include <QString>

// The fixed texts of this product, shown in every title panel.
namespace Product {
inline QString code()
{
    return QStringLiteral("QC52318");
}
inline QString description()
{
    return QStringLiteral("CANopen / MQTT - Converter");
}
inline QString windowTitle()
{
    return QStringLiteral("Varnex - Configurator QC52318 - CANopen / MQTT ");
}
} // namespace Product
