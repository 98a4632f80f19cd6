#include "app/ui/about_dialog.h"

#include "app/ui/clickable_label.h"
#include "common/app_context.h"
#include "common/maker_site.h"
#include "common/product.h"
#include "common/ui/common_look.h"
#include "platform/url_opener.h"

// Qt
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr QSize kClientSize(425, 148);

// The maker's logo, drawn rather than shipped as a picture file.
QPixmap makerLogo()
{
    QPixmap logo(96, 96);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 84, 147));
    painter.drawRoundedRect(QRectF(2, 2, 92, 92), 12, 12);
    painter.setBrush(QColor(242, 148, 0));
    painter.drawRect(QRectF(14, 62, 68, 6));
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(17);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(2, 24, 92, 34), Qt::AlignCenter, QStringLiteral("VARNEX"));
    return logo;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TFAbout::TFAbout(AppContext &context, QWidget *parent) : DeferredDialog(parent), m_context(context)
{
    // The window itself; the controls come with its first showing.
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    CommonLook::apply(this);
    setFixedSize(kClientSize);
}

void TFAbout::buildWidgets()
{
    auto *logo = new ClickableLabel(this);
    logo->setObjectName(QStringLiteral("I_Logo"));
    logo->setPixmap(makerLogo());
    logo->setCursor(Qt::PointingHandCursor);
    connect(logo, &ClickableLabel::clicked, this, &TFAbout::Label4Click);

    auto *title = plainLabel(QStringLiteral("Software Dizazuredo "), this);
    title->setObjectName(QStringLiteral("L_Title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    m_description = plainLabel(QString(), this);
    m_description->setObjectName(QStringLiteral("L_Description"));
    m_code = plainLabel(QString(), this);
    m_code->setObjectName(QStringLiteral("L_Code"));
    m_version = plainLabel(QString(), this);
    m_version->setObjectName(QStringLiteral("L_Version"));
    m_documentCode = plainLabel(QString(), this);
    m_documentCode->setObjectName(QStringLiteral("L_Document_Code"));

    m_webAddress = new ClickableLabel(this);
    m_webAddress->setObjectName(QStringLiteral("Label4"));
    m_webAddress->setTextFormat(Qt::PlainText);
    m_webAddress->setCursor(Qt::PointingHandCursor);
    QFont link = m_webAddress->font();
    link.setUnderline(true);
    m_webAddress->setFont(link);
    QPalette linkLook = m_webAddress->palette();
    linkLook.setColor(QPalette::WindowText, QColor(0, 0, 238));
    m_webAddress->setPalette(linkLook);
    connect(m_webAddress, &ClickableLabel::clicked, this, &TFAbout::Label4Click);

    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Btn_OK"));
    okButton->setFixedSize(80, 26);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(8);
    facts->setVerticalSpacing(2);
    facts->addWidget(plainLabel(QStringLiteral("Software Code : "), this), 0, 0);
    facts->addWidget(m_code, 0, 1);
    facts->addWidget(plainLabel(QStringLiteral("Version :"), this), 1, 0);
    facts->addWidget(m_version, 1, 1);
    facts->addWidget(plainLabel(QStringLiteral("Document Code :"), this), 2, 0);
    facts->addWidget(m_documentCode, 2, 1);
    facts->setColumnStretch(1, 1);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(title);
    text->addWidget(m_description);
    text->addSpacing(6);
    text->addLayout(facts);
    text->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_webAddress);
    bottom->addStretch(1);
    bottom->addWidget(okButton);
    text->addLayout(bottom);

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->setSpacing(14);
    main->addWidget(logo, 0, Qt::AlignTop);
    main->addLayout(text, 1);

    FormShow();
}

void TFAbout::FormShow()
{
    ensureBuilt();
    m_description->setText(Product::description());
    m_code->setText(Product::code());
    m_version->setText(QString::fromLatin1(kConfiguratorVersion));
    m_documentCode->setText(QString::fromLatin1(kDocumentCode));
    m_webAddress->setText(m_context.makerSite.host());
    setFixedSize(kClientSize);
}

void TFAbout::Label4Click()
{
    if (m_context.urls)
        m_context.urls->open(productPageUrl(m_context.makerSite));
}

void TFAbout::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
