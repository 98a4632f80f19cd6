#pragma once

#include "common/ui/fitted_text.h"
#include "common/ui/step_button.h"

// Qt
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

// standard
#include <algorithm>
#include <vector>

// What a window shows wrongly: a caption (label, check box, button, group title, tab) whose
// whole text is wider or taller than the room its control gives it, so that it is cut or
// shortened with "…", a control that sticks out of the widget holding it, and two shown
// controls that cover each other. Scrolled content counts whole: a control outside the
// scrolled view is not cut.
namespace LayoutFaults {

inline QString nameOf(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    const QString text = FittedText::text(widget);
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + text + QLatin1Char('"');
    return name;
}

// Parts of compound widgets (the field of a list, the cells and bars of a table) are not
// controls of their own.
inline bool isPartOfCompound(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractSpinBox *>(up) ||
            qobject_cast<const QAbstractItemView *>(up) || qobject_cast<const QTabBar *>(up) ||
            qobject_cast<const QLineEdit *>(up) || qobject_cast<const QTextEdit *>(up) ||
            qobject_cast<const QPlainTextEdit *>(up))
            return true;
    }
    return qobject_cast<const QScrollBar *>(widget) != nullptr;
}

inline bool isControl(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QProgressBar *>(widget);
}

inline bool isScrollViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

inline QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The caption fault of widget, or an empty text.
inline QString captionFault(const QWidget *widget)
{
    // A caption set through FittedText shows shortened when it does not fit.
    QString shown;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        shown = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        shown = button->text();
    if (shown != FittedText::text(widget))
        return QStringLiteral("%1 is shortened to \"%2\"").arg(nameOf(widget), shown);
    const QFontMetrics metrics = widget->fontMetrics();
    const auto tooWide = [&](const QString &text, int room) {
        const int needed = widestLine(metrics, text);
        return needed > room ? QStringLiteral("%1 is cut: its text needs %2 px, it has %3")
                                   .arg(nameOf(widget))
                                   .arg(needed)
                                   .arg(room)
                             : QString();
    };
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const QString text = FittedText::text(label);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (text.isEmpty() || rich)
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            return needed > label->height()
                       ? QStringLiteral("%1 is cut: its wrapped text needs %2 px of height, it "
                                        "has %3")
                             .arg(nameOf(widget))
                             .arg(needed)
                             .arg(label->height())
                       : QString();
        }
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        if (lines * metrics.height() > room.height() + 1)
            return QStringLiteral("%1 is cut: its %2 lines need %3 px of height, it has %4")
                .arg(nameOf(widget))
                .arg(lines)
                .arg(lines * metrics.height())
                .arg(room.height());
        return tooWide(text, room.width());
    }
    if (const auto *tool = qobject_cast<const QToolButton *>(widget)) {
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        const QString text = withoutMnemonic(tool->text());
        const int decoration = tool->sizeHint().width() - metrics.horizontalAdvance(text);
        return tooWide(text, tool->width() - decoration);
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const QString text = withoutMnemonic(FittedText::text(button));
        if (text.isEmpty())
            return {};
        return tooWide(text, FittedText::room(button));
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
        if (group->title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        return tooWide(withoutMnemonic(group->title()), label.width());
    }
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget)) {
        // A tab bar narrower than its tabs with their whole texts shortens them or scrolls.
        if (tabs->sizeHint().width() > tabs->width())
            return QStringLiteral("the tabs of %1 are cut: they need %2 px, they have %3")
                .arg(nameOf(widget))
                .arg(tabs->sizeHint().width())
                .arg(tabs->width());
    }
    return {};
}

// Where widget shows something, in root's coordinates: a label only where its text stands.
inline QRect shownRect(const QWidget *widget, const QWidget *root)
{
    QRect rect = widget->rect();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const QString text = FittedText::text(label);
        if (label->pixmap().isNull() && !text.isEmpty() && !label->wordWrap() &&
            label->textFormat() != Qt::RichText) {
            const QFontMetrics metrics = label->fontMetrics();
            const int lines = int(text.count(QLatin1Char('\n'))) + 1;
            const QRect room = label->contentsRect();
            const QSize size(std::min(widestLine(metrics, label->text()), room.width()),
                             std::min(lines * metrics.height(), room.height()));
            rect = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
        }
    }
    return QRect(widget->mapTo(root, rect.topLeft()), rect.size());
}

// The faults of the shown controls of root, each as one line.
inline QStringList check(const QWidget *root)
{
    QStringList faults;
    struct Shown
    {
        const QWidget *widget;
        QRect rect;
    };
    std::vector<Shown> controls;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root) || widget->isWindow() || isPartOfCompound(widget, root))
            continue;
        if (const QString fault = captionFault(widget); !fault.isEmpty())
            faults.append(fault);
        if (!isControl(widget))
            continue;
        // Cut by what holds it, unless that is scrolled content.
        QRect rect = shownRect(widget, root);
        const QRect whole = rect;
        bool scrolled = false;
        for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
            const QRect upRect(up == root ? QPoint() : up->mapTo(root, QPoint()), up->size());
            scrolled = scrolled || isScrollViewport(up);
            if (!scrolled && !upRect.contains(whole))
                faults.append(
                    QStringLiteral("%1 sticks out of %2").arg(nameOf(widget), nameOf(up)));
            rect &= upRect;
            if (up == root)
                break;
        }
        if (!rect.isEmpty())
            controls.push_back({widget, rect});
    }
    for (size_t a = 0; a < controls.size(); ++a) {
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const Shown &first = controls[a];
            const Shown &second = controls[b];
            if (first.widget->isAncestorOf(second.widget) ||
                second.widget->isAncestorOf(first.widget))
                continue;
            if (first.rect.intersects(second.rect))
                faults.append(QStringLiteral("%1 and %2 overlap")
                                  .arg(nameOf(first.widget), nameOf(second.widget)));
        }
    }
    faults.removeDuplicates();
    return faults;
}

} // namespace LayoutFaults
