#pragma once

// Projects built in memory for the check and the map: every document there and readable,
// every table empty, no file behind any of them.

#include "project/project.h"

// Qt
#include <QStringList>

namespace project_test {

inline Project emptyProject()
{
    Project project;
    project.parGen = {true, ParGenDocument{}, std::nullopt};
    project.topics = {true, MqttTopicDocument{}, std::nullopt};
    project.sdoServer = {true, SdoServerDocument{}, std::nullopt};
    project.sdoClient = {true, SdoClientDocument{}, std::nullopt};
    project.pdo = {true, PdoDocument{}, std::nullopt};
    // Settings that draw no warning of their own.
    ParGenDocument &settings = *project.parGen.value;
    settings.MQTT_Client_ID = QStringLiteral("gateway-1");
    settings.MQTT_Keep_Alive = QStringLiteral("60");
    settings.NTP_Poll_Time = QStringLiteral("3600");
    return project;
}

inline void setRow(GridTable &table, int row, const QStringList &cells)
{
    for (int column = 1; column <= cells.size(); ++column)
        table.setCell(row, column, cells.at(column - 1));
}

// Topic, Retained, QoS, DataType, Dimension, Position, then the rest empty.
inline void publishRow(Project &project, int row, const QString &topic, int position = 0,
                       int dimension = 2)
{
    setRow(project.topics.value->publish, row,
           {topic, QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("Int"),
            QString::number(dimension), QString::number(position)});
}

inline void subscribeRow(Project &project, int row, const QString &topic, int position = 0,
                         int dimension = 2)
{
    setRow(project.topics.value->subscribe, row,
           {topic, QStringLiteral("N"), QStringLiteral("0"), QStringLiteral("Int"),
            QString::number(dimension), QString::number(position)});
}

// Index, SubIndex, NByte, Address_B1 to B4.
inline void sdoServerRow(GridTable &table, int row, const QString &index, const QString &sub,
                         const QString &nByte, const QStringList &bytes = {QStringLiteral("0")})
{
    QStringList cells{index, sub, nByte};
    cells += bytes;
    setRow(table, row, cells);
}

// Device_ID, Index, SubIndex, NByte, Poll_Time, Address_B1 to B4 (read table).
inline void sdoClientReadRow(Project &project, int row, const QString &node,
                             const QStringList &bytes, const QString &nByte = QStringLiteral("1"))
{
    QStringList cells{node, QStringLiteral("0x1000"), QStringLiteral("0"), nByte,
                      QStringLiteral("100")};
    cells += bytes;
    setRow(project.sdoClient.value->read, row, cells);
}

// COB_ID, Dimension, Address_B1 to B8, a time of 0.
inline void pdoRow(GridTable &table, int row, const QString &cobId, const QStringList &bytes)
{
    QStringList cells{cobId, QString::number(bytes.size())};
    cells += bytes;
    setRow(table, row, cells);
    static_assert(int(PdoReceiveColumn::TimeOut) == int(PdoTransmitColumn::Send_Time));
    table.setCell(row, PdoReceiveColumn::TimeOut, QStringLiteral("0"));
}

} // namespace project_test
