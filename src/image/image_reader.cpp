#include "image/image_reader.h"

#include "image/mqtt_config_layout.h"
#include "image/parameter_block.h"
#include "image/parameter_block_layout.h"

// standard
#include <string_view>

std::optional<quint32> ImageBytes::number(quint64 address, int size) const
{
    if (!contains(address, quint64(size)))
        return std::nullopt;
    const qsizetype at = qsizetype(address - m_imageAddress);
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(m_image.at(at + i));
    return value;
}

ImageBytes::Text ImageBytes::textAt(quint64 address) const
{
    Text text;
    text.address = address;
    if (!contains(address, 1)) {
        text.state = Text::State::Outside;
        return text;
    }
    const qsizetype at = qsizetype(address - m_imageAddress);
    const qsizetype zero = m_image.indexOf('\0', at);
    if (zero < 0) {
        text.state = Text::State::Unterminated;
        text.length = quint64(m_image.size() - at);
        return text;
    }
    text.length = quint64(zero - at);
    return text;
}

ImageBytes::Reference ImageBytes::referenceAt(quint64 address) const
{
    Reference reference;
    const std::optional<quint32> first = number(address, 4);
    const std::optional<quint32> length = number(address + 4, 4);
    const std::optional<quint32> second = number(address + 8, 4);
    if (!first || !length || !second)
        return reference;
    reference.address = *first;
    reference.length = *length;
    reference.second = *second;
    if (*first == 0 && *length == 0 && *second == 0)
        reference.state = Reference::State::Empty;
    else if (!contains(*first, 1))
        reference.state = Reference::State::Outside;
    else if (!contains(*first, quint64(*length) + 1))
        reference.state = Reference::State::RunsPast;
    else {
        reference.state = Reference::State::Read;
        reference.zeroFollows =
            m_image.at(qsizetype(*first - m_imageAddress) + qsizetype(*length)) == '\0';
    }
    return reference;
}

ImageBytes::List ImageBytes::listAt(quint64 address, qint64 count, quint64 size) const
{
    List list;
    if (count <= 0)
        return list;
    if (!contains(address, size)) {
        list.state = List::State::Outside;
        return list;
    }
    list.fit = qint64((end() - address) / size);
    if (list.fit < count)
        list.state = List::State::CutShort;
    else
        list.fit = count;
    return list;
}

QString imageAddressText(quint64 address)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(address, 5, 16, QLatin1Char('0')).toUpper();
}

QString ImageBytes::outside(quint64 address) const
{
    if (m_image.isEmpty())
        return QStringLiteral("%1 points outside the image, which is empty")
            .arg(imageAddressText(address));
    return QStringLiteral("%1 points outside the image (%2 ... %3)")
        .arg(imageAddressText(address), imageAddressText(m_imageAddress),
             imageAddressText(end() - 1));
}

QString ImageBytes::problem(const Text &text) const
{
    switch (text.state) {
    case Text::State::Read:
        return QString();
    case Text::State::Outside:
        return outside(text.address);
    case Text::State::Unterminated:
        return QStringLiteral("the text at %1 has no closing zero byte before the end of the "
                              "image")
            .arg(imageAddressText(text.address));
    }
    return QString();
}

QString ImageBytes::problem(const Reference &reference) const
{
    QString text;
    switch (reference.state) {
    case Reference::State::PastEnd:
        return QStringLiteral("past the end of the image");
    case Reference::State::Empty:
        return QString();
    case Reference::State::Outside:
        return QStringLiteral("%1 bytes at ").arg(reference.length) + outside(reference.address);
    case Reference::State::RunsPast:
        return QStringLiteral("%1 bytes at %2 run past the end of the image")
            .arg(reference.length)
            .arg(imageAddressText(reference.address));
    case Reference::State::Read:
        if (!reference.zeroFollows)
            text = QStringLiteral("the text at %1 is not followed by a zero byte")
                       .arg(imageAddressText(reference.address));
        break;
    }
    if (reference.second != reference.address) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += QStringLiteral("second address %1 differs from the first")
                    .arg(imageAddressText(reference.second));
    }
    return text;
}

Result<ParameterBlockImage> readParameterBlock(const QByteArray &bank1)
{
    namespace BL = BlockLayout;
    if (bank1.size() != qsizetype(BL::kSize))
        return Error{QStringLiteral("a parameter block has %1 bytes; this one has %2")
                         .arg(BL::kSize)
                         .arg(bank1.size())};
    ParameterBlockImage block;
    QByteArray covered(bank1.size(), '\0');
    for (const ImageField &field : BL::kFields) {
        std::fill_n(covered.begin() + field.offset, field.size, '\1');
        BlockFieldValue value{field, 0, bank1.mid(field.offset, field.size)};
        if (field.kind == FieldKind::Number)
            value.number = loadNumber(bank1, field);
        block.fields.push_back(value);
    }
    block.checksum = quint32(loadNumber(bank1, BL::Checksum));
    block.checksumSum = ParameterBlock::checksumOf(bank1);
    block.mqttAddress = quint32(loadNumber(bank1, BL::MqttAddress));
    for (int i = 0; i < 6; ++i) {
        block.recordCounts[i] = quint32(loadNumber(bank1, BL::RecordCounts[i]));
        block.tableAddresses[i] = quint32(loadNumber(bank1, BL::TableAddresses[i]));
    }
    for (qsizetype i = 0; i < bank1.size(); ++i) {
        if (covered[i] || bank1[i] == '\0')
            continue;
        qsizetype end = i;
        while (end < bank1.size() && !covered[end] && bank1[end] != '\0')
            ++end;
        block.unused.push_back({quint32(i), bank1.mid(i, end - i)});
        i = end;
    }
    return block;
}

std::array<CanopenTableImage, 6> readCanopenTables(const QByteArray &bank2)
{
    std::array<CanopenTableImage, 6> tables;
    const QByteArray empty = RecordLayout::emptyRecord();
    quint32 tableOffset = 0;
    for (int t = 0; t < 6; ++t) {
        const CanopenTableInfo &info = kCanopenTables[t];
        tables[t].info = info;
        for (quint32 n = 0; n < info.capacity; ++n) {
            const quint32 base = tableOffset + n * RecordLayout::kSize;
            if (qsizetype(base + RecordLayout::kSize) > bank2.size())
                break;
            if (bank2.mid(base, RecordLayout::kSize) == empty)
                continue;
            CanopenRecordImage record;
            record.number = n + 1;
            record.deviceAddress = kTableAreaAddress + base;
            for (std::size_t f = 0; f < std::size(RecordLayout::kFields); ++f)
                record.values[f] = loadNumber(bank2, RecordLayout::kFields[f].at(base));
            tables[t].filled.push_back(record);
        }
        tableOffset += info.capacity * RecordLayout::kSize;
    }
    return tables;
}

namespace {

// Reads the records of the MQTT configuration field by field, noting what cannot be read.
class MqttReader
{
public:
    MqttReader(const ImageBytes &image, quint32 configAddress, QStringList &problems)
        : m_image(image), m_base(configAddress), m_problems(problems)
    {
    }

    template <typename R, std::size_t N>
    quint32 number(quint64 record, const std::array<MqttLayout::Field<R>, N> &fields,
                   std::string_view name, const QString &prefix)
    {
        const MqttLayout::Field<R> &field = MqttLayout::field(fields, name);
        const std::optional<quint32> value = m_image.number(record + field.offset, int(field.size));
        if (!value) {
            note(prefix, name, QStringLiteral("past the end of the image"));
            return 0;
        }
        return *value;
    }

    // A text whose device address a field holds; gives its bytes and its place.
    template <typename R, std::size_t N>
    QByteArray text(quint64 record, const std::array<MqttLayout::Field<R>, N> &fields,
                    std::string_view name, const QString &prefix, quint32 &place)
    {
        const quint32 address = number(record, fields, name, prefix);
        place = 0;
        if (!m_image.contains(record + MqttLayout::field(fields, name).offset, 4))
            return QByteArray();
        const ImageBytes::Text text = m_image.textAt(address);
        if (text.state != ImageBytes::Text::State::Read) {
            note(prefix, name, m_image.problem(text));
            return QByteArray();
        }
        place = address - m_base;
        return m_image.at(address, text.length);
    }

    template <typename R, std::size_t N>
    MqttConfig::TMQTTString reference(quint64 record,
                                      const std::array<MqttLayout::Field<R>, N> &fields,
                                      std::string_view name, const QString &prefix)
    {
        const ImageBytes::Reference reference =
            m_image.referenceAt(record + MqttLayout::field(fields, name).offset);
        if (const QString problem = m_image.problem(reference); !problem.isEmpty())
            note(prefix, name, problem);
        MqttConfig::TMQTTString text;
        if (reference.state == ImageBytes::Reference::State::Read) {
            text.CString = m_image.at(reference.address, reference.length);
            text.Address = reference.address - m_base;
            text.Len = qint32(reference.length);
        }
        return text;
    }

    // How many of count entries of a list fit in the image; notes a list cut short.
    qint64 list(quint32 address, qint64 count, quint64 size, const QString &name)
    {
        const ImageBytes::List list = m_image.listAt(address, count, size);
        if (list.state == ImageBytes::List::State::Outside)
            note(name, {},
                 QStringLiteral("%1 entries, but the list ").arg(count) + m_image.outside(address));
        else if (list.state == ImageBytes::List::State::CutShort)
            note(name, {},
                 QStringLiteral("%1 entries, but only %2 fit before the end of the image")
                     .arg(count)
                     .arg(list.fit));
        return list.fit;
    }

private:
    void note(const QString &prefix, std::string_view name, const QString &problem)
    {
        m_problems << prefix + QString::fromLatin1(name.data(), qsizetype(name.size())) +
                          QStringLiteral(": ") + problem;
    }

    const ImageBytes &m_image;
    quint32 m_base;
    QStringList &m_problems;
};

} // namespace

MqttConfigImage readMqttConfig(const QByteArray &bank2, quint32 imageAddress, quint32 configAddress)
{
    namespace L = MqttLayout;
    MqttConfigImage result;
    const ImageBytes image(bank2, imageAddress);
    if (!image.contains(configAddress, 1)) {
        result.problems << QStringLiteral("MQTT configuration: ") + image.outside(configAddress);
        return result;
    }
    MqttReader r(image, configAddress, result.problems);
    MqttConfig::TMQTT &m = result.record;
    const quint64 b = configAddress;
    const QString none;
    const auto &F = L::kFixedPart;
    m.Mode = r.number(b, F, "Mode", none);
    m.Time_Poll = r.number(b, F, "Time_Poll", none);
    m.Server_Address = r.text(b, F, "Server_Address", none, m.Server_Address_Add);
    m.Server_Port = quint16(r.number(b, F, "Server_Port", none));
    auto &c = m.Connect_Data;
    c.MQTTVersion = quint8(r.number(b, F, "MQTTVersion", none));
    c.ClientID = r.reference(b, F, "ClientID", none);
    c.KeepAliveInterval = quint16(r.number(b, F, "KeepAliveInterval", none));
    c.CleanSession = quint8(r.number(b, F, "CleanSession", none));
    c.WillFlag = quint8(r.number(b, F, "WillFlag", none));
    c.Will.TopicName = r.reference(b, F, "Will.TopicName", none);
    c.Will.WillMessage = r.reference(b, F, "Will.WillMessage", none);
    c.Will.Retained = quint8(r.number(b, F, "Will.Retained", none));
    c.Will.QoS = quint8(r.number(b, F, "Will.QoS", none));
    c.Username = r.reference(b, F, "Username", none);
    c.Password = r.reference(b, F, "Password", none);
    m.Topic_Filter_Count = qint32(r.number(b, F, "Topic_Filter_Count", none));
    m.Topic_Filters_Add = r.number(b, F, "Topic_Filters_Add", none);
    m.Topic_Filter_QoS_Add = r.number(b, F, "Topic_Filter_QoS_Add", none);
    m.Subscribe_Data_Add = r.number(b, F, "Subscribe_Data_Add", none);
    m.Publish_Topic_Count = qint32(r.number(b, F, "Publish_Topic_Count", none));
    m.Publish_Data_Add = r.number(b, F, "Publish_Data_Add", none);
    m.TLS_Flag = r.number(b, F, "TLS_Flag", none);
    m.TLS_Server_Authentication = r.number(b, F, "TLS_Server_Authentication", none);
    m.TLS_Server_Cert = r.text(b, F, "TLS_Server_Cert", none, m.TLS_Server_Cert_Add);
    m.TLS_Server_Cert_Len = r.number(b, F, "TLS_Server_Cert_Len", none);
    m.TLS_Client_Authentication = r.number(b, F, "TLS_Client_Authentication", none);
    m.TLS_Client_Cert = r.text(b, F, "TLS_Client_Cert", none, m.TLS_Client_Cert_Add);
    m.TLS_Client_Cert_Len = r.number(b, F, "TLS_Client_Cert_Len", none);
    m.TLS_Client_Key = r.text(b, F, "TLS_Client_Key", none, m.TLS_Client_Key_Add);
    m.TLS_Client_Key_Len = r.number(b, F, "TLS_Client_Key_Len", none);
    m.TLS_Client_Key_Password = r.number(b, F, "TLS_Client_Key_Password", none);
    m.TLS_Client_Key_Pass = r.text(b, F, "TLS_Client_Key_Pass", none, m.TLS_Client_Key_Add_Pass);
    m.NTP_Server_Address = r.text(b, F, "NTP_Server_Address", none, m.NTP_Server_Address_Add);
    m.NTP_Server_Poll = r.number(b, F, "NTP_Server_Poll", none);
    m.onconnectFlag = quint8(r.number(b, F, "onconnectFlag", none));
    m.onconnect.topicName = r.reference(b, F, "onconnect.topicName", none);
    m.onconnect.conn_message = r.reference(b, F, "onconnect.conn_message", none);
    m.onconnect.reteined = quint8(r.number(b, F, "onconnect.reteined", none));
    m.onconnect.qos = quint8(r.number(b, F, "onconnect.qos", none));
    m.topic_answer_dali = r.reference(b, F, "topic_answer_dali", none);
    m.TLS_CA_Cert = r.text(b, F, "TLS_CA_Cert", none, m.TLS_CA_Cert_Add);
    m.TLS_CA_Cert_Len = r.number(b, F, "TLS_CA_Cert_Len", none);

    // An empty list's address holds the configuration's own; its place is then 0.
    const auto place = [&](quint32 address) { return address - configAddress; };
    const qint64 subscribes = m.Topic_Filter_Count;
    if (subscribes > 0) {
        const qint64 topics = r.list(m.Topic_Filters_Add, subscribes, L::kStringReferenceSize,
                                     QStringLiteral("Topic_Filters"));
        for (qint64 i = 0; i < topics; ++i)
            m.Topic_Filters.append(r.reference(m.Topic_Filters_Add + i * L::kStringReferenceSize,
                                               L::kTopicReference, "",
                                               QStringLiteral("Topic_Filters[%1]").arg(i + 1)));
        const qint64 qos = r.list(m.Topic_Filter_QoS_Add, subscribes, L::kQoSEntrySize,
                                  QStringLiteral("Topic_Filter_QoS"));
        for (qint64 i = 0; i < qos; ++i)
            m.Topic_Filter_QoS.append(qint32(*image.number(m.Topic_Filter_QoS_Add + i * 4, 4)));
        const qint64 records = r.list(m.Subscribe_Data_Add, subscribes, L::kSubscribeRecordSize,
                                      QStringLiteral("Subscribe_Data"));
        for (qint64 i = 0; i < records; ++i) {
            const quint64 at = m.Subscribe_Data_Add + i * L::kSubscribeRecordSize;
            const QString prefix = QStringLiteral("Subscribe_Data[%1].").arg(i + 1);
            const auto &S = L::kSubscribeRecord;
            MqttConfig::TMQTT_Subscribe_Data s;
            s.Position = r.number(at, S, "Position", prefix);
            s.Length = r.number(at, S, "Length", prefix);
            s.Type_SubData = r.number(at, S, "Type_SubData", prefix);
            s.Input_Template = r.text(at, S, "Input_Template", prefix, s.Input_Template_Add);
            s.Output_Template = r.text(at, S, "Output_Template", prefix, s.Output_Template_Add);
            s.IP_Address = r.number(at, S, "IP_Address", prefix);
            s.Port = quint16(r.number(at, S, "Port", prefix));
            s.Proto = quint8(r.number(at, S, "Proto", prefix));
            m.Subscribe_Data.append(s);
        }
    }
    m.Topic_Filters_Add = place(m.Topic_Filters_Add);
    m.Topic_Filter_QoS_Add = place(m.Topic_Filter_QoS_Add);
    m.Subscribe_Data_Add = place(m.Subscribe_Data_Add);

    const qint64 publishes = m.Publish_Topic_Count;
    if (publishes > 0) {
        const qint64 records = r.list(m.Publish_Data_Add, publishes, L::kPublishRecordSize,
                                      QStringLiteral("Publish_Data"));
        for (qint64 i = 0; i < records; ++i) {
            const quint64 at = m.Publish_Data_Add + i * L::kPublishRecordSize;
            const QString prefix = QStringLiteral("Publish_Data[%1].").arg(i + 1);
            const auto &P = L::kPublishRecord;
            MqttConfig::TMQTT_Publish_Data p;
            p.Description = r.text(at, P, "Description", prefix, p.Desc_Add);
            p.Publish_Topic = r.reference(at, P, "Publish_Topic", prefix);
            p.Retained = quint8(r.number(at, P, "Retained", prefix));
            p.QoS = qint32(r.number(at, P, "QoS", prefix));
            p.Input_Template = r.text(at, P, "Input_Template", prefix, p.Input_Template_Add);
            p.Output_Template = r.text(at, P, "Output_Template", prefix, p.Output_Template_Add);
            p.Source_IP_Address = r.number(at, P, "Source_IP_Address", prefix);
            p.Position = r.number(at, P, "Position", prefix);
            p.Length = quint16(r.number(at, P, "Length", prefix));
            p.Type_Data = quint16(r.number(at, P, "Type_Data", prefix));
            p.Timer = r.number(at, P, "Timer", prefix);
            p.Options = r.number(at, P, "Options", prefix);
            m.Publish_Data.append(p);
        }
    }
    m.Publish_Data_Add = place(m.Publish_Data_Add);
    return result;
}

Result<DeviceImageContent> readDeviceImages(const QByteArray &bank1, const QByteArray &bank2)
{
    Result<ParameterBlockImage> block = readParameterBlock(bank1);
    if (!block)
        return Error{QStringLiteral("bank1.bin: ") + block.error().message};
    if (bank2.size() < qsizetype(kCanopenAreaSize))
        return Error{QStringLiteral("bank2.bin: a table area starts with the CANopen tables of "
                                    "%1 bytes; this file has %2 bytes")
                         .arg(kCanopenAreaSize)
                         .arg(bank2.size())};
    const ImageBytes area(bank2, kTableAreaAddress);
    if (!area.contains(block->mqttAddress, MqttLayout::kFixedPartSize))
        return Error{QStringLiteral("bank1.bin: the MQTT configuration address %1 at 0x590 does "
                                    "not lead to a whole MQTT configuration in bank2.bin (%2 ... "
                                    "%3)")
                         .arg(imageAddressText(block->mqttAddress),
                              imageAddressText(kTableAreaAddress),
                              imageAddressText(area.end() - 1))};
    DeviceImageContent content;
    content.block = std::move(*block);
    content.canopen = readCanopenTables(bank2);
    content.mqtt = readMqttConfig(bank2, kTableAreaAddress, content.block.mqttAddress);
    return content;
}
