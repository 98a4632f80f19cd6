// Dizazuredo.xml: load, save, load again.

#include "common/app_settings.h"
#include "common/settings_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input =
        Fuzz::writeScratchFile(QStringLiteral("Dizazuredo.xml"), Fuzz::bytesOf(data, size));
    AppSettings loaded;
    const Status status = loadSettingsFile(input, loaded);
    if (!status) {
        FUZZ_EXPECT(!status.error().message.isEmpty(), "a refused file says why");
        FUZZ_EXPECT(loaded == AppSettings(), "a refused file leaves the defaults");
        return 0;
    }

    const QString saved = Fuzz::scratch().filePath(QStringLiteral("saved.xml"));
    FUZZ_EXPECT(Save_Setting(saved, loaded).ok(), "loaded settings save");
    AppSettings reloaded;
    FUZZ_EXPECT(loadSettingsFile(saved, reloaded).ok(), "saved settings load");
    FUZZ_EXPECT(reloaded == loaded, "the saved settings load as the same values");
    return 0;
}
