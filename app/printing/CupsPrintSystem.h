// Printing through CUPS, the print system of Linux desktops.
#pragma once

#include <QString>
#include <memory>

#include "PrintSystem.h"

inline constexpr auto kNoCupsLibrary = "The CUPS library (libcups2) is not installed";

// CUPS's client library, by the file name it is loaded from at the first
// print (and at each print until it has been found).
std::unique_ptr<PrintSystem> CreateCupsPrintSystem(
    const QString& library = QStringLiteral("libcups.so.2"));
