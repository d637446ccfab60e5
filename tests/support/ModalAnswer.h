// Answering the modal windows the windows open, as a user would.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <functional>

// What a modal window showed, and the key that answered it.
struct ModalAnswer {
    QString title;
    QString text;
    QString shownText;  // a message box's text as its label shows it (markup rendered)
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;  // a message box's buttons left to right, its default and escape button
    QString defaultButton;
    QString escapeButton;
    QWidget* window = nullptr;
    QWindow* owner = nullptr;      // the window it is transient for
    QRect frame;                   // where it was, its frame included
    bool openUntilLastKey = true;  // the keys before the last one left it open
};

// Triggers something that opens a modal window, then presses the keys in that
// window once it is up and active.  Returns what it showed.  When no modal
// window comes up, or the keys leave it open, the test fails at the caller's
// line, and a window left open is closed so that the test goes on.  (The
// caller's line comes from the compilers' builtins: clang 14 has no
// std::source_location with GCC's standard library.)
ModalAnswer answerModal(const std::function<void()>& trigger, QList<Qt::Key> keys,
                        const char* callerFile = __builtin_FILE(),
                        int callerLine = __builtin_LINE());
ModalAnswer answerModal(const std::function<void()>& trigger, Qt::Key key,
                        const char* callerFile = __builtin_FILE(),
                        int callerLine = __builtin_LINE());
