#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include "platform/Platform.h"

namespace {

constexpr auto kAnnouncing = "ledovarAnnouncing";

// A label as a screen reader needs it: its text by lines as they are drawn,
// so that its review keys read a wrapped paragraph line by line, and, for
// the result line, where screen readers speak that role, a role whose every
// showing is spoken.
class LabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        if (isPicture()) return QAccessible::Graphic;
        return label()->property(kAnnouncing).toBool() && ShownNotificationsSpoken()
                   ? QAccessible::Notification
                   : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && label()->accessibleName().isEmpty() && !isPicture())
            return plainText();
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType kind) override {
        if (kind == QAccessible::TextInterface && !isPicture())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }

    // Nothing in a label can be selected, and it has no caret.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}

    QString text(int start, int end) const override { return plainText().mid(start, end - start); }
    int characterCount() const override { return int(plainText().size()); }

    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    QRect characterRect(int offset) const override {
        QTextLayout layout;
        const QPointF origin = layOut(layout);
        const QTextLine line = layout.lineForTextPosition(offset);
        if (!line.isValid()) return {};
        const qreal left = line.cursorToX(offset);
        const qreal right = line.cursorToX(offset + 1);
        const QRectF local(origin.x() + qMin(left, right), origin.y() + line.y(),
                           qAbs(right - left), line.height());
        return {label()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize()};
    }

    int offsetAtPoint(const QPoint& point) const override {
        QTextLayout layout;
        const QPointF local = label()->mapFromGlobal(point) - layOut(layout);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (local.y() >= line.y() && local.y() < line.y() + line.height())
                return line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        }
        return -1;
    }

    // Lines are the lines as drawn; words and characters follow the text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        return lineText(lineIndex(offset), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        return lineText(lineIndex(offset) - 1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        return lineText(lineIndex(offset) + 1, start, end);
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
    bool isPicture() const { return !label()->pixmap().isNull(); }

    QString plainText() const {
        const QLabel* shown = label();
        if (shown->textFormat() == Qt::RichText ||
            (shown->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown->text()))) {
            QTextDocument document;
            document.setHtml(shown->text());
            return document.toPlainText();
        }
        return shown->text();
    }

    // Lays the text out as the label draws it; returns where the layout's
    // origin lies in the label.
    QPointF layOut(QTextLayout& layout) const {
        const QLabel* shown = label();
        const QRect area = shown->contentsRect();
        const Qt::Alignment alignment =
            QStyle::visualAlignment(shown->layoutDirection(), shown->alignment());
        QTextOption option(alignment & Qt::AlignHorizontal_Mask);
        option.setWrapMode(shown->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setText(plainText());
        layout.setFont(shown->font());
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        qreal top = area.top();
        if (alignment & Qt::AlignVCenter) top += (area.height() - height) / 2;
        if (alignment & Qt::AlignBottom) top += area.height() - height;
        return {qreal(area.left()), top};
    }

    int lineIndex(int offset) const {
        QTextLayout layout;
        layOut(layout);
        const QTextLine line = layout.lineForTextPosition(qBound(0, offset, characterCount()));
        return line.isValid() ? line.lineNumber() : layout.lineCount() - 1;
    }

    QString lineText(int index, int* start, int* end) const {
        QTextLayout layout;
        layOut(layout);
        if (index < 0 || index >= layout.lineCount()) {
            *start = *end = -1;
            return {};
        }
        const QTextLine line = layout.lineAt(index);
        *start = line.textStart();
        *end = line.textStart() + line.textLength();
        return plainText().mid(*start, *end - *start);
    }
};

// Announces a message box on its first activation, then goes.
class OpeningAnnouncer : public QObject {
public:
    explicit OpeningAnnouncer(QWidget* box) : QObject(box) { box->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            AnnounceOpened(static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

QAccessibleInterface* ProgramInterface(const QString& className, QObject* object) {
    // The calculator window is a dialog only to the toolkit: it is the
    // program's main window, with a main window's frame.
    if (className == QLatin1String("QDialog")) {
        auto* window = static_cast<QDialog*>(object);
        if (window->windowType() == Qt::Window)
            return new QAccessibleWidget(window, QAccessible::Window);
    }
    // The labels of the program's own windows (all of them ProgramWindows);
    // the toolkit's message boxes and tooltips keep theirs.
    if (className == QLatin1String("QLabel")) {
        auto* label = static_cast<QLabel*>(object);
        if (label->window()->inherits("ProgramWindow")) return new LabelAccessible(label);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    QAccessible::installFactory(ProgramInterface);
}

void MakeAnnouncing(QLabel* label) {
    label->setProperty(kAnnouncing, true);
}

void Announce(QLabel* label) {
    // AT-SPI's screen readers speak a notification each time it is shown.
    QAccessibleEvent shown(label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    // The sentence as they read it.
    AnnounceSentence(label, QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name));
}

void AnnounceWhenOpened(QWidget* box) {
    new OpeningAnnouncer(box);
}
