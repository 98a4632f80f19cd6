#pragma once

#include "image/mqtt_config.h"

// Qt
#include <QByteArray>

// standard
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

// The bytes of the MQTT configuration, described once: for each record (the fixed part, the
// entries of the topic and QoS lists, the subscribe and publish records) its fields in the
// order the device reads them, each with its name, size and kind and where its value lies in
// the configuration record. The offsets follow from the sizes. The layout pass, the writer
// and the dump all go by these tables.
namespace MqttLayout {

using M = MqttConfig::TMQTT;
using MqttString = MqttConfig::TMQTTString;
using Subscribe = MqttConfig::TMQTT_Subscribe_Data;
using Publish = MqttConfig::TMQTT_Publish_Data;

enum class Kind
{
    Number,      // unsigned little-endian number of `size` bytes
    Signed,      // 32-bit signed number (a count, a QoS)
    FixedText,   // `size` bytes of fixed text (a structure identifier)
    TextAddress, // 4 bytes: device address of a zero-terminated text (the empty text's when empty)
    Reference,   // 12 bytes: device address, byte length, device address (all 0 when empty)
    ListAddress, // 4 bytes: device address of a list
    DataType,    // a number holding a data type code
    Options,     // a number holding the publish option bits
    EmptyText,   // 1 byte 0: the text every empty plain text points at
};

// One field of a record R. A text field (TextAddress, Reference) gets its text, its place and
// a setter of the place; the other fields their number or fixed text.
template <typename R> struct Field
{
    const char *name;
    Kind kind;
    quint32 size;
    quint32 offset = 0; // from the start of the record; set by laidOut
    quint64 (*number)(const R &) = nullptr;
    const char *fixed = nullptr;
    const QByteArray &(*text)(const R &) = nullptr;
    quint32 (*place)(const R &) = nullptr;
    // Gives the text its place (and its length where the record keeps one).
    void (*setPlace)(R &, quint32 place) = nullptr;

    constexpr bool isText() const { return kind == Kind::TextAddress || kind == Kind::Reference; }
};

// Where the text of a field lies: a string reference, or a tuple (text, place) or (text, place,
// length) of the record's members.
inline const QByteArray &slotText(const MqttString &s)
{
    return s.CString;
}
template <typename... T> const QByteArray &slotText(const std::tuple<T...> &slot)
{
    return std::get<0>(slot);
}
inline quint32 slotPlace(const MqttString &s)
{
    return s.Address;
}
template <typename... T> quint32 slotPlace(const std::tuple<T...> &slot)
{
    return std::get<1>(slot);
}
inline void setSlotPlace(MqttString &s, quint32 place)
{
    s.Address = place;
    s.Len = qint32(s.CString.size());
}
template <typename... T> void setSlotPlace(const std::tuple<T...> &slot, quint32 place)
{
    std::get<1>(slot) = place;
    if constexpr (sizeof...(T) == 3)
        std::get<2>(slot) = quint32(std::get<0>(slot).size());
}

// A number of size bytes; get is a lambda without captures from the record to the value.
template <typename R, typename Get>
constexpr Field<R> number(const char *name, quint32 size, Get, Kind kind = Kind::Number)
{
    Field<R> field{name, kind, size};
    field.number = [](const R &record) { return quint64(Get{}(record)); };
    return field;
}

template <typename R> constexpr Field<R> fixedText(const char *name, const char *text)
{
    Field<R> field{name, Kind::FixedText, quint32(std::string_view(text).size())};
    field.fixed = text;
    return field;
}

// A text of the pool; slot is a lambda without captures, callable on a const and a mutable
// record, that gives the text's slot (see slotText).
template <typename R, typename Slot> constexpr Field<R> text(const char *name, Kind kind, Slot)
{
    Field<R> field{name, kind, kind == Kind::Reference ? 12u : 4u};
    field.text = [](const R &record) -> const QByteArray & { return slotText(Slot{}(record)); };
    field.place = [](const R &record) { return slotPlace(Slot{}(record)); };
    field.setPlace = [](R &record, quint32 place) { setSlotPlace(Slot{}(record), place); };
    return field;
}

// The fields with their offsets, one after the other without gaps.
template <typename R, std::size_t N>
constexpr std::array<Field<R>, N> laidOut(std::array<Field<R>, N> fields)
{
    quint32 offset = 0;
    for (Field<R> &field : fields) {
        field.offset = offset;
        offset += field.size;
    }
    return fields;
}

template <typename R, std::size_t N> constexpr quint32 sizeOf(const std::array<Field<R>, N> &fields)
{
    return fields.back().offset + fields.back().size;
}

// The field of that name; a name that is not there does not compile where a constant is needed.
template <typename R, std::size_t N>
constexpr const Field<R> &field(const std::array<Field<R>, N> &fields, std::string_view name)
{
    for (const Field<R> &field : fields)
        if (name == field.name)
            return field;
    throw "no field of that name";
}

// The fixed part at the start of the configuration.
inline constexpr auto kFixedPart = laidOut(std::to_array<Field<M>>({
    number<M>("Mode", 4, [](const M &m) { return m.Mode; }),
    number<M>("Time_Poll", 4, [](const M &m) { return m.Time_Poll; }),
    text<M>("Server_Address", Kind::TextAddress,
            [](auto &m) { return std::tie(m.Server_Address, m.Server_Address_Add); }),
    number<M>("Server_Port", 2, [](const M &m) { return m.Server_Port; }),
    fixedText<M>("Connect_Data.Struct_ID", "MQTC"),
    number<M>("Connect_Data.Struct_Version", 4, [](const M &) { return 0; }),
    number<M>("MQTTVersion", 1, [](const M &m) { return m.Connect_Data.MQTTVersion; }),
    text<M>(
        "ClientID", Kind::Reference, [](auto &m) -> auto & { return m.Connect_Data.ClientID; }),
    number<M>("KeepAliveInterval", 2, [](const M &m) { return m.Connect_Data.KeepAliveInterval; }),
    number<M>("CleanSession", 1, [](const M &m) { return m.Connect_Data.CleanSession; }),
    number<M>("WillFlag", 1, [](const M &m) { return m.Connect_Data.WillFlag; }),
    fixedText<M>("Will.Struct_ID", "MQTW"),
    number<M>("Will.Struct_Version", 4, [](const M &) { return 0; }),
    text<M>(
        "Will.TopicName", Kind::Reference,
        [](auto &m) -> auto & { return m.Connect_Data.Will.TopicName; }),
    text<M>(
        "Will.WillMessage", Kind::Reference,
        [](auto &m) -> auto & { return m.Connect_Data.Will.WillMessage; }),
    number<M>("Will.Retained", 1, [](const M &m) { return m.Connect_Data.Will.Retained; }),
    number<M>("Will.QoS", 1, [](const M &m) { return m.Connect_Data.Will.QoS; }),
    text<M>(
        "Username", Kind::Reference, [](auto &m) -> auto & { return m.Connect_Data.Username; }),
    text<M>(
        "Password", Kind::Reference, [](auto &m) -> auto & { return m.Connect_Data.Password; }),
    number<M>(
        "Topic_Filter_Count", 4, [](const M &m) { return m.Topic_Filter_Count; }, Kind::Signed),
    number<M>(
        "Topic_Filters_Add", 4, [](const M &m) { return m.Topic_Filters_Add; }, Kind::ListAddress),
    number<M>(
        "Topic_Filter_QoS_Add", 4, [](const M &m) { return m.Topic_Filter_QoS_Add; },
        Kind::ListAddress),
    number<M>(
        "Subscribe_Data_Add", 4, [](const M &m) { return m.Subscribe_Data_Add; },
        Kind::ListAddress),
    number<M>(
        "Publish_Topic_Count", 4, [](const M &m) { return m.Publish_Topic_Count; }, Kind::Signed),
    number<M>(
        "Publish_Data_Add", 4, [](const M &m) { return m.Publish_Data_Add; }, Kind::ListAddress),
    number<M>("TLS_Flag", 4, [](const M &m) { return m.TLS_Flag; }),
    number<M>("TLS_Server_Authentication", 4,
              [](const M &m) { return m.TLS_Server_Authentication; }),
    text<M>("TLS_Server_Cert", Kind::TextAddress,
            [](auto &m) {
                return std::tie(m.TLS_Server_Cert, m.TLS_Server_Cert_Add, m.TLS_Server_Cert_Len);
            }),
    number<M>("TLS_Server_Cert_Len", 4, [](const M &m) { return m.TLS_Server_Cert_Len; }),
    number<M>("TLS_Client_Authentication", 4,
              [](const M &m) { return m.TLS_Client_Authentication; }),
    text<M>("TLS_Client_Cert", Kind::TextAddress,
            [](auto &m) {
                return std::tie(m.TLS_Client_Cert, m.TLS_Client_Cert_Add, m.TLS_Client_Cert_Len);
            }),
    number<M>("TLS_Client_Cert_Len", 4, [](const M &m) { return m.TLS_Client_Cert_Len; }),
    text<M>("TLS_Client_Key", Kind::TextAddress,
            [](auto &m) {
                return std::tie(m.TLS_Client_Key, m.TLS_Client_Key_Add, m.TLS_Client_Key_Len);
            }),
    number<M>("TLS_Client_Key_Len", 4, [](const M &m) { return m.TLS_Client_Key_Len; }),
    number<M>("TLS_Client_Key_Password", 4, [](const M &m) { return m.TLS_Client_Key_Password; }),
    text<M>("TLS_Client_Key_Pass", Kind::TextAddress,
            [](auto &m) { return std::tie(m.TLS_Client_Key_Pass, m.TLS_Client_Key_Add_Pass); }),
    text<M>("NTP_Server_Address", Kind::TextAddress,
            [](auto &m) { return std::tie(m.NTP_Server_Address, m.NTP_Server_Address_Add); }),
    number<M>("NTP_Server_Poll", 4, [](const M &m) { return m.NTP_Server_Poll; }),
    number<M>("onconnectFlag", 1, [](const M &m) { return m.onconnectFlag; }),
    text<M>(
        "onconnect.topicName", Kind::Reference,
        [](auto &m) -> auto & { return m.onconnect.topicName; }),
    text<M>(
        "onconnect.conn_message", Kind::Reference,
        [](auto &m) -> auto & { return m.onconnect.conn_message; }),
    number<M>("onconnect.reteined", 1, [](const M &m) { return m.onconnect.reteined; }),
    number<M>("onconnect.qos", 1, [](const M &m) { return m.onconnect.qos; }),
    text<M>(
        "topic_answer_dali", Kind::Reference,
        [](auto &m) -> auto & { return m.topic_answer_dali; }),
    text<M>("TLS_CA_Cert", Kind::TextAddress,
            [](auto &m) { return std::tie(m.TLS_CA_Cert, m.TLS_CA_Cert_Add, m.TLS_CA_Cert_Len); }),
    number<M>("TLS_CA_Cert_Len", 4, [](const M &m) { return m.TLS_CA_Cert_Len; }),
    {"empty text", Kind::EmptyText, 1},
}));

// One entry of the topic reference list: the string reference of a subscribe topic.
inline constexpr auto kTopicReference = laidOut(std::to_array<Field<MqttString>>({
    text<MqttString>(
        "", Kind::Reference, [](auto &topic) -> auto & { return topic; }),
}));

// One entry of the QoS list.
inline constexpr auto kQoSEntry = laidOut(std::to_array<Field<qint32>>({
    number<qint32>(
        "", 4, [](const qint32 &qos) { return qos; }, Kind::Signed),
}));

inline constexpr auto kSubscribeRecord = laidOut(std::to_array<Field<Subscribe>>({
    number<Subscribe>("Position", 4, [](const Subscribe &s) { return s.Position; }),
    number<Subscribe>("Length", 4, [](const Subscribe &s) { return s.Length; }),
    number<Subscribe>(
        "Type_SubData", 4, [](const Subscribe &s) { return s.Type_SubData; }, Kind::DataType),
    text<Subscribe>("Input_Template", Kind::TextAddress,
                    [](auto &s) { return std::tie(s.Input_Template, s.Input_Template_Add); }),
    text<Subscribe>("Output_Template", Kind::TextAddress,
                    [](auto &s) { return std::tie(s.Output_Template, s.Output_Template_Add); }),
    number<Subscribe>("IP_Address", 4, [](const Subscribe &s) { return s.IP_Address; }),
    number<Subscribe>("Port", 2, [](const Subscribe &s) { return s.Port; }),
    number<Subscribe>("Proto", 1, [](const Subscribe &s) { return s.Proto; }),
}));

inline constexpr auto kPublishRecord = laidOut(std::to_array<Field<Publish>>({
    text<Publish>("Description", Kind::TextAddress,
                  [](auto &p) { return std::tie(p.Description, p.Desc_Add); }),
    text<Publish>(
        "Publish_Topic", Kind::Reference, [](auto &p) -> auto & { return p.Publish_Topic; }),
    number<Publish>("Retained", 1, [](const Publish &p) { return p.Retained; }),
    number<Publish>(
        "QoS", 4, [](const Publish &p) { return p.QoS; }, Kind::Signed),
    text<Publish>("Input_Template", Kind::TextAddress,
                  [](auto &p) { return std::tie(p.Input_Template, p.Input_Template_Add); }),
    text<Publish>("Output_Template", Kind::TextAddress,
                  [](auto &p) { return std::tie(p.Output_Template, p.Output_Template_Add); }),
    number<Publish>("Source_IP_Address", 4, [](const Publish &p) { return p.Source_IP_Address; }),
    number<Publish>("Position", 4, [](const Publish &p) { return p.Position; }),
    number<Publish>("Length", 2, [](const Publish &p) { return p.Length; }),
    number<Publish>(
        "Type_Data", 2, [](const Publish &p) { return p.Type_Data; }, Kind::DataType),
    number<Publish>("Timer", 4, [](const Publish &p) { return p.Timer; }),
    number<Publish>(
        "Options", 4, [](const Publish &p) { return p.Options; }, Kind::Options),
}));

inline constexpr quint32 kFixedPartSize = sizeOf(kFixedPart);
// The zero byte every empty plain text points at: the last byte of the fixed part.
inline constexpr quint32 kEmptyTextOffset = field(kFixedPart, "empty text").offset;
inline constexpr quint32 kStringReferenceSize = sizeOf(kTopicReference);
inline constexpr quint32 kQoSEntrySize = sizeOf(kQoSEntry);
inline constexpr quint32 kSubscribeRecordSize = sizeOf(kSubscribeRecord);
inline constexpr quint32 kPublishRecordSize = sizeOf(kPublishRecord);

// The sizes the gateway firmware reads.
static_assert(kFixedPartSize == 221 && kEmptyTextOffset == 220);
static_assert(field(kFixedPart, "Topic_Filter_Count").offset == 97);
static_assert(field(kFixedPart, "onconnectFlag").offset == 173);
static_assert(field(kFixedPart, "TLS_CA_Cert").offset == 212);
static_assert(kStringReferenceSize == 12 && kQoSEntrySize == 4);
static_assert(kSubscribeRecordSize == 27 && kPublishRecordSize == 49);
static_assert(field(kPublishRecord, "Options").offset == 45);

} // namespace MqttLayout
