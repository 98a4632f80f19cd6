// What the virtual gateway takes from a broker: a received payload written into OUT through a
// subscribe row's template and type, topics matched against filters, and the publish text of
// IN bytes read back.
//
// Input: a header of 5 bytes (type code, length low and high, position low and high), then
// five texts, each a length byte and that many bytes: the row's template, the received
// payload, the IN bytes of the row, a topic filter and a topic. Texts cut short by the end of
// the input are taken as far as they go.

#include "fuzz_support.h"
#include "virtual_gateway/gateway_config.h"
#include "virtual_gateway/payload.h"

// standard
#include <array>
#include <cmath>
#include <cstring>

namespace {

struct Reader
{
    const uint8_t *data;
    size_t size;

    quint8 byte() { return size == 0 ? 0 : (--size, *data++); }
    QByteArray text()
    {
        const size_t n = std::min<size_t>(byte(), size);
        QByteArray t(reinterpret_cast<const char *>(data), qsizetype(n));
        data += n;
        size -= n;
        return t;
    }
};

// The levels of an MQTT name, empty ones kept ("a//b" has three, "" one).
QList<QByteArrayView> levels(QByteArrayView name)
{
    QList<QByteArrayView> parts;
    qsizetype at = 0;
    for (;;) {
        const qsizetype slash = name.indexOf('/', at);
        if (slash < 0) {
            parts.append(name.sliced(at));
            return parts;
        }
        parts.append(name.sliced(at, slash - at));
        at = slash + 1;
    }
}

// MQTT 3.1.1 matching written level list against level list, to hold the gateway's own to.
bool referenceMatch(QByteArrayView filter, QByteArrayView topic)
{
    if (topic.startsWith('$') && (filter.startsWith('+') || filter.startsWith('#')))
        return false;
    const QList<QByteArrayView> f = levels(filter);
    const QList<QByteArrayView> t = levels(topic);
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f[i] == "#")
            return i == f.size() - 1;
        if (i >= t.size() || (f[i] != "+" && f[i] != t[i]))
            return false;
    }
    return f.size() == t.size();
}

bool isNan(payload::DataType type, QByteArrayView bytes)
{
    if (type != payload::DataType::Float)
        return false;
    if (bytes.size() == 4) {
        float f;
        std::memcpy(&f, bytes.data(), 4);
        return std::isnan(f);
    }
    double d;
    std::memcpy(&d, bytes.data(), 8);
    return std::isnan(d);
}

using Area = std::array<quint8, kGatewayAreaSize>;

// Writes a received payload into out as the gateway does and checks that only the row's
// bytes changed, and that a refused payload changed none. Gives what was written.
Result<QByteArray> receive(Area &out, const payload::InputTemplate &templ, payload::DataType type,
                           quint32 position, quint32 length, QByteArrayView body)
{
    const Area before = out;
    const Result<QByteArray> value = payload::receivedValue(templ, type, length, body);
    if (value) {
        FUZZ_EXPECT(value->size() == qsizetype(length), "the value has the row's length");
        FUZZ_EXPECT(payload::sizeProblem(type, length).isEmpty(),
                    "a size the type cannot have is refused");
        std::copy(value->begin(), value->end(), out.begin() + position);
    } else {
        FUZZ_EXPECT(!value.error().message.isEmpty(), "a refusal says why");
    }
    for (quint32 i = 0; i < quint32(kGatewayAreaSize); ++i) {
        const bool inRow = value && i >= position && i < position + length;
        if (!inRow)
            FUZZ_EXPECT(out[i] == before[i], "OUT changed outside the row's bytes");
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    const payload::DataType type = *payload::dataTypeOf(in.byte() % 5);
    const quint32 lengthSeed = in.byte() | quint32(in.byte()) << 8;
    const bool isText = type == payload::DataType::String || type == payload::DataType::Base64;
    // numbers 0 ... 11, texts 0 ... 299: every size the type takes and some it does not
    const quint32 length = lengthSeed % (isText ? 300 : 12);
    const quint32 positionSeed = in.byte() | quint32(in.byte()) << 8;
    const quint32 position = positionSeed % (quint32(kGatewayAreaSize) - length + 1);
    const QByteArray templ = in.text();
    const QByteArray body = in.text();
    QByteArray inBytes = in.text();
    const QByteArray filter = in.text();
    const QByteArray topic = in.text();

    // OUT as it might be: not all zero, so a stray write of zeros shows too
    Area out;
    for (int i = 0; i < kGatewayAreaSize; ++i)
        out[size_t(i)] = quint8(i * 7 + 3);

    const Result<payload::InputTemplate> input = payload::splitInputTemplate(templ);
    if (input) {
        FUZZ_EXPECT(input->before.size() + input->after.size() <= templ.size(),
                    "the template's literal texts are parts of it");
        (void)receive(out, *input, type, position, length, body);
    } else {
        FUZZ_EXPECT(!input.error().message.isEmpty(), "a refused template says why");
    }

    // publish: IN bytes of the row's length formatted by type and filled into a template
    if (payload::sizeProblem(type, length).isEmpty()) {
        QByteArray bytes(qsizetype(length), '\0');
        for (qsizetype i = 0; i < bytes.size() && !inBytes.isEmpty(); ++i)
            bytes[i] = inBytes[i % inBytes.size()];
        const QByteArray text = payload::formatValue(type, bytes);
        if (type == payload::DataType::String) {
            FUZZ_EXPECT(!text.contains('\0'), "a String text stops at the first zero byte");
            FUZZ_EXPECT(QString::fromUtf8(text).toUtf8() == text, "a String text is UTF-8");
        } else if (!isNan(type, bytes)) {
            // a publish received back through the same template gives the same bytes (an
            // empty template publishes nothing, so the value alone stands in for it)
            const QByteArray both = input && !templ.isEmpty() ? templ : QByteArray("$VALUE$");
            const Result<payload::InputTemplate> same = payload::splitInputTemplate(both);
            FUZZ_EXPECT(bool(same), "a template accepted once is accepted again");
            const QByteArray published = payload::fillTemplate(both, text);
            const Result<QByteArray> back = receive(out, *same, type, position, length, published);
            FUZZ_EXPECT(bool(back), "a published value is received back");
            FUZZ_EXPECT(*back == bytes, "a published value reads back as the same bytes");
            FUZZ_EXPECT(std::memcmp(out.data() + position, bytes.constData(), length) == 0,
                        "the value is in OUT at the row's position");
        }
    }

    // topics
    const bool matches = payload::topicMatches(filter, topic);
    FUZZ_EXPECT(matches == referenceMatch(filter, topic), "topic matching as MQTT 3.1.1");
    if (!filter.contains('+') && !filter.contains('#'))
        FUZZ_EXPECT(matches == (filter == topic), "a filter without wildcards is the topic");
    if (!topic.contains('+') && !topic.contains('#'))
        FUZZ_EXPECT(payload::topicMatches(topic, topic), "a topic matches itself");
    return 0;
}
