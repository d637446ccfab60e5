// Answering the modal windows the windows open, as a user would.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QWindow>
#include <functional>

// What a modal window showed, and the key that answered it.
struct ModalAnswer {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* window = nullptr;
    QWindow* owner = nullptr;      // the window it is transient for
    bool openUntilLastKey = true;  // the keys before the last one left it open
};

// Triggers something that opens a modal window, then presses the keys in that
// window once it is up and active.  Returns what it showed.
ModalAnswer answerModal(const std::function<void()>& trigger, QList<Qt::Key> keys);
ModalAnswer answerModal(const std::function<void()>& trigger, Qt::Key key);
