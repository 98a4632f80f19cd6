#pragma once

// Qt
#include <QDialog>

struct AppContext;
class ClickableLabel;
class QLabel;

// The about box (TFAbout): product, version and manual code in fixed English texts, and the
// maker's product page behind the logo and the web address.
class TFAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFAbout(AppContext &context, QWidget *parent = nullptr);

    void FormShow();
    // Click on the logo or on the web address: the product page in the browser.
    void Label4Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    QLabel *m_description = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_documentCode = nullptr;
    ClickableLabel *m_webAddress = nullptr;
};
