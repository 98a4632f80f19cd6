#pragma once

// Qt
#include <QByteArray>
#include <QDateTime>
#include <QString>

// standard
#include <memory>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <vector>

// Small owning wrappers and readers around OpenSSL, shared by the certificate pre-flight and
// the connection test. Nothing here touches files: callers hand in bytes.
namespace openssl {

struct X509Free
{
    void operator()(X509 *p) const { X509_free(p); }
};
struct KeyFree
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct StoreFree
{
    void operator()(X509_STORE *p) const { X509_STORE_free(p); }
};
struct SslCtxFree
{
    void operator()(SSL_CTX *p) const { SSL_CTX_free(p); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Store = std::unique_ptr<X509_STORE, StoreFree>;
using Context = std::unique_ptr<SSL_CTX, SslCtxFree>;

// The blocks of a PEM text ("-----BEGIN LABEL-----" to "-----END LABEL-----"), in order, and
// the first one that is damaged: a BEGIN line without the END line of its label before the
// next BEGIN or the end of the text (a file cut off), or base64 text that does not decode.
struct PemText
{
    struct Block
    {
        int number = 0;   // from 1, counting every BEGIN line
        QByteArray label; // "CERTIFICATE"
        QByteArray data;  // the decoded bytes
    };
    std::vector<Block> blocks; // the sound ones
    int count = 0;             // every BEGIN line, sound or not
    int damagedBlock = 0;      // the number of the first damaged block; 0 when none is
    QString damage;            // what is wrong with it: "has no END line", ...
};
PemText readPemText(const QByteArray &pem);

// Every certificate of a PEM text, in order, and the first damaged block (readPemText), a
// certificate block whose bytes are no certificate included.
struct PemCertificates
{
    std::vector<Certificate> certificates;
    int count = 0; // PEM blocks of every kind
    int damagedBlock = 0;
    QString damage;
};
PemCertificates readPemCertificates(const QByteArray &pem);

// True when the bytes hold a PEM block ("-----BEGIN").
bool looksLikePem(const QByteArray &bytes);
// True when the bytes parse as one binary DER certificate, or a DER private key.
bool isDerCertificate(const QByteArray &bytes);
bool isDerKey(const QByteArray &bytes);

// Why a private key could not be read from PEM text.
enum class KeyProblem
{
    None,
    NoKey,         // no private key block in the text
    NeedsPassword, // encrypted, and no password was given
    WrongPassword, // encrypted, and the password does not open it
};
struct KeyReading
{
    Key key;
    KeyProblem problem = KeyProblem::None;
    bool encrypted = false;
    QString rawError; // OpenSSL's own text, for the curious
};
KeyReading readPemKey(const QByteArray &pem, const QByteArray &password);

// Names (subjects, issuers, lists of names) are cut to this many characters in messages; the
// JSON of check-certificates has them whole.
inline constexpr qsizetype kNameLimit = 200;
// text when it has at most kNameLimit characters; otherwise its first ones, an ellipsis and
// its whole length: "CN=aaaa… (69012 characters)". An escape ("\0A", "\u2028") is kept
// whole or left out, never cut in two.
QString shortened(const QString &text);

// text with every character that would act rather than show escaped: C0 controls and DEL as
// "\0A" (as OpenSSL escapes them), other controls, format characters (bidi overrides) and
// line or paragraph separators as "\u2028" ("\U000E0001" beyond the first plane). A name
// that holds one is shown whole on one line, in its order, never cut at that character.
QString escapedControls(const QString &text);

// "CN=gw1, O=Plant" in the usual one-line form, control characters escaped.
QString nameText(const X509_NAME *name);
QString subjectText(const X509 *certificate);
QString issuerText(const X509 *certificate);
QDateTime notBefore(const X509 *certificate);
QDateTime notAfter(const X509 *certificate);
bool isCa(X509 *certificate);
// The DNS names and IP addresses the certificate is made out to (subjectAltName), or its CN,
// control characters escaped.
QString namesText(X509 *certificate);
// True when host (a name or a dotted/colon IP address) matches the certificate's names.
bool matchesHost(X509 *certificate, const QByteArray &host);

// The text of X509_verify_cert_error_string.
QString verifyErrorText(long code);
// Takes every queued OpenSSL error of this thread and returns them joined by "; ".
QString takeErrors();

} // namespace openssl
