#pragma once

// Two copies of the benchmarks' full configuration (full_configuration.h) in a temporary
// folder, and the edits the compare tests make to the second one through the documents' own
// load and save.

#include "full_configuration.h"
#include "image/image_compiler.h"
#include "project/project.h"

// Qt
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// standard
#include <functional>
#include <gtest/gtest.h>

namespace compare_test {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Loads the document of folder, lets edit change it and saves it again.
template <typename Document>
void editDocument(const QString &folder, ProjectFile file,
                  const std::function<void(Document &)> &edit)
{
    const QString path = QDir(folder).filePath(projectFileName(file));
    Result<Document> document = Document::load(path);
    ASSERT_TRUE(document) << document.error().message.toStdString();
    edit(*document);
    const Status saved = document->save(path);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
}

// Takes row `from` out of the table and puts it back so that it becomes row `to`.
inline void moveRow(GridTable &table, int from, int to)
{
    QList<QStringList> rows;
    for (int row = 1; row <= table.lastRow(); ++row)
        rows.append(table.rowCells(row));
    rows.move(from - 1, to - 1);
    for (int row = 1; row <= table.lastRow(); ++row)
        table.setRowCells(row, rows[row - 1]);
}

// Compiles the configuration in folder and writes its images into its bin folder.
inline void compile(const QString &folder)
{
    ImageCompiler compiler;
    const Result<DeviceImages> images = compiler.Compile_Image(Project::load(folder));
    ASSERT_TRUE(images) << images.error().message.toStdString();
    const Status written =
        ImageCompiler::Write_Image_Files(*images, QDir(folder).filePath(QStringLiteral("bin")));
    ASSERT_TRUE(written) << written.error().message.toStdString();
}

class TwoProjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(bench::writeFullConfiguration(a()));
        ASSERT_TRUE(bench::writeFullConfiguration(b()));
    }

    QString a() const { return dir.filePath(QStringLiteral("PROJECTS/Plant")); }
    QString b() const { return dir.filePath(QStringLiteral("PROJECTS/Plant 2")); }

    QTemporaryDir dir;
};

} // namespace compare_test
