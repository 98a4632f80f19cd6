#pragma once

#include "common/ui/deferred_dialog.h"

// Qt
#include <QStringList>

// standard
#include <array>

struct AppContext;
class ClickableLabel;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class TitlePanel;
class VersionTimer;

// The software options dialog (TFSoftOptions): the user-interface language, the permission
// to ask the maker for a newer version and the two table conveniences. The settings change
// only on OK; a language confirmed here changes the texts of every dialog at once. Its
// controls are built on the first showing or the first call that needs them.
class TFSoftOptions : public DeferredDialog
{
    Q_OBJECT

public:
    static constexpr int kSlotsPerPage = 6;

    TFSoftOptions(AppContext &context, VersionTimer &timer, QWidget *parent = nullptr);

    void FormShow();
    // The language files of the language folder, and English (the built-in texts) whether
    // it has a file or not.
    void Create_Lang_List();
    // The slots of page; the page line says "No language files in" the folder when it holds
    // none.
    void Update_Lang_Page(int page);
    // Shared by Btn_Prev and Btn_Next.
    void Btn_NextClick(QAbstractButton *sender);
    // Slot 1 to 6 of the page shown, by its picture or its label.
    void LangClick(int slot);
    void Update_CheckBox();
    // Shared by the four check boxes.
    void CB_En_ConClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    void Btn_OKClick();
    void Set_Lang();

    const QStringList &languages() const { return m_languages; }
    int showPage() const { return m_showPage; }
    const QString &languageInUse() const { return m_languageInUse; }

signals:
    // A language was confirmed and the string table rebuilt: every dialog applies it now
    // (the main window's Change_Language).
    void languageChanged();

protected:
    void buildWidgets() override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    QWidget *createTitlePanel();
    QWidget *createLanguageTab();
    QWidget *createConnectionTab();
    QWidget *createSettingsTab();
    QWidget *createButtonPanel();
    int pageCount() const;
    QString str(int index) const;

    AppContext &m_context;
    VersionTimer &m_timer;

    QStringList m_languages; // SL_Languages
    // The language folder held no language file (English is offered all the same).
    bool m_noLanguageFile = false;
    int m_showPage = 1;
    QString m_languageInUse;

    TitlePanel *m_title = nullptr;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_tabLanguage = nullptr;
    QWidget *m_tabConnection = nullptr;
    QWidget *m_tabSettings = nullptr;
    QLabel *m_selLang = nullptr;
    QLabel *m_pageLang = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    std::array<ClickableLabel *, kSlotsPerPage> m_flags{};
    std::array<ClickableLabel *, kSlotsPerPage> m_names{};
    QCheckBox *m_enCon = nullptr;
    QCheckBox *m_update = nullptr;
    QPushButton *m_checkUpdate = nullptr;
    QLabel *m_checkUpdateLink = nullptr;
    QCheckBox *m_jumpTable = nullptr;
    QCheckBox *m_autoSize = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
