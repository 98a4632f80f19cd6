#include "common/ui/ui_language.h"

#include "lang/language_file.h"

// Qt
#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

// standard
#include <memory>

namespace {

struct Installed
{
    std::unique_ptr<QTranslator> translator;
    QString language;
};

Installed &installedTranslation()
{
    static Installed installed;
    return installed;
}

} // namespace

namespace UiLanguage {

bool apply(const QString &language)
{
    Installed &installed = installedTranslation();
    if (installed.translator) {
        QCoreApplication::removeTranslator(installed.translator.get());
        installed.translator.reset();
        installed.language.clear();
    }
    // The translations are built into the program under :/i18n, one per language.
    if (!isLanguageName(language))
        return false;
    const QString path = QStringLiteral(":/i18n/%1.qm").arg(language);
    if (!QFileInfo::exists(path))
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(path) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed.translator = std::move(translator);
    installed.language = language;
    return true;
}

QString installed()
{
    return installedTranslation().language;
}

} // namespace UiLanguage
