// The program's windows' controls as the tests reach them: by object name,
// the name each has in its window's Designer file.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

template <typename Control = QWidget>
Control* control(const QWidget* window, const char* name) {
    auto* found = window->findChild<Control*>(QString::fromLatin1(name));
    if (!found) qFatal("%s has no %s", qPrintable(window->objectName()), name);
    return found;
}

inline QPushButton* button(const QWidget* window, const char* name) {
    return control<QPushButton>(window, name);
}
inline QLabel* label(const QWidget* window, const char* name) {
    return control<QLabel>(window, name);
}
inline QLineEdit* edit(const QWidget* window, const char* name) {
    return control<QLineEdit>(window, name);
}
inline QRadioButton* radio(const QWidget* window, const char* name) {
    return control<QRadioButton>(window, name);
}
