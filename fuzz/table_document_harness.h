#pragma once

#include "common/xml_file.h"
#include "fuzz_support.h"
#include "image/image_compiler.h"
#include "project/project.h"

// Qt
#include <QFileInfo>

// standard
#include <array>

// The compile reads the input as the document file of a project, with a settings document
// when the input's size is even (the topic rows are then read in full) and without one
// otherwise, and watches the rows for attributes given twice as it reads them: it must refuse
// exactly what the load refuses, with the same message, and not refuse a document the load
// takes for a repeat.
inline void compileAgreesWithTheLoad(const QByteArray &input, ProjectFile file)
{
    const QDir project(Fuzz::scratch().filePath(QStringLiteral("project")));
    if (!project.exists() && !QDir().mkpath(project.path())) {
        std::fputs("fuzz: cannot make the project folder\n", stderr);
        std::abort();
    }
    const QString document =
        Fuzz::writeScratchFile(QStringLiteral("project/") + projectFileName(file), input);
    const QString settings = project.filePath(QStringLiteral("ParGen.xml"));
    if (input.size() % 2 == 0)
        Fuzz::writeScratchFile(QStringLiteral("project/ParGen.xml"), "<Par_Gen/>");
    else
        QFile::remove(settings);

    const Result<DeviceImages> compiled =
        ImageCompiler().Compile_Image(ImageCompiler::pathsInProject(project.path()));
    pugi::xml_document doc;
    const Status loaded = loadXmlFile(document, doc);
    if (!loaded) {
        FUZZ_EXPECT(!compiled.ok(), "a document the load refuses stops the compile");
        FUZZ_EXPECT(compiled.error().message == loaded.error().message, "with the load's message");
    } else if (!compiled.ok()) {
        FUZZ_EXPECT(!compiled.error().message.endsWith(QStringLiteral(" twice")),
                    "a document without a repeated attribute is not refused for one");
    }
    QFile::remove(document);
}

// Loads the input as a table document, runs both forms of its data check, saves it and loads
// the saved file again: a document that loads must save, and load back as the same model and
// the same bytes. A document that does not load must say why. tables are the document's two
// tables in layout order.
//
// A table ends at its first row with a blank key, and a save writes no row after it: rows there
// that hold data make the save refuse (and write nothing), any other rows there come back
// empty.
template <typename Document>
void tableDocumentRoundTrip(const uint8_t *data, size_t size,
                            std::array<GridTable Document::*, 2> tables, ProjectFile file)
{
    compileAgreesWithTheLoad(Fuzz::bytesOf(data, size), file);
    const QString input =
        Fuzz::writeScratchFile(QStringLiteral("input.xml"), Fuzz::bytesOf(data, size));
    const Result<Document> loaded = Document::load(input);
    if (!loaded) {
        FUZZ_EXPECT(!loaded.error().message.isEmpty(), "a refused document says why");
        return;
    }
    (void)Controllo_dati(*loaded);
    (void)listFailures(*loaded);

    const QString saved = Fuzz::scratch().filePath(QStringLiteral("saved.xml"));
    QFile::remove(saved);
    const Status written = loaded->save(saved);
    if (loaded->droppedRow()) {
        FUZZ_EXPECT(!written.ok() && !written.error().message.isEmpty(),
                    "a save that would drop rows holding data is refused and says why");
        FUZZ_EXPECT(!QFileInfo::exists(saved), "a refused save writes nothing");
        return;
    }
    FUZZ_EXPECT(written.ok(), "a loaded document saves");
    const Result<Document> reloaded = Document::load(saved);
    FUZZ_EXPECT(reloaded.ok(), "a saved document loads");

    Document kept = *loaded;
    for (size_t table = 0; table < tables.size(); ++table)
        Document::layout().tables[table]->clearRowsAfterEnd(kept.*tables[table]);
    FUZZ_EXPECT(*reloaded == kept, "the saved document loads as the same model");
    FUZZ_EXPECT(reloaded->toXml() == loaded->toXml(), "and saves as the same bytes");
}
