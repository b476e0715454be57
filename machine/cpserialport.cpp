#include "cpserialport.h"

// The serial worker and the panel's form are not built yet: nothing is sent.
CPSerialPort::CPSerialPort(QWidget *parent) : QWidget(parent) {}

void CPSerialPort::Retranslate() { setWindowTitle(tr("Form")); }

void CPSerialPort::WritePort(QString) {}
