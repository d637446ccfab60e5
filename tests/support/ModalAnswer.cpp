#include "ModalAnswer.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

ModalAnswer answerModal(const std::function<void()>& trigger, QList<Qt::Key> keys) {
    ModalAnswer answer;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&answer, keys] {
        QWidget* modal = QApplication::activeModalWidget();
        // Keys reach a window once it is active, as they would for a user.
        if (answer.window || !modal || QApplication::activeWindow() != modal) return;
        answer.window = modal;
        answer.title = modal->windowTitle();
        answer.owner = modal->windowHandle()->transientParent();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answer.text = box->text();
            answer.icon = box->icon();
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0) answer.openUntilLastKey = answer.openUntilLastKey && modal->isVisible();
            QTest::keyClick(modal->focusWidget(), keys[i]);
        }
    });
    poll.start(1);
    trigger();
    return answer;
}

ModalAnswer answerModal(const std::function<void()>& trigger, Qt::Key key) {
    return answerModal(trigger, QList<Qt::Key>{key});
}
