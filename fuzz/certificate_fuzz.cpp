// A certificate file through the image compiler: a project whose settings enable TLS and
// name four certificate files, each holding the input. The compile either refuses with a
// message or gives images whose MQTT configuration holds each text, zero-terminated, inside
// the image; the same project compiles to the same bytes every time. The PEM reader of the
// certificate pre-flight counts every block and names the first damaged one within them.

#include "broker/openssl_support.h"
#include "fuzz_support.h"
#include "image/image_compiler.h"
#include "image/image_dump.h"
#include "settings/par_gen_document.h"

namespace {

const char *const kCertificateFields[] = {"TLS_Server_Cert", "TLS_CA_Cert", "TLS_Client_Cert",
                                          "TLS_Client_Key"};

// The project folder, made once: ParGen.xml with TLS and both authentications on.
const QString &projectFolder()
{
    static const QString folder = [] {
        const QDir &scratch = Fuzz::scratch();
        FUZZ_EXPECT(scratch.mkpath(QStringLiteral("project/Certificates")),
                    "the project folder is made");
        ParGenDocument settings;
        settings.TLS_Enable = true;
        settings.TLS_En_Server_Auth = true;
        settings.TLS_En_Client_Auth = true;
        settings.TLS_Server_Auth_Certificate = QStringLiteral("server.pem");
        settings.TLS_Client_CA_Certificate = QStringLiteral("ca.pem");
        settings.TLS_Client_Auth_Certificate = QStringLiteral("client.pem");
        settings.TLS_Client_Auth_Key = QStringLiteral("client.key");
        const QString path = scratch.filePath(QStringLiteral("project"));
        FUZZ_EXPECT(settings.save(path + QStringLiteral("/ParGen.xml")).ok(),
                    "the settings are saved");
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &project = projectFolder();
    const QByteArray certificate = Fuzz::bytesOf(data, size);

    const openssl::PemText pem = openssl::readPemText(certificate);
    FUZZ_EXPECT(pem.count == certificate.count("-----BEGIN "), "every BEGIN line is a block");
    FUZZ_EXPECT(pem.damagedBlock >= 0 && pem.damagedBlock <= pem.count &&
                    (pem.damagedBlock == 0) == pem.damage.isEmpty(),
                "a damaged block is one of them, with what is wrong");
    FUZZ_EXPECT(qsizetype(pem.blocks.size()) + (pem.damagedBlock ? 1 : 0) <= pem.count,
                "a damaged block is not among the sound ones");
    const openssl::PemCertificates certificates = openssl::readPemCertificates(certificate);
    FUZZ_EXPECT(qsizetype(certificates.certificates.size()) <= qsizetype(pem.blocks.size()),
                "a certificate comes from a sound block");
    for (const char *name : {"server.pem", "ca.pem", "client.pem", "client.key"})
        Fuzz::writeScratchFile(QStringLiteral("project/Certificates/") + QLatin1String(name),
                               certificate);

    const DocumentPaths paths = ImageCompiler::pathsInProject(project);
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(paths);
    const Result<DeviceImages> again = compiler.Compile_Image(paths);
    FUZZ_EXPECT(images.ok() == again.ok(), "the same project compiles the same way twice");
    if (!images) {
        FUZZ_EXPECT(!images.error().message.isEmpty(), "a refused compile says why");
        FUZZ_EXPECT(images.error().message == again.error().message, "for the same reason");
        return 0;
    }
    FUZZ_EXPECT(images->bank1 == again->bank1 && images->bank2 == again->bank2,
                "the same project gives the same images");
    FUZZ_EXPECT(images->bank1.size() == 2048, "the parameter block has 2048 bytes");

    int certificateLines = 0;
    const Status dumped = dumpDeviceImage(images->bank2, [&](const QString &line) {
        for (const char *field : kCertificateFields) {
            if (!line.contains(QLatin1String(field) + QLatin1String(": ")))
                continue;
            ++certificateLines;
            FUZZ_EXPECT(line.contains(QLatin1String(": -> 0x")) &&
                            !line.contains(QLatin1String("outside the image")) &&
                            !line.contains(QLatin1String("no closing zero byte")),
                        "each certificate text lies in the image with its zero byte");
        }
    });
    FUZZ_EXPECT(dumped.ok(), "the compiled table area reads as one");
    FUZZ_EXPECT(certificateLines == 4, "the four certificate texts are there");
    return 0;
}
