/*
 * Turns the bytes of an EDS or DCF file into an EdsDevice. Reader first decodes the text and
 * splits it into Section and Entry records that view into that text. It indexes sections by
 * lower-case name, by object index in an IndexTable, and by a packed kind/index/sub key. It then
 * reads file and device info, the objects with their sub-objects, and the object lists, in that
 * order, and sorts the problems by line. readObjectLists relies on the objects that readObjects
 * leaves sorted by index. The public functions look up data types and access words, evaluate
 * numbers with $NODEID, and derive PDOs from the communication and mapping objects.
 */
#include "canopen/eds_reader.h"

#include "base/atomic_file.h"
#include "base/hex_digit.h"

// Qt
#include <QDir>
#include <QHash>
#include <QStringDecoder>

// standard
#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Each entry is a code, the format's name and the byte size. Size 0 marks types whose length
// varies (strings, DOMAIN). Codes missing here, such as 0x000E, get no entry, so edsDataType
// returns null for them.
constexpr EdsDataType kDataTypes[] = {
    {0x0001, "BOOLEAN", 1},         {0x0002, "INTEGER8", 1},       {0x0003, "INTEGER16", 2},
    {0x0004, "INTEGER32", 4},       {0x0005, "UNSIGNED8", 1},      {0x0006, "UNSIGNED16", 2},
    {0x0007, "UNSIGNED32", 4},      {0x0008, "REAL32", 4},         {0x0009, "VISIBLE_STRING", 0},
    {0x000A, "OCTET_STRING", 0},    {0x000B, "UNICODE_STRING", 0}, {0x000C, "TIME_OF_DAY", 6},
    {0x000D, "TIME_DIFFERENCE", 6}, {0x000F, "DOMAIN", 0},         {0x0010, "INTEGER24", 3},
    {0x0011, "REAL64", 8},          {0x0012, "INTEGER40", 5},      {0x0013, "INTEGER48", 6},
    {0x0014, "INTEGER56", 7},       {0x0015, "INTEGER64", 8},      {0x0016, "UNSIGNED24", 3},
    {0x0018, "UNSIGNED40", 5},      {0x0019, "UNSIGNED48", 6},     {0x001A, "UNSIGNED56", 7},
    {0x001B, "UNSIGNED64", 8},
};

using Text = std::string_view;

// Newline is left out because split cuts lines at it. '\r' is in the set so that a CR LF line
// loses its CR when trimmed.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

Text trimmed(Text text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Folds ASCII letters only. Bytes of 0x80 and above stay as they are, so UTF-8 or Latin-1 text
// compares byte for byte.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether text equals word (lower case) without regard to case.
bool sameWord(Text text, Text word)
{
    // Only text is folded, so word must be written in lower case: "SUB" matches "sub", but a word
    // of "Sub" could never match.
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

// text as hexadecimal digits only (no prefix), at most 8 of them.
std::optional<quint32> hexOnly(Text text)
{
    // At most 8 digits, so the value fits in quint32 with no overflow. "1A00" gives 0x1A00, while
    // "" and "1G" give nothing.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(uchar(c));
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return value;
}

// The number grammar of resolveEdsNumber over any character type.
template <typename Char>
std::optional<qint64> evaluate(const Char *at, const Char *end, std::optional<int> nodeId)
{
    // Only spaces and tabs are skipped between terms. A term is $NODEID in any case, a decimal, 0x
    // hexadecimal or 0-led octal number, joined by + or -. With node 5, "$NODEID + 0x180" gives 5
    // + 384 = 389.
    const auto skipBlanks = [&] {
        while (at < end && (*at == ' ' || *at == '\t'))
            ++at;
    };
    qint64 total = 0;
    bool first = true;
    skipBlanks();
    if (at == end)
        return std::nullopt;
    while (at < end) {
        bool negative = false;
        if (*at == '+' || *at == '-') {
            negative = *at == '-';
            ++at;
            skipBlanks();
        } else if (!first) {
            return std::nullopt;
        }
        if (at == end)
            return std::nullopt;
        qint64 term = 0;
        if (*at == '$') {
            // Compared letter by letter after folding to lower case, so "$NODEID", "$NodeId" and
            // "$nodeid" all match.
            constexpr char kNodeId[] = "$nodeid";
            constexpr qsizetype kLength = sizeof(kNodeId) - 1;
            if (end - at < kLength)
                return std::nullopt;
            for (qsizetype i = 0; i < kLength; ++i) {
                const Char c = at[i];
                const char16_t folded =
                    c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : char16_t(c);
                if (folded != char16_t(kNodeId[i]))
                    return std::nullopt;
            }
            at += kLength;
            // Without a node ID a $NODEID term makes the whole text fail. pdoValue uses this to
            // tell a text that only lacks a node from a wrong one.
            if (!nodeId)
                return std::nullopt;
            term = *nodeId;
        } else {
            int base = 10;
            // A lone "0" or a "0" before a non-digit stays decimal, so "0" gives 0 and "0+1" gives
            // 1. "017" is octal 15.
            if (*at == '0' && end - at > 1 && (at[1] == 'x' || at[1] == 'X')) {
                base = 16;
                at += 2;
            } else if (*at == '0' && end - at > 1 && at[1] >= '0' && at[1] <= '9') {
                base = 8;
                ++at;
            }
            const Char *digits = at;
            quint64 value = 0;
            while (at < end) {
                // A digit beyond the base ends the run. In "08", the 8 stops octal with no digits
                // read, and the check below rejects it.
                const int digit = hexDigitValue(char16_t(*at));
                if (digit < 0 || digit >= base)
                    break;
                // The value is kept at or below qint64's maximum, so the cast to term below cannot
                // change it.
                if (__builtin_mul_overflow(value, quint64(base), &value) ||
                    __builtin_add_overflow(value, quint64(digit), &value) ||
                    value > quint64(std::numeric_limits<qint64>::max()))
                    return std::nullopt;
                ++at;
            }
            // "08" is no octal number, and a prefix needs digits
            if (at == digits || (at < end && hexDigitValue(char16_t(*at)) >= 0))
                return std::nullopt;
            term = qint64(value);
        }
        // Each term is added or subtracted with an overflow check. "-5" gives -5, and
        // "0x7FFFFFFFFFFFFFFF+1" fails.
        if (negative ? __builtin_sub_overflow(total, term, &total)
                     : __builtin_add_overflow(total, term, &total))
            return std::nullopt;
        first = false;
        skipBlanks();
    }
    return total;
}

// Keys and values of the file are bytes, so the char instantiation of evaluate reads them. Without
// nodeId, $NODEID in a key fails.
std::optional<qint64> number(Text text, std::optional<int> nodeId = {})
{
    return evaluate(text.data(), text.data() + text.size(), nodeId);
}

QString quoted(Text text)
{
    // At most 40 bytes are shown, read as Latin-1, with "..." after a longer text, so a garbled
    // line keeps its message short.
    constexpr size_t kShown = 40;
    const QString shown =
        QString::fromLatin1(text.data(), qsizetype(std::min(text.size(), kShown)));
    return QStringLiteral("\"%1%2\"")
        .arg(shown, text.size() > kShown ? QStringLiteral("...") : QString());
}

// "0x1A00": upper-case digits, at least four.
QString hex4(quint32 value)
{
    // 0x1A gives "0x001A", and a value over four digits keeps them all: 0x12345 gives "0x12345".
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Set by classify from the section's name, and it decides which map addSection files the section
// under.
enum class SectionKind : quint8
{
    Named,         // [DeviceInfo] and the like, and any section this reader does not know
    Object,        // [1000]
    Sub,           // [1018sub1]
    Names,         // [1003Name]
    Values,        // [1003Value]
    Links,         // [1003ObjectLinks]
    SubBeyondByte, // [1003sub100]: no sub-index
};

// The keys of object sections, told apart once per line so that looking one up compares
// numbers; Other is any other key.
enum class Key : quint8
{
    // The values 0 to 15 index kKeyNames and m_slots and give bit positions in closeSection's
    // 32-bit mask, so those tables must grow with this list.
    Other,
    ParameterName,
    ObjectType,
    DataType,
    AccessType,
    DefaultValue,
    PDOMapping,
    LowLimit,
    HighLimit,
    SubNumber,
    CompactSubObj,
    ParameterValue,
    Denotation,
    ObjectLinks,
    NrOfEntries,
    SupportedObjects,
};

// Unlike sameWord, both sides are folded, since neither the file's keys nor the key names asked
// for are lower case.
bool sameKey(Text a, Text b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The format's spelling of each key but Other.
constexpr Text kKeyNames[] = {
    "",           "ParameterName", "ObjectType",    "DataType",
    "AccessType", "DefaultValue",  "PDOMapping",    "LowLimit",
    "HighLimit",  "SubNumber",     "CompactSubObj", "ParameterValue",
    "Denotation", "ObjectLinks",   "NrOfEntries",   "SupportedObjects",
};

Key keyOf(Text key)
{
    // The shortest known names (DataType, LowLimit) have 8 letters, so anything shorter cannot be
    // one.
    if (key.size() < 8)
        return Key::Other;
    // the length and the first letter leave one name to compare at most
    Key candidate = Key::Other;
    const char first = lower(key.front());
    switch (key.size()) {
    case 8:
        candidate = first == 'd' ? Key::DataType : first == 'l' ? Key::LowLimit : Key::Other;
        break;
    case 9:
        candidate = first == 'h' ? Key::HighLimit : first == 's' ? Key::SubNumber : Key::Other;
        break;
    case 10:
        candidate = first == 'o'   ? Key::ObjectType
                    : first == 'a' ? Key::AccessType
                    : first == 'p' ? Key::PDOMapping
                    : first == 'd' ? Key::Denotation
                                   : Key::Other;
        break;
    case 11:
        candidate = first == 'o' ? Key::ObjectLinks : first == 'n' ? Key::NrOfEntries : Key::Other;
        break;
    case 12:
        candidate = first == 'd' ? Key::DefaultValue : Key::Other;
        break;
    case 13:
        candidate = first == 'p'   ? Key::ParameterName
                    : first == 'c' ? Key::CompactSubObj
                                   : Key::Other;
        break;
    case 14:
        candidate = first == 'p' ? Key::ParameterValue : Key::Other;
        break;
    case 16:
        candidate = first == 's' ? Key::SupportedObjects : Key::Other;
        break;
    default:
        break;
    }
    // The candidate must still match in full: "datatype" is DataType, while "DataSize", of the
    // same length and first letter, is Other.
    return candidate != Key::Other && sameKey(key, kKeyNames[size_t(candidate)]) ? candidate
                                                                                 : Key::Other;
}

// A key to look up: a known one by number, any other by its name.
struct KeyRef
{
    // A known key keeps the format's spelling for messages. A text key still goes through keyOf,
    // so "DataType" given as text takes the fast lookup too.
    KeyRef(Key known) : id(known), name(kKeyNames[size_t(known)]) {}
    KeyRef(Text text) : id(keyOf(text)), name(text) {}
    KeyRef(const char *text) : KeyRef(Text(text)) {}
    KeyRef(const std::string &text) : KeyRef(Text(text)) {}

    Key id;
    // Views either static text or the caller's string. For the std::string constructor, that
    // string must outlive the KeyRef, as the locals in readDeviceInfo do across each call.
    Text name;
};

// One KEY=VALUE line of a kept section. key and value view into m_text, trimmed of blanks, and id
// is keyOf(key), computed once in split.
struct Entry
{
    Text key;
    Text value;
    // Counted from 1, as problems report it.
    int line;
    Key id;
};

// A kept section header. Its keys are m_entries[firstEntry, firstEntry + entryCount), and
// closeSection sets the count when the next header or the end arrives.
struct Section
{
    SectionKind kind = SectionKind::Named;
    // Set for every name that starts with four hex digits, but looked up only for the numbered
    // kinds.
    quint16 index = 0;
    quint8 sub = 0;
    Text name;
    int line = 0;
    size_t firstEntry = 0;
    size_t entryCount = 0;
};

// What is known of one index.
struct IndexSlot
{
    // A position in m_sections, -1 until the object's [XXXX] section is kept.
    int section = -1;        // its object section
    // A position in m_device.objects before the final sort by index, used only while readObjects
    // links sub sections to objects.
    int object = -1;         // its object in the device
    // Counted in readObjects only to reserve the object's sub-objects.
    quint16 subSections = 0; // sub sections of the index
    // Holds 0 to 254 once read, so qint16 suffices.
    qint16 compact = -1;     // CompactSubObj; -1: not read yet
    quint16 index = 0;
    bool used = false;
};

// The slots of the indexes a file names, open addressing in a table twice as large as the
// section headers can be many: a small file gets a small table, a large one a slot for every
// index.
class IndexTable
{
public:
    void reset(size_t sections)
    {
        // Grows by doubling, so the size stays a power of two and m_mask works as a modulus. For
        // 10 headers, the size grows from 16 to 32, the first power of two of at least 20.
        size_t size = 16;
        while (size < 2 * std::min<size_t>(sections, 0x10000))
            size <<= 1;
        // From 0x8000 headers on, the size reaches 0x10000 and each possible index gets its own
        // slot, with no probing.
        m_direct = size >= 0x10000;
        m_slots.assign(m_direct ? 0x10000 : size, IndexSlot{});
        m_mask = m_slots.size() - 1;
    }

    // The slot of index, made when it is not there yet.
    IndexSlot &slot(quint16 index)
    {
        IndexSlot *at = probe(index);
        // Claims the slot on first use. A lookup through find never claims one.
        if (!at->used) {
            at->used = true;
            at->index = index;
        }
        return *at;
    }

    const IndexSlot *find(quint16 index) const
    {
        // probe only walks the table and returns a pointer, so casting away const here changes
        // nothing.
        const IndexSlot *at = const_cast<IndexTable *>(this)->probe(index);
        return at->used ? at : nullptr;
    }

private:
    IndexSlot *probe(quint16 index)
    {
        if (m_direct)
            return &m_slots[index];
        // Linear probing from a multiplicative hash, wrapped by the mask. Each used slot comes
        // from a section header, and the table has at least twice as many slots as the text has
        // '[' characters, so an empty slot ends every walk.
        size_t at = (size_t(index) * 40503u) & m_mask;
        while (m_slots[at].used && m_slots[at].index != index)
            at = (at + 1) & m_mask;
        return &m_slots[at];
    }

    // Sixteen empty slots with mask 15 let the table be probed before reset is called.
    std::vector<IndexSlot> m_slots = std::vector<IndexSlot>(16);
    size_t m_mask = 15;
    bool m_direct = false;
};

// Reads the text into sections and keys, then the device from them; every problem goes into
// the device with its place.
class Reader
{
public:
    // Decoding in the constructor sets m_text before read splits it, and sets m_latin1 before any
    // problem turns text into strings.
    Reader(QByteArrayView bytes, const QString &path)
    {
        m_device.path = path;
        decode(bytes);
    }

    // hasSections lets readEdsFile refuse a file with no section, while parseEds returns such a
    // device with its single problem.
    EdsDevice read(bool *hasSections)
    {
        split();
        *hasSections = !m_sections.empty();
        if (m_sections.empty()) {
            problem(1, {}, {}, QStringLiteral("holds no section: not an EDS or DCF file"));
            return std::move(m_device);
        }
        // Order matters: readObjectLists finds objects through m_device.object, a binary search
        // over the objects that readObjects sorts last.
        readFileInfo();
        readDeviceInfo();
        readObjects();
        readObjectLists();
        // in the order of the file, whichever step found them
        std::stable_sort(m_device.problems.begin(), m_device.problems.end(),
                         [](const EdsProblem &a, const EdsProblem &b) { return a.line < b.line; });
        return std::move(m_device);
    }

private:
    // text layer

    void decode(QByteArrayView bytes)
    {
        const auto starts = [&](const char *bom, qsizetype size) {
            return bytes.size() >= size && std::memcmp(bytes.data(), bom, size_t(size)) == 0;
        };
        // A UTF-8 byte order mark is skipped. The view still points into the caller's bytes, which
        // must stay alive while the Reader runs.
        if (starts("\xEF\xBB\xBF", 3)) {
            bytes = bytes.sliced(3);
        } else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
            // UTF-16 text, named by its mark, is converted to UTF-8 and kept in m_storage, so the
            // Text views point into storage the Reader owns.
            QStringDecoder decoder(starts("\xFF\xFE", 2) ? QStringConverter::Utf16LE
                                                         : QStringConverter::Utf16BE);
            const QString text = decoder.decode(bytes.sliced(2));
            m_storage = text.toUtf8();
            bytes = m_storage;
        } else {
            // The choice holds for the whole file: one byte sequence that is not valid UTF-8 makes
            // every string read as Latin-1.
            m_latin1 = !bytes.isValidUtf8();
        }
        m_text = Text(bytes.data(), size_t(bytes.size()));
    }

    QString string(Text text) const
    {
        return m_latin1 ? QString::fromLatin1(text.data(), qsizetype(text.size()))
                        : QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

    void problem(int line, Text section, Text key, const QString &what)
    {
        // Past kMaxProblems, problems are only counted. The cap counts in call order, not line
        // order, so the kept problems depend on which step found them first.
        if (m_device.problems.size() >= EdsDevice::kMaxProblems) {
            ++m_device.problemsLeftOut;
            return;
        }
        m_device.problems.append({line, string(section), string(key), what});
    }

    void problem(const Entry &entry, const Section &section, const QString &what)
    {
        problem(entry.line, section.name, entry.key, what);
    }

    // Examples: "1018sub1" becomes Sub 0x1018/1. "1003sub100" becomes SubBeyondByte. "1003Name"
    // becomes Names. "DeviceInfo" stays Named because "Devi" is not hex.
    static void classify(Section &section)
    {
        const Text name = section.name;
        if (name.size() < 4)
            return;
        const std::optional<quint32> index = hexOnly(name.substr(0, 4));
        if (!index)
            return;
        const Text rest = name.substr(4);
        section.index = quint16(*index);
        if (rest.empty()) {
            section.kind = SectionKind::Object;
        } else if (rest.size() > 3 && sameWord(rest.substr(0, 3), "sub")) {
            const std::optional<quint32> sub = hexOnly(rest.substr(3));
            if (sub && *sub <= 0xFF) {
                section.kind = SectionKind::Sub;
                section.sub = quint8(*sub);
            } else if (sub) {
                section.kind = SectionKind::SubBeyondByte;
            }
        } else if (sameWord(rest, "name")) {
            section.kind = SectionKind::Names;
        } else if (sameWord(rest, "value")) {
            section.kind = SectionKind::Values;
        } else if (sameWord(rest, "objectlinks")) {
            section.kind = SectionKind::Links;
        }
    }

    // Lines into sections and keys: a line is blank, a comment (";" first), a section header
    // "[NAME]" or "KEY=VALUE", blanks around each part ignored, CR LF or LF.
    void split()
    {
        const char *at = m_text.data();
        const char *const end = at + m_text.size();
        // Newlines plus one is an upper bound on the lines, so m_entries is never reallocated
        // during the split.
        const size_t lines = size_t(std::count(m_text.begin(), m_text.end(), '\n')) + 1;
        m_entries.reserve(lines);
        // Each header holds a '[', so this count bounds the indexes that IndexTable must hold.
        m_byIndex.reset(size_t(std::count(m_text.begin(), m_text.end(), '[')));
        // Only a guess of one section per four lines; m_sections grows past it if needed.
        m_sections.reserve(lines / 4 + 1);
        int line = 0;
        bool inSection = false; // false before the first section and inside one that is skipped
        // Only keys before any header are reported. Once a header has been seen, the keys of a
        // skipped section are dropped in silence.
        bool reportOutside = true;
        while (at < end) {
            ++line;
            const void *found = std::memchr(at, '\n', size_t(end - at));
            const char *lineEnd = found ? static_cast<const char *>(found) : end;
            const Text text = trimmed(Text(at, size_t(lineEnd - at)));
            // Moved past the newline before any check, so each continue below starts on the next
            // line.
            at = found ? lineEnd + 1 : end;
            if (text.empty() || text.front() == ';')
                continue;
            if (text.front() == '[') {
                // Closes the previous section even when this header is bad, so its key count is
                // set.
                closeSection();
                // The name ends at the first ']', and anything after it on the line is ignored, as
                // in "[1000] x".
                const size_t close = text.find(']');
                if (close == Text::npos) {
                    problem(
                        line, {}, {},
                        QStringLiteral("the section header %1 has no closing ]").arg(quoted(text)));
                    // Keys after a header without ']' belong to no section and are dropped.
                    inSection = false;
                    reportOutside = false;
                    continue;
                }
                Section section;
                section.name = trimmed(text.substr(1, close - 1));
                section.line = line;
                section.firstEntry = m_entries.size();
                classify(section);
                inSection = addSection(section);
                reportOutside = false;
                continue;
            }
            // The key ends at the first '=', so a value may itself hold '='.
            const size_t equals = text.find('=');
            if (equals == Text::npos) {
                // Reported only inside a kept section, so the lines of a skipped or repeated
                // section raise nothing more.
                if (inSection)
                    problem(line, m_sections.back().name, {},
                            QStringLiteral("%1 is neither a section header nor KEY=VALUE")
                                .arg(quoted(text)));
                continue;
            }
            const Text key = trimmed(text.substr(0, equals));
            const Entry entry{key, trimmed(text.substr(equals + 1)), line, keyOf(key)};
            if (!inSection) {
                if (reportOutside)
                    problem(line, {}, entry.key, QStringLiteral("a key before the first section"));
                continue;
            }
            m_entries.push_back(entry);
        }
        closeSection();
    }

    // Keeps the first of two sections of the same name (without regard to case, and for
    // objects by number: [1A00] and [1a00] are one).
    bool addSection(const Section &section)
    {
        // Such a section is never stored, so its keys are dropped by the false result.
        if (section.kind == SectionKind::SubBeyondByte) {
            problem(section.line, section.name, {},
                    QStringLiteral("the sub-index is beyond 0xFF; the section is ignored"));
            return false;
        }
        bool repeated = false;
        if (section.kind == SectionKind::Named) {
            // Named sections are stored under their lower-cased name, which is why named() must be
            // given a lower-case name.
            QByteArray key(section.name.data(), qsizetype(section.name.size()));
            key = key.toLower();
            repeated = m_namedAt.contains(key);
            if (!repeated)
                m_namedAt.insert(key, int(m_sections.size()));
        } else if (section.kind == SectionKind::Object) {
            IndexSlot &slot = m_byIndex.slot(section.index);
            // A section index of -1 means the index has no [XXXX] section yet. A slot may already
            // exist from an earlier lookup.
            repeated = slot.section >= 0;
            if (!repeated)
                slot.section = int(m_sections.size());
        } else {
            // Packs the kind into the top byte, the index into the middle 16 bits and the
            // sub-index into the low byte. [1018sub1], kind Sub (2), gives 0x02101801.
            const quint32 key =
                quint32(section.kind) << 24 | quint32(section.index) << 8 | section.sub;
            if (m_numberedAt.isEmpty())
                m_numberedAt.reserve(qsizetype(m_text.size() / 128));
            repeated = m_numberedAt.contains(key);
            if (!repeated)
                m_numberedAt.insert(key, int(m_sections.size()));
        }
        if (repeated) {
            problem(section.line, section.name, {},
                    QStringLiteral("the section is there twice; the first one counts"));
            return false;
        }
        m_sections.push_back(section);
        // Only a kept section is open, so closeSection after a refused header does not touch the
        // section before it.
        m_open = true;
        return true;
    }

    void closeSection()
    {
        if (!m_open)
            return;
        m_open = false;
        Section &section = m_sections.back();
        section.entryCount = m_entries.size() - section.firstEntry;
        // A key given twice: the first one counts. Every known key is watched; the other keys
        // of a section of up to 32 keys too (a long list such as [OptionalObjects] only by
        // what it lists).
        const auto begin = m_entries.begin() + ptrdiff_t(section.firstEntry);
        const auto end = begin + ptrdiff_t(section.entryCount);
        const QString twice = QStringLiteral("the key is there twice; the first one counts");
        // One bit per known key. Key::Other is 0 and never sets a bit, and the values up to 15 fit
        // in 32 bits.
        quint32 seen = 0;
        for (auto i = begin; i != end; ++i) {
            if (i->id != Key::Other) {
                const quint32 bit = 1u << quint32(i->id);
                if (seen & bit)
                    problem(*i, section, twice);
                seen |= bit;
            } else if (section.entryCount <= 32) {
                for (auto j = begin; j != i; ++j)
                    if (j->id == Key::Other && sameKey(i->key, j->key)) {
                        problem(*i, section, twice);
                        break;
                    }
            }
        }
    }

    // Looks up a kept Named section. lowerName must already be lower case, as addSection stored
    // it.
    const Section *named(const char *lowerName) const
    {
        const auto it = m_namedAt.constFind(QByteArray(lowerName));
        return it == m_namedAt.cend() ? nullptr : &m_sections[size_t(*it)];
    }

    // Builds the same packed key as addSection. Names, Values and Links sections keep sub 0 from
    // classify, matching the default here.
    const Section *numbered(SectionKind kind, quint16 index, quint8 sub = 0) const
    {
        if (kind == SectionKind::Object) {
            const IndexSlot *slot = m_byIndex.find(index);
            return !slot || slot->section < 0 ? nullptr : &m_sections[size_t(slot->section)];
        }
        const auto it = m_numberedAt.constFind(quint32(kind) << 24 | quint32(index) << 8 | sub);
        return it == m_numberedAt.cend() ? nullptr : &m_sections[size_t(*it)];
    }

    // A view into m_entries, which split no longer changes once it returns.
    std::span<const Entry> entries(const Section &section) const
    {
        return {m_entries.data() + section.firstEntry, section.entryCount};
    }

    // The first entry of key in section (without regard to case), or null. Keys are named in
    // the format's spelling, which messages about a missing key use.
    const Entry *entry(const Section &section, KeyRef key) const
    {
        if (key.id != Key::Other) {
            // the known keys of the section read last, in one pass over it
            if (m_slotsOf != &section) {
                m_slots.fill(nullptr);
                for (const Entry &candidate : entries(section))
                    if (candidate.id != Key::Other && !m_slots[size_t(candidate.id)])
                        m_slots[size_t(candidate.id)] = &candidate;
                m_slotsOf = &section;
            }
            return m_slots[size_t(key.id)];
        }
        // Keys outside the Key list are found by a case-blind scan of the section.
        for (const Entry &candidate : entries(section))
            if (candidate.id == key.id &&
                (key.id != Key::Other || sameKey(candidate.key, key.name)))
                return &candidate;
        return nullptr;
    }

    // A value as text; the short ones (limits, defaults: "0", "0x00") repeat throughout a
    // file and share one string each.
    QString shortText(const Section &section, KeyRef key)
    {
        const Entry *found = entry(section, key);
        if (!found || found->value.empty())
            return QString();
        if (found->value.size() > 16)
            return string(found->value);
        quint32 hash = 2166136261u; // FNV-1a
        for (char c : found->value)
            hash = (hash ^ uchar(c)) * 16777619u;
        ShortValue &slot = m_short[(hash ^ (hash >> 16)) & 0xFF];
        // A collision replaces the slot's text. A fresh slot has a null string, so the first value
        // read always fills it.
        if (slot.text != found->value || slot.string.isNull()) {
            slot.text = found->value;
            slot.string = string(found->value);
        }
        return slot.string;
    }

    // A missing key gives a null string, and a key with an empty value gives an empty one.
    QString text(const Section &section, KeyRef key) const
    {
        const Entry *found = entry(section, key);
        return found ? string(found->value) : QString();
    }

    // The number of key, from low to high; nothing when the key is missing or empty (then a
    // problem when required) or not such a number (always a problem).
    std::optional<qint64> numberKey(const Section &section, KeyRef key, qint64 low, qint64 high,
                                    bool required = false)
    {
        const Entry *found = entry(section, key);
        if (!found || found->value.empty()) {
            // Names the key as the file wrote it when present, else in the format's spelling.
            if (required)
                problem(found ? found->line : section.line, section.name,
                        found ? found->key : key.name,
                        QStringLiteral("the key is missing or empty"));
            return std::nullopt;
        }
        const std::optional<qint64> value = number(found->value);
        if (!value || *value < low || *value > high) {
            problem(*found, section,
                    QStringLiteral("%1 is not a number from %2 to %3")
                        .arg(quoted(found->value))
                        .arg(low)
                        .arg(high));
            return std::nullopt;
        }
        return value;
    }

    // device layer

    void readFileInfo()
    {
        // Without a [FileInfo] section these fields stay empty and nothing is reported.
        const Section *info = named("fileinfo");
        if (!info)
            return;
        m_device.fileName = text(*info, "FileName");
        m_device.fileVersion = text(*info, "FileVersion");
        m_device.edsVersion = text(*info, "EDSVersion");
        m_device.description = text(*info, "Description");
        m_device.createdBy = text(*info, "CreatedBy");
        m_device.modifiedBy = text(*info, "ModifiedBy");
    }

    void readDeviceInfo()
    {
        constexpr qint64 kU32 = 0xFFFFFFFF;
        if (const Section *info = named("deviceinfo")) {
            m_device.vendorName = text(*info, "VendorName");
            m_device.productName = text(*info, "ProductName");
            m_device.orderCode = text(*info, "OrderCode");
            // A missing number stays unset with no problem. A number that is not a number, or is
            // beyond 32 bits, is reported and stays unset.
            const auto u32 = [&](Text key) -> std::optional<quint32> {
                if (const std::optional<qint64> value = numberKey(*info, key, 0, kU32))
                    return quint32(*value);
                return std::nullopt;
            };
            m_device.vendorNumber = u32("VendorNumber");
            m_device.productNumber = u32("ProductNumber");
            m_device.revisionNumber = u32("RevisionNumber");
            // Only a BaudRate_N key of 1 adds the rate. A missing key or 0 leaves it out, and any
            // other value is reported.
            for (int rate : {10, 20, 50, 125, 250, 500, 800, 1000}) {
                const std::string key = "BaudRate_" + std::to_string(rate);
                if (numberKey(*info, key, 0, 1).value_or(0) == 1)
                    m_device.baudRates.append(rate);
            }
            // Accepts from 0 to 512 PDOs, matching the 512 that edsDevicePdos looks for in each
            // direction.
            if (const std::optional<qint64> count = numberKey(*info, "NrOfRXPDO", 0, 512))
                m_device.rxPdoCount = int(*count);
            if (const std::optional<qint64> count = numberKey(*info, "NrOfTXPDO", 0, 512))
                m_device.txPdoCount = int(*count);
        }
        if (const Section *dummies = named("dummyusage")) {
            // Keys Dummy0001 to Dummy0007 fill dummyUsage[1..7]. Entry 0 is never set here, and
            // readMapping looks entries up by data type 1 to 7.
            for (int type = 1; type <= 7; ++type) {
                const std::string key = "Dummy000" + std::to_string(type);
                m_device.dummyUsage[size_t(type)] = numberKey(*dummies, key, 0, 1).value_or(0) == 1;
            }
        }
        if (const Section *comments = named("comments")) {
            // Reads Line1 up to LineN in order and stops at the first missing one, keeping the
            // lines before it.
            const qint64 lines = numberKey(*comments, "Lines", 0, 0xFFFF).value_or(0);
            for (qint64 i = 1; i <= lines; ++i) {
                const std::string key = "Line" + std::to_string(i);
                const Entry *line = entry(*comments, key);
                if (!line) {
                    problem(
                        comments->line, comments->name, {},
                        QStringLiteral("Lines says %1 lines; Line%2 is missing").arg(lines).arg(i));
                    break;
                }
                m_device.comments.append(string(line->value));
            }
        }
        // Both spellings of the section are tried, the one with a single m first.
        const Section *commissioning = named("devicecomissioning");
        if (!commissioning)
            commissioning = named("devicecommissioning");
        if (commissioning) {
            if (const std::optional<qint64> id = numberKey(*commissioning, "NodeID", 1, 127))
                m_device.nodeId = int(*id);
            m_device.nodeName = text(*commissioning, "NodeName");
            if (const std::optional<qint64> rate =
                    numberKey(*commissioning, "Baudrate", 0, 1000000))
                m_device.commissionedBaudRate = int(*rate);
        }
    }

    // Every type but Array, Record and DefStruct, including Domain and the default, holds one
    // value in the object's own section.
    static bool isVariable(EdsObjectType type)
    {
        return type != EdsObjectType::Array && type != EdsObjectType::Record &&
               type != EdsObjectType::DefStruct;
    }

    // The keys of one value, from a sub section or from the section of a VAR.
    EdsDeviceSubObject readValue(const Section &section, quint8 subIndex, EdsObjectType type,
                                 bool nameChecked = false)
    {
        EdsDeviceSubObject value;
        value.subIndex = subIndex;
        value.line = section.line;
        value.name = text(section, Key::ParameterName);
        // expandCompact passes true because the object loop has already reported a missing name
        // for that section.
        if (!nameChecked && !entry(section, Key::ParameterName))
            problem(section.line, section.name, "ParameterName",
                    QStringLiteral("the key is missing"));
        // only a VAR must say its type; a DOMAIN is one, a NULL object has none
        const bool needsType = type == EdsObjectType::Var;
        // A DOMAIN without DataType falls back to DOMAIN's code 0x000F, and any other object falls
        // back to 0.
        value.dataType = quint16(numberKey(section, Key::DataType, 0, 0xFFFF, needsType)
                                     .value_or(type == EdsObjectType::Domain ? 0x000F : 0));
        // A type that is not in the table leaves size at its default.
        if (const EdsDataType *basic = edsDataType(value.dataType))
            value.size = basic->size;
        if (const Entry *access = entry(section, Key::AccessType)) {
            static constexpr std::pair<Text, EdsAccess> kAccess[] = {
                {"ro", EdsAccess::ReadOnly},        {"wo", EdsAccess::WriteOnly},
                {"rw", EdsAccess::ReadWrite},       {"rwr", EdsAccess::ReadWriteRead},
                {"rww", EdsAccess::ReadWriteWrite}, {"const", EdsAccess::Const},
            };
            // The words differ, so at most one matches. "RW" gives ReadWrite, and "r" matches none
            // and is reported.
            for (const auto &[word, kind] : kAccess)
                if (sameWord(access->value, word))
                    value.access = kind;
            if (value.access == EdsAccess::Unknown)
                problem(*access, section,
                        QStringLiteral("%1 is none of ro, wo, rw, rwr, rww, const")
                            .arg(quoted(access->value)));
        } else if (needsType) {
            problem(section.line, section.name, "AccessType", QStringLiteral("the key is missing"));
        }
        // Only 1 maps. A missing key means not mappable, and other values are reported.
        value.pdoMapping = numberKey(section, Key::PDOMapping, 0, 1).value_or(0) == 1;
        value.lowLimit = shortText(section, Key::LowLimit);
        value.highLimit = shortText(section, Key::HighLimit);
        value.defaultValue = shortText(section, Key::DefaultValue);
        // A DCF's configured value is read in full, without the short-value cache.
        if (const Entry *configured = entry(section, Key::ParameterValue))
            value.parameterValue = string(configured->value);
        value.denotation = text(section, Key::Denotation);
        return value;
    }

    void readObjects()
    {
        QList<EdsDeviceObject> &objects = m_device.objects;
        qsizetype objectCount = 0;
        // A first pass counts objects to reserve room and counts sub sections per index to reserve
        // each object's sub-objects.
        for (const Section &section : m_sections) {
            objectCount += section.kind == SectionKind::Object ? 1 : 0;
            if (section.kind == SectionKind::Sub)
                ++m_byIndex.slot(section.index).subSections;
        }
        objects.reserve(objectCount);
        for (const Section &section : m_sections) {
            if (section.kind != SectionKind::Object)
                continue;
            EdsDeviceObject object;
            object.index = section.index;
            object.line = section.line;
            if (const std::optional<qint64> type = numberKey(section, Key::ObjectType, 0, 9)) {
                // Codes 0, 2 and 5 to 9 are taken. Any other code in range is reported, and
                // object.type keeps its default.
                if (*type == 0 || *type == 2 || (*type >= 5 && *type <= 9))
                    object.type = EdsObjectType(*type);
                else
                    problem(
                        *entry(section, Key::ObjectType), section,
                        QStringLiteral("%1 is none of 0, 2, 5 to 9; read as VAR (7)").arg(*type));
            }
            if (isVariable(object.type)) {
                // A VAR-like object's own section is its single value, stored as sub-index 0, and
                // the object takes that value's name.
                object.subObjects.append(readValue(section, 0, object.type));
                object.name = object.subObjects.front().name;
            } else {
                object.subObjects.reserve(m_byIndex.slot(object.index).subSections);
                object.name = text(section, Key::ParameterName);
                if (!entry(section, Key::ParameterName))
                    problem(section.line, section.name, "ParameterName",
                            QStringLiteral("the key is missing"));
            }
            // Recorded so the sub-section pass below can find the object by index.
            m_byIndex.slot(object.index).object = int(objects.size());
            objects.append(std::move(object));
        }

        // sub sections, in the order of the file; sorted per object below
        for (const Section &section : m_sections) {
            if (section.kind != SectionKind::Sub)
                continue;
            const IndexSlot *known = m_byIndex.find(section.index);
            // An index that has only sub sections has a slot but no object (-1), so those sections
            // are reported as orphans.
            const int at = known ? known->object : -1;
            if (at < 0) {
                problem(section.line, section.name, {},
                        QStringLiteral("there is no section [%1] for this sub-object")
                            .arg(string(section.name.substr(0, 4))));
                continue;
            }
            EdsDeviceObject &object = objects[at];
            if (isVariable(object.type)) {
                problem(section.line, section.name, {},
                        QStringLiteral("the object is no ARRAY or RECORD; the section is ignored"));
                continue;
            }
            // With CompactSubObj, expandCompact builds the sub-objects, so written sub sections
            // are refused here.
            if (compactCount(object) > 0) {
                problem(section.line, section.name, {},
                        QStringLiteral("the object has CompactSubObj; the section is ignored"));
                continue;
            }
            object.subObjects.append(readValue(section, section.sub, EdsObjectType::Var));
        }

        for (EdsDeviceObject &object : objects) {
            // Each object came from a kept Object section, so its own section is found here.
            const Section &section = *numbered(SectionKind::Object, object.index);
            readLinks(object);
            if (isVariable(object.type))
                continue;
            if (const int compact = compactCount(object); compact > 0) {
                expandCompact(object, section, compact);
                continue;
            }
            // Sorted so EdsDeviceObject::subObject can search by binary search. addSection has
            // already dropped repeated sub sections, so sub-indices do not repeat.
            std::sort(object.subObjects.begin(), object.subObjects.end(),
                      [](const EdsDeviceSubObject &a, const EdsDeviceSubObject &b) {
                          return a.subIndex < b.subIndex;
                      });
            // SubNumber=3 with only sub-indices 0 and 1 written is reported as "says 3; the file
            // has 2".
            if (const std::optional<qint64> declared = numberKey(section, Key::SubNumber, 0, 256);
                declared && *declared != object.subObjects.size())
                problem(*entry(section, Key::SubNumber), section,
                        QStringLiteral("SubNumber says %1 sub-objects; the file has %2")
                            .arg(*declared)
                            .arg(object.subObjects.size()));
            if (object.subObjects.isEmpty())
                problem(section.line, section.name, {},
                        QStringLiteral("the ARRAY or RECORD has no sub-object"));
        }
        const auto byIndex = [](const EdsDeviceObject &a, const EdsDeviceObject &b) {
            return a.index < b.index;
        };
        // EdsDevice::object searches by binary search over the index order. The check skips the
        // sort when the file already lists the objects in order.
        if (!std::is_sorted(objects.cbegin(), objects.cend(), byIndex))
            std::sort(objects.begin(), objects.end(), byIndex);
    }

    // CompactSubObj of object, 0 when it has none; read once per object (problems once).
    int compactCount(const EdsDeviceObject &object)
    {
        IndexSlot &slot = m_byIndex.slot(object.index);
        // Cached in the slot because both the sub-section pass and the final pass ask, and a bad
        // CompactSubObj should be reported only once.
        if (slot.compact >= 0)
            return slot.compact;
        const Section &section = *numbered(SectionKind::Object, object.index);
        // 254 gives sub-indices 0 to 254, which still fit in quint8.
        const int count = int(numberKey(section, Key::CompactSubObj, 0, 254).value_or(0));
        slot.compact = qint16(count);
        return count;
    }

    // Sub-index 0 holds the count; 1 to count take the object's own keys, their names from
    // [XXXXName] (else the object's name and the sub-index) and, in a DCF, their values from
    // [XXXXValue].
    void expandCompact(EdsDeviceObject &object, const Section &section, int count)
    {
        EdsDeviceSubObject first;
        // Sub-index 0 is made here as a read-only UNSIGNED8 whose default is the count, whatever
        // the section says.
        first.name = QStringLiteral("Number of entries");
        first.dataType = 0x0005;
        first.size = 1;
        first.access = EdsAccess::ReadOnly;
        first.defaultValue = QString::number(count);
        first.line = section.line;
        object.subObjects = {first};
        // The object's own keys give one model value. An object named "Outputs" with count 3 then
        // gets "Outputs 1" to "Outputs 3".
        const EdsDeviceSubObject model = readValue(section, 1, EdsObjectType::Var, true);
        for (int sub = 1; sub <= count; ++sub) {
            EdsDeviceSubObject value = model;
            value.subIndex = quint8(sub);
            value.name = QStringLiteral("%1 %2").arg(object.name).arg(sub);
            object.subObjects.append(value);
        }
        const auto perSub = [&](SectionKind kind, auto apply) {
            const Section *list = numbered(kind, object.index);
            if (!list)
                return;
            for (const Entry &line : entries(*list)) {
                // The count key of a list is skipped; every other key must be a sub-index number.
                if (sameWord(line.key, "nrofentries"))
                    continue;
                const std::optional<qint64> sub = number(line.key);
                if (!sub || *sub < 1 || *sub > count) {
                    problem(
                        line, *list,
                        QStringLiteral("not a sub-index from 1 to %1 (CompactSubObj)").arg(count));
                    continue;
                }
                // Sub-objects were built in order from 0, so position sub is sub-index sub.
                apply(object.subObjects[qsizetype(*sub)], line.value);
            }
        };
        perSub(SectionKind::Names,
               [this](EdsDeviceSubObject &value, Text name) { value.name = string(name); });
        perSub(SectionKind::Values, [this](EdsDeviceSubObject &value, Text configured) {
            value.parameterValue = string(configured);
        });
    }

    void readLinks(EdsDeviceObject &object)
    {
        const Section *links = numbered(SectionKind::Links, object.index);
        if (!links)
            return;
        // Not required: a missing ObjectLinks count only skips the check at the end.
        const std::optional<qint64> declared = numberKey(*links, "ObjectLinks", 0, 0xFFFF);
        for (const Entry &line : entries(*links)) {
            if (sameWord(line.key, "objectlinks"))
                continue;
            const std::optional<qint64> index = number(line.value);
            // Both the key and the value must be numbers, and the value must be an index from 0 to
            // 0xFFFF. "1=0x2000" links to 0x2000.
            if (!number(line.key) || !index || *index < 0 || *index > 0xFFFF) {
                problem(line, *links, QStringLiteral("not NUMBER=INDEX of a linked object"));
                continue;
            }
            object.objectLinks.append(quint16(*index));
        }
        if (declared && *declared != object.objectLinks.size())
            problem(*entry(*links, "ObjectLinks"), *links,
                    QStringLiteral("ObjectLinks says %1 links; the section has %2")
                        .arg(*declared)
                        .arg(object.objectLinks.size()));
    }

    // [MandatoryObjects], [OptionalObjects], [ManufacturerObjects]: every object listed has its
    // section, and SupportedObjects counts the list.
    void readObjectLists()
    {
        for (const char *name : {"mandatoryobjects", "optionalobjects", "manufacturerobjects"}) {
            const Section *list = named(name);
            if (!list)
                continue;
            const std::optional<qint64> declared =
                numberKey(*list, "SupportedObjects", 0, 0xFFFF, true);
            int listed = 0;
            for (const Entry &line : entries(*list)) {
                if (sameWord(line.key, "supportedobjects"))
                    continue;
                const std::optional<qint64> index = number(line.value);
                if (!number(line.key) || !index || *index < 0 || *index > 0xFFFF) {
                    problem(line, *list, QStringLiteral("not NUMBER=INDEX of an object"));
                    continue;
                }
                ++listed;
                // Looked up in the sorted objects. An index listed twice is counted twice.
                if (!m_device.object(quint16(*index)))
                    problem(line, *list,
                            QStringLiteral("lists the object %1, which has no section")
                                .arg(hex4(quint32(*index))));
            }
            if (declared && *declared != listed)
                problem(*entry(*list, "SupportedObjects"), *list,
                        QStringLiteral("SupportedObjects says %1 objects; the list has %2")
                            .arg(*declared)
                            .arg(listed));
        }
    }

    // Filled during read and moved out at its end, so a Reader reads once.
    EdsDevice m_device;
    QByteArray m_storage; // the text converted to UTF-8, when it came as UTF-16
    // Views either the caller's bytes or m_storage. Every Entry and Section name points into it.
    Text m_text;
    bool m_latin1 = false;
    // Not changed after split, so the Section pointers handed out by named, numbered and the key
    // cache stay valid.
    std::vector<Section> m_sections;
    std::vector<Entry> m_entries;
    // Lower-cased section names, mapped to their position in m_sections.
    QHash<QByteArray, int> m_namedAt;
    QHash<quint32, int> m_numberedAt;           // sub, name, value and link sections
    mutable const Section *m_slotsOf = nullptr; // the section m_slots hold the keys of
    // One cell per Key value, holding the first entry of that key in m_slotsOf.
    mutable std::array<const Entry *, 16> m_slots = {};
    // What is known of each index, in one table.
    IndexTable m_byIndex;
    // The strings of short values, by a hash of the text: a value met again shares its string.
    struct ShortValue
    {
        Text text;
        QString string;
    };
    // 256 slots, chosen by the low byte of the folded hash.
    std::vector<ShortValue> m_short = std::vector<ShortValue>(256);
    // Whether the last section in m_sections still takes keys, so closeSection runs once per kept
    // section.
    bool m_open = false;
};

EdsDevice parse(QByteArrayView bytes, const QString &path, bool *hasSections)
{
    // The temporary Reader lives until read returns, while the bytes it views are still the
    // caller's.
    return Reader(bytes, path).read(hasSections);
}

} // namespace

std::span<const EdsDataType> edsDataTypes()
{
    return kDataTypes;
}

// Linear search over the table; an unknown code such as 0x000E gives null.
const EdsDataType *edsDataType(quint16 code)
{
    for (const EdsDataType &type : kDataTypes)
        if (type.code == code)
            return &type;
    return nullptr;
}

QString edsDataTypeName(quint16 code)
{
    if (const EdsDataType *type = edsDataType(code))
        return QLatin1String(type->name);
    // Unknown codes are shown as hexadecimal, so 0x0020 gives "0x0020".
    return hex4(code);
}

QString edsAccessText(EdsAccess access)
{
    switch (access) {
    case EdsAccess::ReadOnly:
        return QStringLiteral("ro");
    case EdsAccess::WriteOnly:
        return QStringLiteral("wo");
    case EdsAccess::ReadWrite:
        return QStringLiteral("rw");
    case EdsAccess::ReadWriteRead:
        return QStringLiteral("rwr");
    case EdsAccess::ReadWriteWrite:
        return QStringLiteral("rww");
    case EdsAccess::Const:
        return QStringLiteral("const");
    case EdsAccess::Unknown:
        break;
    }
    return QStringLiteral("?");
}

bool edsReadable(EdsAccess access)
{
    // ro, rw, rwr, rww and const can be read; wo and an unknown access cannot.
    return access != EdsAccess::WriteOnly && access != EdsAccess::Unknown;
}

bool edsWritable(EdsAccess access)
{
    // const, ro and an unknown access cannot be written.
    return access == EdsAccess::WriteOnly || access == EdsAccess::ReadWrite ||
           access == EdsAccess::ReadWriteRead || access == EdsAccess::ReadWriteWrite;
}

bool EdsDeviceObject::hasSubObjects() const
{
    return type == EdsObjectType::Array || type == EdsObjectType::Record ||
           type == EdsObjectType::DefStruct;
}

const EdsDeviceSubObject *EdsDeviceObject::subObject(quint8 subIndex) const
{
    // Needs subObjects sorted by sub-index, as readObjects and expandCompact leave them.
    const auto at = std::lower_bound(
        subObjects.cbegin(), subObjects.cend(), subIndex,
        [](const EdsDeviceSubObject &value, quint8 sub) { return value.subIndex < sub; });
    return at != subObjects.cend() && at->subIndex == subIndex ? &*at : nullptr;
}

const EdsDeviceObject *EdsDevice::object(quint16 index) const
{
    // Needs objects sorted by index, as readObjects leaves them.
    const auto at = std::lower_bound(
        objects.cbegin(), objects.cend(), index,
        [](const EdsDeviceObject &object, quint16 wanted) { return object.index < wanted; });
    return at != objects.cend() && at->index == index ? &*at : nullptr;
}

const EdsDeviceSubObject *EdsDevice::find(quint16 index, quint8 subIndex) const
{
    const EdsDeviceObject *found = object(index);
    return found ? found->subObject(subIndex) : nullptr;
}

int EdsDevice::subObjectCount() const
{
    // Only arrays and records count, so a VAR's single value adds nothing.
    int count = 0;
    for (const EdsDeviceObject &object : objects)
        if (object.hasSubObjects())
            count += int(object.subObjects.size());
    return count;
}

QString EdsDevice::problemText(const EdsProblem &problem) const
{
    QString place;
    if (!problem.section.isEmpty())
        place += QStringLiteral("[%1] ").arg(problem.section);
    if (!problem.key.isEmpty())
        place += problem.key + QStringLiteral(": ");
    return QStringLiteral("%1: line %2: %3%4")
        .arg(QDir::toNativeSeparators(path))
        .arg(problem.line)
        .arg(place, problem.what);
}

EdsDevice parseEds(QByteArrayView bytes, const QString &path)
{
    bool hasSections = false;
    // Returns the device even without sections; its problems then hold the "holds no section"
    // entry.
    return parse(bytes, path, &hasSections);
}

Result<EdsDevice> readEdsFile(const QString &path)
{
    const Result<QByteArray> bytes = readRegularFile(path, ReadLimit::kDataSheet);
    // A file that cannot be read, or is beyond ReadLimit::kDataSheet, passes its error on
    // unchanged.
    if (!bytes)
        return bytes.error();
    bool hasSections = false;
    EdsDevice device = parse(*bytes, path, &hasSections);
    // Text with no section is refused as a whole. Any other problems travel in the returned
    // device.
    if (!hasSections)
        return Error{device.problemText(device.problems.front())};
    return device;
}

std::optional<qint64> resolveEdsNumber(QStringView text, std::optional<int> nodeId)
{
    // The same grammar over UTF-16. With node 3, "$NODEID+0x200" gives 515; without a node ID it
    // gives nothing.
    return evaluate(text.utf16(), text.utf16() + text.size(), nodeId);
}

quint32 EdsDevicePdo::canId() const
{
    if (!cobId)
        return 0;
    // Bit 29 selects a 29-bit ID, else the low 11 bits are kept: 0x40000185 gives 0x185. No COB-ID
    // gives 0.
    return (*cobId & 0x20000000u) ? (*cobId & 0x1FFFFFFFu) : (*cobId & 0x7FFu);
}

int EdsDevicePdo::dataBytes() const
{
    int bits = 0;
    for (const EdsMappedObject &object : mapped)
        bits += object.bits;
    // Rounded up to whole bytes: 8 + 16 + 1 bits make 25, which gives 4 bytes.
    return (bits + 7) / 8;
}

namespace {

// The number a value of a PDO holds, from low to high; a note when it holds something else.
std::optional<qint64> pdoValue(const EdsDeviceObject *object, quint8 sub, const char *what,
                               qint64 low, qint64 high, std::optional<int> nodeId,
                               QStringList &notes)
{
    const EdsDeviceSubObject *value = object ? object->subObject(sub) : nullptr;
    // A missing object, a missing sub-index or a blank value gives nothing and adds no note.
    if (!value || value->value().trimmed().isEmpty())
        return std::nullopt;
    const std::optional<qint64> number = resolveEdsNumber(value->value(), nodeId);
    if (number && *number >= low && *number <= high)
        return number;
    // Tried again with node 1 to tell a text that only needs a node ID from one that is wrong.
    // With no node ID, "$NODEID+0x180" notes "needs a node ID".
    const bool needsNode = !nodeId && resolveEdsNumber(value->value(), 1).has_value();
    // hex4(...).mid(2) drops "0x", so a note reads like: COB-ID (1800sub1) "..." is not a number
    // from 0 to 4294967295.
    notes.append(
        QStringLiteral("%1 (%2sub%3) \"%4\" %5")
            .arg(QLatin1String(what), hex4(object->index).mid(2))
            .arg(sub)
            .arg(value->value(),
                 needsNode ? QStringLiteral("needs a node ID")
                           : QStringLiteral("is not a number from %1 to %2").arg(low).arg(high)));
    return std::nullopt;
}

// The objects that the mapping object of pdo maps: as many entries as its sub-index 0 says
// (without a count there, every entry present).
void readMapping(const EdsDevice &device, const EdsDeviceObject &mapping, EdsDevicePdo &pdo)
{
    int count = 0;
    // A usable count in sub-index 0 (0 to 64) decides. Otherwise the sub-indices 1 to 64 present
    // are counted.
    if (const std::optional<qint64> used =
            pdoValue(&mapping, 0, "mapping count", 0, 64, {}, pdo.notes))
        count = int(*used);
    else
        for (const EdsDeviceSubObject &entry : mapping.subObjects)
            count += entry.subIndex >= 1 && entry.subIndex <= 64 ? 1 : 0;
    for (int j = 1; j <= count; ++j) {
        // A missing entry is noted and skipped, so the entries after it are still read.
        if (!mapping.subObject(quint8(j))) {
            pdo.notes.append(QStringLiteral("mapping entry %1sub%2 is missing")
                                 .arg(hex4(mapping.index).mid(2))
                                 .arg(j));
            continue;
        }
        const std::optional<qint64> entry =
            pdoValue(&mapping, quint8(j), "mapping entry", 0, 0xFFFFFFFF, {}, pdo.notes);
        // An entry of 0 maps nothing and is skipped without a note.
        if (!entry || *entry == 0)
            continue;
        EdsMappedObject mapped;
        // The high 16 bits give the index, the next 8 the sub-index and the low 8 the length in
        // bits: 0x60410010 maps 0x6041 sub 0 as 16 bits.
        mapped.index = quint16(*entry >> 16);
        mapped.subIndex = quint8(*entry >> 8);
        mapped.bits = int(*entry & 0xFF);
        // Indices 1 to 7 are taken as data-type codes. Such an entry counts as found only if
        // DummyUsage allows that type, and is named by the type, so 5 gives UNSIGNED8.
        mapped.dummy = mapped.index >= 1 && mapped.index <= 7;
        if (mapped.dummy) {
            mapped.found = device.dummyUsage[mapped.index];
            mapped.name = edsDataTypeName(mapped.index);
        } else if (const EdsDeviceSubObject *target = device.find(mapped.index, mapped.subIndex)) {
            mapped.found = true;
            mapped.name = target->name;
        }
        pdo.mapped.append(mapped);
    }
}

} // namespace

QList<EdsDevicePdo> edsDevicePdos(const EdsDevice &device, std::optional<int> nodeId)
{
    QList<EdsDevicePdo> pdos;
    for (const EdsPdoDirection direction : {EdsPdoDirection::Receive, EdsPdoDirection::Transmit}) {
        // Receive PDOs use 0x1400 + n with mapping 0x1600 + n, and transmit PDOs use 0x1800 + n
        // with 0x1A00 + n. All receive PDOs come first, and each is numbered n + 1.
        const int base = direction == EdsPdoDirection::Receive ? 0x1400 : 0x1800;
        for (int n = 0; n < 512; ++n) {
            const EdsDeviceObject *communication = device.object(quint16(base + n));
            const EdsDeviceObject *mapping = device.object(quint16(base + 0x200 + n));
            // A PDO is listed when either of its two objects exists, so a mapping with no
            // communication object still gives one, without a COB-ID.
            if (!communication && !mapping)
                continue;
            EdsDevicePdo pdo;
            pdo.direction = direction;
            pdo.number = n + 1;
            pdo.communicationIndex = quint16(base + n);
            pdo.mappingIndex = quint16(base + 0x200 + n);
            // The raw text is kept even when it cannot be resolved, for instance without a node
            // ID.
            if (const EdsDeviceSubObject *cobId =
                    communication ? communication->subObject(1) : nullptr)
                pdo.cobIdText = cobId->value().trimmed();
            // Only the COB-ID takes nodeId; the other values are read without one.
            if (const std::optional<qint64> cobId =
                    pdoValue(communication, 1, "COB-ID", 0, 0xFFFFFFFF, nodeId, pdo.notes))
                pdo.cobId = quint32(*cobId);
            if (const std::optional<qint64> type =
                    pdoValue(communication, 2, "transmission type", 0, 255, {}, pdo.notes))
                pdo.transmissionType = int(*type);
            if (const std::optional<qint64> time =
                    pdoValue(communication, 3, "inhibit time", 0, 0xFFFF, {}, pdo.notes))
                pdo.inhibitTime = int(*time);
            if (const std::optional<qint64> time =
                    pdoValue(communication, 5, "event time", 0, 0xFFFF, {}, pdo.notes))
                pdo.eventTime = int(*time);
            if (mapping)
                readMapping(device, *mapping, pdo);
            pdos.append(std::move(pdo));
        }
    }
    return pdos;
}
