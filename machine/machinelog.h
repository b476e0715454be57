#pragma once
// Debug-log category of the machine link ("kestrova.machine"). Its lines go to
// Qt's debug channel and never reach the user interface.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMachine)
