#include "ModalAnswer.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>

namespace {

// Far more than opening and answering a window takes, even sanitized on two
// CPUs; well within CTest's timeout, so that the failure says what happened.
constexpr int kDeadlineMs = 30'000;

void closeModalWindows() {
    // Each one closed lets the event loop of the one beneath it go on.
    for (int i = 0; i < 10; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        if (modal->isVisible()) modal->hide();
    }
}

}  // namespace

ModalAnswer answerModal(const std::function<void()>& trigger, QList<Qt::Key> keys,
                        const char* callerFile, int callerLine) {
    ModalAnswer answer;
    QPointer<QWidget> answered;
    QString failure;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&answer, &answered, keys] {
        QWidget* modal = QApplication::activeModalWidget();
        // Keys reach a window once it is active, as they would for a user.
        if (answer.window || !modal || QApplication::activeWindow() != modal) return;
        answer.window = answered = modal;
        answer.title = modal->windowTitle();
        answer.owner = modal->windowHandle()->transientParent();
        answer.frame = modal->frameGeometry();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answer.text = box->text();
            // What the label shows: a screen reader gets its text with any
            // markup rendered, as it is drawn.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                if (QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(label))
                    answer.shownText = shown->text(QAccessible::Name);
            answer.icon = box->icon();
            // Left to right, as they are shown.
            QList<QAbstractButton*> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(), [box](QWidget* left, QWidget* right) {
                return left->mapTo(box, QPoint()).x() < right->mapTo(box, QPoint()).x();
            });
            for (QAbstractButton* button : buttons) answer.buttons << button->text();
            if (box->defaultButton()) answer.defaultButton = box->defaultButton()->text();
            if (box->escapeButton()) answer.escapeButton = box->escapeButton()->text();
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0) answer.openUntilLastKey = answer.openUntilLastKey && modal->isVisible();
            QTest::keyClick(modal->focusWidget(), keys[i]);
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        const int seconds = kDeadlineMs / 1000;
        if (!answer.window)
            failure = QStringLiteral("no modal window became active within %1 s").arg(seconds);
        else if (answered && answered->isVisible())
            failure = QStringLiteral("the keys left \"%1\" open; closed after %2 s")
                          .arg(answer.title)
                          .arg(seconds);
        else
            return;  // answered; the trigger goes on with its own work
        closeModalWindows();
    });
    poll.start(1);
    deadline.start(kDeadlineMs);
    trigger();
    if (failure.isEmpty() && !answer.window) failure = QStringLiteral("no modal window came up");
    if (!failure.isEmpty()) QTest::qFail(qPrintable(failure), callerFile, callerLine);
    return answer;
}

ModalAnswer answerModal(const std::function<void()>& trigger, Qt::Key key, const char* callerFile,
                        int callerLine) {
    return answerModal(trigger, QList<Qt::Key>{key}, callerFile, callerLine);
}
