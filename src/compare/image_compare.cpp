#include "compare/image_compare.h"

#include "common/document_paths.h"
#include "image/image_reader.h"
#include "image/mqtt_config_layout.h"
#include "image/parameter_block_layout.h"

// Qt
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

// standard
#include <algorithm>
#include <cstring>

namespace {

const QString kBank1 = QStringLiteral("bank1.bin");
const QString kBank2 = QStringLiteral("bank2.bin");
const QString kNone = QStringLiteral("(none)");

// Texts longer than this are shown by their size and checksum (certificates, keys).
constexpr qsizetype kShownTextBytes = 64;

QString textValue(const QByteArray &bytes)
{
    if (bytes.size() > kShownTextBytes)
        return QStringLiteral("%1 bytes, SHA-256 %2")
            .arg(bytes.size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16)));
    return QLatin1Char('"') + QString::fromUtf8(bytes) + QLatin1Char('"');
}

// A text of the parameter block: one byte per character up to its first zero byte.
QString blockText(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return textValue(end < 0 ? bytes : bytes.first(end));
}

QString octets(const QByteArray &bytes)
{
    QStringList parts;
    for (char byte : bytes)
        parts.append(QString::number(quint8(byte)));
    return parts.join(QLatin1Char('.'));
}

QString blockValue(const BlockFieldValue &value)
{
    switch (value.field.kind) {
    case FieldKind::Number:
        return QString::number(value.number);
    case FieldKind::Octets:
        return octets(value.bytes);
    case FieldKind::Text:
        return blockText(value.bytes);
    }
    return {};
}

bool isSecretBlockField(const ImageField &field)
{
    return std::strcmp(field.name, BlockLayout::WifiPassword.name) == 0 ||
           std::strcmp(field.name, BlockLayout::ModemText.name) == 0;
}

bool isSecretMqttField(const char *name)
{
    return std::strcmp(name, "Password") == 0 || std::strcmp(name, "TLS_Client_Key_Pass") == 0 ||
           std::strcmp(name, "TLS_Client_Key") == 0;
}

class Comparison
{
public:
    ImageChanges result;

    void add(const QString &image, const QString &record, const char *field, quint64 address,
             bool secret, const QString &before, const QString &after)
    {
        ImageFieldChange change{image, record, QString::fromUtf8(field), address, secret, {}, {}};
        if (!secret) {
            change.before = before;
            change.after = after;
        }
        result.fields.append(std::move(change));
    }

    void compareBlocks(const ParameterBlockImage &a, const ParameterBlockImage &b)
    {
        const std::size_t count = std::min(a.fields.size(), b.fields.size());
        for (std::size_t i = 0; i < count; ++i) {
            const BlockFieldValue &before = a.fields[i];
            const BlockFieldValue &after = b.fields[i];
            if (before.bytes == after.bytes)
                continue;
            add(kBank1, QStringLiteral("parameter block"), before.field.name,
                BlockLayout::kDeviceAddress + before.field.offset, isSecretBlockField(before.field),
                blockValue(before), blockValue(after));
        }
    }

    void compareCanopen(const std::array<CanopenTableImage, 6> &a,
                        const std::array<CanopenTableImage, 6> &b)
    {
        for (std::size_t t = 0; t < a.size(); ++t) {
            const auto record = [&](quint32 number) {
                return QStringLiteral("%1 record %2")
                    .arg(QLatin1String(kCanopenTables[t].name))
                    .arg(number);
            };
            const std::vector<CanopenRecordImage> &before = a[t].filled;
            const std::vector<CanopenRecordImage> &after = b[t].filled;
            auto i = before.begin();
            auto j = after.begin();
            while (i != before.end() || j != after.end()) {
                if (j == after.end() || (i != before.end() && i->number < j->number)) {
                    add(kBank2, record(i->number), "whole record", i->deviceAddress, false,
                        QStringLiteral("filled"), kNone);
                    ++i;
                } else if (i == before.end() || j->number < i->number) {
                    add(kBank2, record(j->number), "whole record", j->deviceAddress, false, kNone,
                        QStringLiteral("filled"));
                    ++j;
                } else {
                    for (std::size_t f = 0; f < std::size(RecordLayout::kFields); ++f)
                        if (i->values[f] != j->values[f])
                            add(kBank2, record(i->number), RecordLayout::kFields[f].name,
                                i->deviceAddress + RecordLayout::kFields[f].offset, false,
                                QString::number(i->values[f]), QString::number(j->values[f]));
                    ++i;
                    ++j;
                }
            }
        }
    }

    // The fields of one record of the MQTT configuration found in both images; addressA is its
    // device address in A's image.
    template <typename R, std::size_t N>
    void compareRecord(const std::array<MqttLayout::Field<R>, N> &fields, const QString &record,
                       const R &a, const R &b, quint64 addressA)
    {
        using MqttLayout::Kind;
        for (const MqttLayout::Field<R> &field : fields) {
            switch (field.kind) {
            case Kind::FixedText:
            case Kind::EmptyText:
                break;
            case Kind::ListAddress:
                if (field.number(a) != field.number(b))
                    ++result.movedPlaces;
                break;
            case Kind::TextAddress:
            case Kind::Reference:
                if (field.text(a) != field.text(b))
                    add(kBank2, record, field.name, addressA + field.offset,
                        isSecretMqttField(field.name), textValue(field.text(a)),
                        textValue(field.text(b)));
                else if (field.place(a) != field.place(b))
                    ++result.movedPlaces;
                break;
            default:
                if (field.number(a) != field.number(b)) {
                    const auto shown = [&field](const R &r) {
                        return field.kind == Kind::Signed ? QString::number(qint32(field.number(r)))
                                                          : QString::number(field.number(r));
                    };
                    add(kBank2, record, field.name, addressA + field.offset, false, shown(a),
                        shown(b));
                }
                break;
            }
        }
    }

    // A list of records: those at the same place in both are compared field by field, the
    // rest are records of one image only.
    template <typename R, std::size_t N>
    void compareList(const std::array<MqttLayout::Field<R>, N> &fields, const char *name,
                     const QList<R> &a, const QList<R> &b, quint64 listA, quint64 listB)
    {
        const quint32 size = MqttLayout::sizeOf(fields);
        const qsizetype common = std::min(a.size(), b.size());
        const auto record = [name](qsizetype i) {
            return QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(i + 1);
        };
        for (qsizetype i = 0; i < common; ++i)
            compareRecord(fields, record(i), a[i], b[i], listA + quint64(i) * size);
        for (qsizetype i = common; i < a.size(); ++i)
            add(kBank2, record(i), "whole record", listA + quint64(i) * size, false,
                QStringLiteral("filled"), kNone);
        for (qsizetype i = common; i < b.size(); ++i)
            add(kBank2, record(i), "whole record", listB + quint64(i) * size, false, kNone,
                QStringLiteral("filled"));
    }

    void compareMqtt(const MqttConfig::TMQTT &a, const MqttConfig::TMQTT &b, quint64 baseA,
                     quint64 baseB)
    {
        compareRecord(MqttLayout::kFixedPart, QStringLiteral("MQTT configuration"), a, b, baseA);
        compareList(MqttLayout::kTopicReference, "MQTT topic filter", a.Topic_Filters,
                    b.Topic_Filters, baseA + a.Topic_Filters_Add, baseB + b.Topic_Filters_Add);
        compareList(MqttLayout::kQoSEntry, "MQTT topic filter QoS", a.Topic_Filter_QoS,
                    b.Topic_Filter_QoS, baseA + a.Topic_Filter_QoS_Add,
                    baseB + b.Topic_Filter_QoS_Add);
        compareList(MqttLayout::kSubscribeRecord, "MQTT subscribe record", a.Subscribe_Data,
                    b.Subscribe_Data, baseA + a.Subscribe_Data_Add, baseB + b.Subscribe_Data_Add);
        compareList(MqttLayout::kPublishRecord, "MQTT publish record", a.Publish_Data,
                    b.Publish_Data, baseA + a.Publish_Data_Add, baseB + b.Publish_Data_Add);
    }

    // Bytes of an image that differ although no field above differs: named by their address,
    // so that nothing that differs goes unsaid.
    void compareRest(const QString &image, const QByteArray &a, const QByteArray &b,
                     quint64 deviceAddress, bool named)
    {
        if (named || a == b)
            return;
        qsizetype first = 0;
        const qsizetype common = std::min(a.size(), b.size());
        while (first < common && a[first] == b[first])
            ++first;
        const auto size = [](const QByteArray &bytes) {
            return QStringLiteral("%1 bytes").arg(bytes.size());
        };
        add(image, QStringLiteral("bytes that no field names"), "first differing byte",
            deviceAddress + quint64(first), false,
            a.size() == b.size() ? QString::number(quint8(a[first])) : size(a),
            a.size() == b.size() ? QString::number(quint8(b[first])) : size(b));
    }
};

bool namesImage(const QList<ImageFieldChange> &fields, const QString &image)
{
    return std::any_of(fields.begin(), fields.end(),
                       [&image](const ImageFieldChange &change) { return change.image == image; });
}

} // namespace

ImageChanges compareDeviceImages(const DeviceImages &before, const DeviceImages &after)
{
    Comparison comparison;
    comparison.result.state = ImageChanges::State::Compared;
    const Result<DeviceImageContent> a = readDeviceImages(before.bank1, before.bank2);
    const Result<DeviceImageContent> b = readDeviceImages(after.bank1, after.bank2);
    if (a && b) {
        comparison.compareBlocks(a->block, b->block);
        comparison.compareCanopen(a->canopen, b->canopen);
        comparison.compareMqtt(a->mqtt.record, b->mqtt.record, a->block.mqttAddress,
                               b->block.mqttAddress);
    }
    const QList<ImageFieldChange> &named = comparison.result.fields;
    comparison.compareRest(kBank1, before.bank1, after.bank1, BlockLayout::kDeviceAddress,
                           namesImage(named, kBank1));
    comparison.compareRest(kBank2, before.bank2, after.bank2, kTableAreaAddress,
                           namesImage(named, kBank2) || comparison.result.movedPlaces > 0);
    return comparison.result;
}

ImageChanges compareImageFolders(const QString &binBefore, const QString &binAfter)
{
    ImageChanges changes;
    for (const QString &folder : {binBefore, binAfter})
        for (const QString &name : {kBank1, kBank2})
            if (!QFileInfo::exists(joinPath(folder, name))) {
                changes.state = ImageChanges::State::NotCompiled;
                changes.note = QCoreApplication::translate("ProjectCompare", "%1 is not there")
                                   .arg(QDir::toNativeSeparators(joinPath(folder, name)));
                return changes;
            }
    const Result<DeviceImages> before = ImageCompiler::readImagePair(binBefore);
    const Result<DeviceImages> after = ImageCompiler::readImagePair(binAfter);
    for (const Result<DeviceImages> *pair : {&before, &after})
        if (!*pair) {
            changes.state = ImageChanges::State::Unreadable;
            changes.note = pair->error().message;
            return changes;
        }
    return compareDeviceImages(*before, *after);
}
