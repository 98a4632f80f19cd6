#pragma once

#include "common/app_context.h"
#include "common/workspace.h"
#include "settings/ui/category_panel.h"
#include "settings/ui/par_gen_dialog.h"
#include "support/fake_message_sink.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

// standard
#include <gtest/gtest.h>
#include <memory>

namespace ParGenTest {

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A workspace with the configuration "Plant" open and the settings dialog over it.
class DialogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workspace.isValid());
        context.messages = &messages;
        setWorkspace(context.settings, workspace.path());
        createWorkspaceFolders(context.settings);
        ASSERT_TRUE(QDir(context.settings.projectsFolder).mkpath(QStringLiteral("Plant")));
        openConfiguration(context.settings, QStringLiteral("Plant"));
        ASSERT_TRUE(context.settings.isConfigurationOpen());
        dialog = std::make_unique<TFParGen>(context);
    }

    QString parGenPath() const { return context.settings.documents.parGen; }

    // Shows settings in the dialog as a load would.
    void show(const ParGenDocument &settings) { dialog->setSettings(settings); }

    template <typename T> T *get(const char *name) const
    {
        auto *widget = qobject_cast<T *>(dialog->control(QString::fromLatin1(name)));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit *edit(const char *name) const { return get<QLineEdit>(name); }
    QCheckBox *box(const char *name) const { return get<QCheckBox>(name); }
    QComboBox *list(const char *name) const { return get<QComboBox>(name); }

    QTemporaryDir workspace;
    FakeMessageSink messages;
    AppContext context;
    std::unique_ptr<TFParGen> dialog;
};

} // namespace ParGenTest
