#pragma once

#include "common/ui/deferred_dialog.h"

struct AppContext;
class ClickableLabel;
class QLabel;

// The about box (TFAbout): product, version and manual code in fixed English texts, and the
// maker's product page behind the logo and the web address. Its controls are built on the
// first showing or by FormShow.
class TFAbout : public DeferredDialog
{
    Q_OBJECT

public:
    explicit TFAbout(AppContext &context, QWidget *parent = nullptr);

    void FormShow();
    // Click on the logo or on the web address: the product page in the browser.
    void Label4Click();

protected:
    void buildWidgets() override;
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    QLabel *m_description = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_documentCode = nullptr;
    ClickableLabel *m_webAddress = nullptr;
};
