#include "mqtt/mqtt_topic_check.h"

#include "common/cell_number.h"

// standard
#include <algorithm>

namespace {

// "Error row " and the messages of one table, in rule order.
struct TopicTexts
{
    int table;
    int topicControl;
    int dataTypeMissing;
    int intDimension;
    int floatDimension;
    int otherDimension;
    int position;
    int templateKeywords;
};

constexpr int kErrorRow = 751;
constexpr TopicTexts kPublishTexts{0, 790, 752, 753, 754, 755, 756, 778};
constexpr TopicTexts kSubscribeTexts{1, 791, 757, 758, 759, 760, 761, 780};
constexpr int kPublishTimer = 789;
constexpr long long kMaxTimerMs = 1000000000;

// Whether the cell, without the blanks around it and in upper case, is upper (which is ASCII
// upper case). Every row is read this way, so an ASCII cell is compared in place; any other is
// put in upper case as Unicode does.
bool isUpperCased(const QString &cell, QLatin1StringView upper)
{
    QStringView text(cell);
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return text.toString().toUpper() == upper;
    if (text.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c != upper.at(i).unicode())
            return false;
    }
    return true;
}

// A control character (U+0000 to U+001F, U+007F to U+009F) in a topic: brokers refuse such a
// topic and close the connection, and a topic of nothing else would name no topic at all.
bool holdsControlCharacter(const QString &topic)
{
    return std::any_of(topic.begin(), topic.end(), [](QChar c) {
        const char16_t code = c.unicode();
        return code < 0x20 || (code >= 0x7F && code <= 0x9F);
    });
}

TableCheckFailure failure(const TopicTexts &texts, int row, int message, QString suffix = {})
{
    return TableCheckFailure{texts.table, row, kErrorRow, message, std::move(suffix)};
}

// The same for a rule on a number cell: a blank inside its number is said to be why.
TableCheckFailure numberFailure(const TopicTexts &texts, int row, int message, const QString &cell,
                                QString suffix = {})
{
    TableCheckFailure refused = failure(texts, row, message, std::move(suffix));
    refused.note = blankInNumberNote(cell);
    return refused;
}

// Whether a check box cell is checked as the compile reads it: "Y" in either case, nothing
// around it.
bool isYes(const QString &cell)
{
    return cell.size() == 1 && (cell.at(0) == u'Y' || cell.at(0) == u'y');
}

// The topic rule and rules 1 to 4, the same on both tables apart from their columns and messages.
std::optional<TableCheckFailure> checkValue(const GridTable &table, int row,
                                            const TopicTexts &texts, int topicColumn,
                                            int dataTypeColumn, int dimensionColumn,
                                            int positionColumn, int templateColumn)
{
    if (holdsControlCharacter(table.cell(row, topicColumn)))
        return failure(texts, row, texts.topicControl);

    const QString &dataType = table.cell(row, dataTypeColumn);
    if (isBlankCell(dataType))
        return failure(texts, row, texts.dataTypeMissing);

    const QString &dimensionCell = table.cell(row, dimensionColumn);
    const long long dimension = parseCellNumber(dimensionCell);
    if (isUpperCased(dataType, QLatin1StringView("INT"))) {
        if (dimension != 1 && dimension != 2 && dimension != 4 && dimension != 8)
            return numberFailure(texts, row, texts.intDimension, dimensionCell);
    } else if (isUpperCased(dataType, QLatin1StringView("FLOAT"))) {
        if (dimension != 4 && dimension != 8)
            return numberFailure(texts, row, texts.floatDimension, dimensionCell);
    } else if (dimension < 1) {
        return numberFailure(texts, row, texts.otherDimension, dimensionCell);
    }

    const QString &positionCell = table.cell(row, positionColumn);
    const long long position = parseCellNumber(positionCell);
    if (position < 0 || position > kDataArraySize - 1)
        return numberFailure(texts, row, texts.position, positionCell,
                             QString::number(kDataArraySize - 1));

    if (Error_In_Topic_Template(table.cell(row, templateColumn)))
        return failure(texts, row, texts.templateKeywords);
    return std::nullopt;
}

std::optional<TableCheckFailure> checkPublishRow(const GridTable &table, int row)
{
    using namespace MqttPublishColumn;
    if (auto failed =
            checkValue(table, row, kPublishTexts, Topic, DataType, Dimension, Position, Template))
        return failed;
    // The time counts only when the compile sets the timer option, so the check reads the
    // box as the compile does.
    if (isYes(table.cell(row, OnTimer))) {
        const QString &timeCell = table.cell(row, Time);
        const long long time = parseCellNumber(timeCell);
        if (time < 1 || time > kMaxTimerMs)
            return numberFailure(kPublishTexts, row, kPublishTimer, timeCell);
    }
    return std::nullopt;
}

std::optional<TableCheckFailure> checkSubscribeRow(const GridTable &table, int row)
{
    using namespace MqttSubscribeColumn;
    return checkValue(table, row, kSubscribeTexts, Topic, DataType, Dimension, Position, Template);
}

QList<TableCheckFailure> check(const MqttTopicDocument &document, CheckScope scope)
{
    return checkTables(
        {{MqttTopicDocument::publishLayout(), document.publish, checkPublishRow},
         {MqttTopicDocument::subscribeLayout(), document.subscribe, checkSubscribeRow}},
        scope);
}

// The column a failing rule of one table points at.
int failureColumn(const TopicTexts &texts, const TableCheckFailure &failure, int topicColumn,
                  int dataTypeColumn, int dimensionColumn, int positionColumn, int templateColumn)
{
    const int message = failure.messageText;
    if (message == texts.topicControl)
        return topicColumn;
    if (message == texts.dataTypeMissing)
        return dataTypeColumn;
    if (message == texts.intDimension || message == texts.floatDimension ||
        message == texts.otherDimension)
        return dimensionColumn;
    if (message == texts.position)
        return positionColumn;
    if (message == texts.templateKeywords)
        return templateColumn;
    return 0;
}

} // namespace

bool Error_In_Topic_Template(const QString &text)
{
    return text.count(QLatin1Char('$')) % 2 != 0;
}

std::optional<TableCheckFailure> Controllo_dati(const MqttTopicDocument &document)
{
    return firstFailure(check(document, CheckScope::FirstFailure));
}

QList<TableCheckFailure> listFailures(const MqttTopicDocument &document)
{
    return check(document, CheckScope::EveryRow);
}

TableRowCheck mqttTopicRowCheck(int table)
{
    if (table == 0)
        return {checkPublishRow, [](const TableCheckFailure &failure) {
                    using namespace MqttPublishColumn;
                    if (failure.messageText == kPublishTimer)
                        return int(Time);
                    return failureColumn(kPublishTexts, failure, Topic, DataType, Dimension,
                                         Position, Template);
                }};
    return {checkSubscribeRow, [](const TableCheckFailure &failure) {
                using namespace MqttSubscribeColumn;
                return failureColumn(kSubscribeTexts, failure, Topic, DataType, Dimension, Position,
                                     Template);
            }};
}
