#pragma once

#include "common/table_check.h"
#include "mqtt/mqtt_topic_document.h"

// Qt
#include <QList>
#include <QString>

// standard
#include <optional>

// True when text holds an odd number of "$": a keyword is enclosed between two "$" signs
// ("$VALUE$"), so an odd count leaves one open.
bool Error_In_Topic_Template(const QString &text);

// The check run before the topic document is written: the publish table (table 0) first, then
// the subscribe table (table 1), each up to its first blank topic. Before the rules on the
// value, a topic holding a control character fails (strings 790 and 791). Gives the first
// failing rule, or nothing when both tables pass.
std::optional<TableCheckFailure> Controllo_dati(const MqttTopicDocument &document);

// The same rules, listing the first failing rule of every failing row of both tables.
QList<TableCheckFailure> listFailures(const MqttTopicDocument &document);

// The check of the rows of one table (0 publish, 1 subscribe) with the column each failure
// points at, for marking refused cells while the user types.
TableRowCheck mqttTopicRowCheck(int table);
