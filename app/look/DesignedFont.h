// The font the windows are laid out for.
#pragma once

#include <QFont>

// The designed face at 11 pixels, or the installed stand-in whose metrics
// keep every caption inside its control.
QFont DesignedFont();
