#include "broker/openssl_support.h"

// Qt
#include <QCoreApplication>
#include <QStringList>

// standard
#include <algorithm>
#include <cstring>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace openssl {

namespace {

struct BioFree
{
    void operator()(BIO *p) const { BIO_free(p); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

Bio memoryBio(const QByteArray &bytes)
{
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

QDateTime toDateTime(const ASN1_TIME *time)
{
    struct tm parts = {};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

struct PasswordBox
{
    QByteArray password;
    bool asked = false;
};

int passwordCallback(char *buffer, int size, int, void *data)
{
    auto *box = static_cast<PasswordBox *>(data);
    box->asked = true;
    const int length = int(std::min<qsizetype>(box->password.size(), size));
    std::memcpy(buffer, box->password.constData(), size_t(length));
    return length;
}

} // namespace

PemText readPemText(const QByteArray &pem)
{
    static const QByteArray kBegin = "-----BEGIN ";
    static const QByteArray kDashes = "-----";
    PemText text;
    qsizetype at = pem.indexOf(kBegin);
    while (at >= 0) {
        const int number = ++text.count;
        const qsizetype next = pem.indexOf(kBegin, at + kBegin.size());
        // every search stays within the block, up to the next BEGIN: a text of many BEGIN
        // lines is read in one pass
        const QByteArrayView block =
            QByteArrayView(pem).sliced(at, (next < 0 ? pem.size() : next) - at);
        const qsizetype labelEnd = block.indexOf(kDashes, kBegin.size());
        const qsizetype lineEnd = block.indexOf('\n');
        QString damage;
        qsizetype blockEnd = -1;
        if (labelEnd < 0 || (lineEnd >= 0 && labelEnd > lineEnd)) {
            damage = QCoreApplication::translate("OpensslSupport",
                                                 "has a BEGIN line without its closing dashes");
        } else {
            const QByteArray endLine =
                "-----END " + block.sliced(kBegin.size(), labelEnd - kBegin.size()).toByteArray() +
                kDashes;
            const qsizetype end = block.indexOf(endLine, labelEnd);
            if (end < 0)
                damage = next < 0
                             ? QCoreApplication::translate("OpensslSupport",
                                                           "has no END line: the file is cut off")
                             : QCoreApplication::translate("OpensslSupport",
                                                           "has no END line before the next block");
            else
                blockEnd = end + endLine.size();
        }
        if (blockEnd >= 0) {
            const QByteArray whole = block.first(blockEnd).toByteArray(); // the BIO reads it
            const Bio bio = memoryBio(whole);
            char *name = nullptr;
            char *header = nullptr;
            unsigned char *data = nullptr;
            long length = 0;
            if (PEM_read_bio(bio.get(), &name, &header, &data, &length) == 1) {
                text.blocks.push_back(
                    {number, QByteArray(name),
                     QByteArray(reinterpret_cast<const char *>(data), qsizetype(length))});
            } else {
                damage = QCoreApplication::translate("OpensslSupport",
                                                     "has base64 text that does not decode");
            }
            OPENSSL_free(name);
            OPENSSL_free(header);
            OPENSSL_free(data);
            ERR_clear_error();
        }
        if (!damage.isEmpty() && text.damagedBlock == 0) {
            text.damagedBlock = number;
            text.damage = damage;
        }
        at = next;
    }
    return text;
}

PemCertificates readPemCertificates(const QByteArray &pem)
{
    const PemText text = readPemText(pem);
    PemCertificates result;
    result.count = text.count;
    result.damagedBlock = text.damagedBlock;
    result.damage = text.damage;
    for (const PemText::Block &block : text.blocks) {
        const bool trusted = block.label == "TRUSTED CERTIFICATE";
        if (!trusted && block.label != "CERTIFICATE" && block.label != "X509 CERTIFICATE")
            continue; // a key or parameters beside the certificates
        const auto *p = reinterpret_cast<const unsigned char *>(block.data.constData());
        X509 *certificate = trusted ? d2i_X509_AUX(nullptr, &p, long(block.data.size()))
                                    : d2i_X509(nullptr, &p, long(block.data.size()));
        ERR_clear_error();
        if (certificate) {
            result.certificates.emplace_back(certificate);
        } else if (result.damagedBlock == 0 || block.number < result.damagedBlock) {
            result.damagedBlock = block.number;
            result.damage = QCoreApplication::translate("OpensslSupport",
                                                        "holds no certificate that can be read");
        }
    }
    return result;
}

bool looksLikePem(const QByteArray &bytes)
{
    return bytes.contains("-----BEGIN");
}

bool isDerCertificate(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const Certificate certificate(d2i_X509(nullptr, &p, long(bytes.size())));
    ERR_clear_error();
    return certificate != nullptr;
}

bool isDerKey(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    Key key(d2i_AutoPrivateKey(nullptr, &p, long(bytes.size())));
    ERR_clear_error();
    if (key)
        return true;
    // an encrypted PKCS#8 key in DER form
    p = reinterpret_cast<const unsigned char *>(bytes.constData());
    X509_SIG *sealed = d2i_X509_SIG(nullptr, &p, long(bytes.size()));
    ERR_clear_error();
    X509_SIG_free(sealed);
    return sealed != nullptr;
}

KeyReading readPemKey(const QByteArray &pem, const QByteArray &password)
{
    KeyReading reading;
    reading.encrypted = pem.contains("ENCRYPTED");
    PasswordBox box{password};
    const Bio bio = memoryBio(pem);
    reading.key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, passwordCallback, &box));
    if (reading.key) {
        ERR_clear_error();
        return reading;
    }
    reading.rawError = takeErrors();
    if (!pem.contains("PRIVATE KEY-----"))
        reading.problem = KeyProblem::NoKey;
    else if (reading.encrypted && password.isEmpty())
        reading.problem = KeyProblem::NeedsPassword;
    else if (reading.encrypted || box.asked)
        reading.problem = KeyProblem::WrongPassword;
    else
        reading.problem = KeyProblem::NoKey;
    return reading;
}

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The length of the escape that starts with the backslash at text[at]: "\0A" (OpenSSL's and
// ours), "\u2028", "\U000E0001", or a backslash before one character ("\,").
qsizetype escapeLength(const QString &text, qsizetype at)
{
    const auto hexRun = [&](qsizetype from, qsizetype count) {
        if (from + count > text.size())
            return false;
        for (qsizetype i = from; i < from + count; ++i)
            if (!isHexDigit(text.at(i)))
                return false;
        return true;
    };
    if (hexRun(at + 1, 2))
        return 3;
    if (at + 1 < text.size() && text.at(at + 1) == u'u' && hexRun(at + 2, 4))
        return 6;
    if (at + 1 < text.size() && text.at(at + 1) == u'U' && hexRun(at + 2, 8))
        return 10;
    return 2;
}

// Whether a character would act on the text around it instead of being seen: controls,
// format characters (bidi overrides, zero-width characters) and line or paragraph separators.
bool actsRatherThanShows(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString shortened(const QString &text)
{
    if (text.size() <= kNameLimit)
        return text;
    qsizetype cut = kNameLimit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    // An escape reaching past the cut is left out whole.
    for (qsizetype at = 0; at < cut; ++at) {
        if (text.at(at) != u'\\')
            continue;
        const qsizetype length = escapeLength(text, at);
        if (at + length > cut) {
            cut = at;
            break;
        }
        at += length - 1;
    }
    return text.left(cut) + QStringLiteral("\u2026 (%1 characters)").arg(text.size());
}

QString escapedControls(const QString &text)
{
    const auto acts = [](QChar c) {
        return c.isSurrogate() ? c.isHighSurrogate() : actsRatherThanShows(c.unicode());
    };
    // Most names hold none, and are given back as they are.
    if (std::none_of(text.begin(), text.end(), acts))
        return text;
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t code = text.at(at).unicode();
        qsizetype units = 1;
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() &&
            text.at(at + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
            units = 2;
        }
        if (!actsRatherThanShows(code)) {
            escaped += text.mid(at, units);
        } else {
            const int digits = code < 0x20 || code == 0x7F ? 2 : code <= 0xFFFF ? 4 : 8;
            escaped += digits == 2   ? QStringLiteral("\\")
                       : digits == 4 ? QStringLiteral("\\u")
                                     : QStringLiteral("\\U");
            escaped += QStringLiteral("%1").arg(uint(code), digits, 16, QLatin1Char('0')).toUpper();
        }
        at += units - 1;
    }
    return escaped;
}

QString nameText(const X509_NAME *name)
{
    if (!name)
        return {};
    const Bio bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    QString text = QString::fromUtf8(data, size);
    text.replace(QLatin1String(" = "), QLatin1String("="));
    return escapedControls(text);
}

QString subjectText(const X509 *certificate)
{
    return nameText(X509_get_subject_name(certificate));
}

QString issuerText(const X509 *certificate)
{
    return nameText(X509_get_issuer_name(certificate));
}

QDateTime notBefore(const X509 *certificate)
{
    return toDateTime(X509_get0_notBefore(certificate));
}

QDateTime notAfter(const X509 *certificate)
{
    return toDateTime(X509_get0_notAfter(certificate));
}

bool isCa(X509 *certificate)
{
    return X509_check_ca(certificate) != 0;
}

QString namesText(X509 *certificate)
{
    QStringList names;
    auto *alternatives = static_cast<GENERAL_NAMES *>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; alternatives && i < sk_GENERAL_NAME_num(alternatives); ++i) {
        const GENERAL_NAME *name = sk_GENERAL_NAME_value(alternatives, i);
        if (name->type == GEN_DNS) {
            const ASN1_IA5STRING *dns = name->d.dNSName;
            names.append(escapedControls(
                QString::fromLatin1(reinterpret_cast<const char *>(dns->data), dns->length)));
        } else if (name->type == GEN_IPADD) {
            const ASN1_OCTET_STRING *ip = name->d.iPAddress;
            if (ip->length == 4)
                names.append(QStringLiteral("%1.%2.%3.%4")
                                 .arg(ip->data[0])
                                 .arg(ip->data[1])
                                 .arg(ip->data[2])
                                 .arg(ip->data[3]));
            else
                names.append(QStringLiteral("(IPv6 address)"));
        }
    }
    GENERAL_NAMES_free(alternatives);
    if (names.isEmpty()) {
        const X509_NAME *subject = X509_get_subject_name(certificate);
        const int at = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
        if (at >= 0) {
            const ASN1_STRING *cn = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at));
            names.append(escapedControls(
                QString::fromUtf8(reinterpret_cast<const char *>(ASN1_STRING_get0_data(cn)),
                                  ASN1_STRING_length(cn))));
        }
    }
    return names.join(QLatin1String(", "));
}

bool matchesHost(X509 *certificate, const QByteArray &host)
{
    if (X509_check_ip_asc(certificate, host.constData(), 0) == 1)
        return true;
    const bool match =
        X509_check_host(certificate, host.constData(), size_t(host.size()), 0, nullptr) == 1;
    ERR_clear_error();
    return match;
}

QString verifyErrorText(long code)
{
    return QString::fromUtf8(X509_verify_cert_error_string(code));
}

QString takeErrors()
{
    QStringList texts;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        texts.append(QString::fromUtf8(buffer));
    }
    return texts.join(QLatin1String("; "));
}

} // namespace openssl
