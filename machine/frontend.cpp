#include "frontend.h"

#include "cpserialport.h"

// Job streaming is not built yet; only the command relay to the panel exists.
FrontEnd::FrontEnd(QObject *parent, CPSerialPort *port) : QThread(parent), portPanel(port)
{
    connect(this, &FrontEnd::Sig_toarduino, portPanel, &CPSerialPort::WritePort);
}

void FrontEnd::SlotPrint(QString) {}
void FrontEnd::SlotStop() {}
void FrontEnd::SlotRecov() {}
void FrontEnd::SlotCancle() {}
void FrontEnd::GenBounding(QRectF) {}
void FrontEnd::SlotUIWrite(QString s) { emit Sig_toarduino(s); }
