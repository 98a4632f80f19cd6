#include "common/ui/fitted_text.h"

#include "common/ui/step_button.h"

// Qt
#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr char kTextProperty[] = "fittedText";
constexpr char kHintProperty[] = "fittedHint";
constexpr char kWatchedProperty[] = "fittedWatched";
constexpr char kSizedProperty[] = "fittedSized";

// A control has its real size once it was resized on purpose or has been shown (a layout
// or a fixed width sets the size of a hidden control without either).
bool hasItsSize(const QWidget *control)
{
    return control->testAttribute(Qt::WA_Resized) || control->property(kSizedProperty).toBool();
}

// Fits the caption again when the room for it may have changed.
class Refitter final : public QObject
{
public:
    using QObject::QObject;

    static void watch(QWidget *control)
    {
        if (control->property(kWatchedProperty).toBool())
            return;
        control->setProperty(kWatchedProperty, true);
        control->installEventFilter(new Refitter(control));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void setShownText(QWidget *control, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
}

// Shortens the whole text to the room of the control and sets the tooltip.
void fit(QWidget *control)
{
    const QString whole = control->property(kTextProperty).toString();
    const QString hint = control->property(kHintProperty).toString();
    const QString shown =
        hasItsSize(control)
            ? control->fontMetrics().elidedText(whole, Qt::ElideRight, FittedText::room(control))
            : whole;
    setShownText(control, shown);
    if (shown == whole)
        control->setToolTip(hint);
    else
        control->setToolTip(hint.isEmpty() ? whole : whole + QLatin1Char('\n') + hint);
}

bool Refitter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        watched->setProperty(kSizedProperty, true);
        fit(static_cast<QWidget *>(watched));
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        fit(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return false;
}

// What the style adds around the caption of a button: frame, margins, the indicator of a
// check box and the picture with its gap.
int buttonDecoration(const QAbstractButton *button, QStyle::ContentsType type)
{
    QStyleOptionButton option;
    option.initFrom(button);
    // A push button with a caption is never narrower than 80 px in some styles; measured
    // without one, only the decoration counts. Check boxes add their gap only with one.
    if (type != QStyle::CT_PushButton)
        option.text = QStringLiteral("x");
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    int width = 0;
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    const int height = button->fontMetrics().height();
    const QSize outer =
        button->style()->sizeFromContents(type, &option, QSize(width, height), button);
    return outer.width();
}

} // namespace

namespace FittedText {

void set(QWidget *control, const QString &text, const QString &hint)
{
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // A name typed by the user is shown as typed, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
    }
    control->setProperty(kTextProperty, text);
    control->setProperty(kHintProperty, hint);
    Refitter::watch(control);
    fit(control);
}

void refit(QWidget *control)
{
    if (control->property(kTextProperty).isValid())
        fit(control);
}

QString text(const QWidget *control)
{
    const QVariant whole = control->property(kTextProperty);
    if (whole.isValid())
        return whole.toString();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return QString();
}

int room(const QWidget *control)
{
    if (const auto *step = qobject_cast<const StepButton *>(control))
        return step->textRoom();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->contentsRect().width() - 2 * label->margin();
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->width() - buttonDecoration(box, QStyle::CT_CheckBox);
    if (const auto *radio = qobject_cast<const QRadioButton *>(control))
        return radio->width() - buttonDecoration(radio, QStyle::CT_RadioButton);
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return button->width() - buttonDecoration(button, QStyle::CT_PushButton);
    return control->width();
}

} // namespace FittedText
