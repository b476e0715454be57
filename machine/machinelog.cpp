#include "machinelog.h"

Q_LOGGING_CATEGORY(lcMachine, "kestrova.machine")
