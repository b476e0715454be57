#pragma once
// The job controller: streams G-code files to the machine and forwards the main
// window's commands through the port chooser panel. GUI thread only.

#include <QRectF>
#include <QString>
#include <QThread>

class CPSerialPort;

class FrontEnd : public QThread {
    Q_OBJECT
public:
    FrontEnd(QObject *parent, CPSerialPort *port);

signals:
    void Sig_toarduino(QString);
    void Sig_uishow(QString);
    void Sig_connected(bool);

public slots:
    void SlotPrint(QString gcodefile);
    void SlotStop();
    void SlotRecov();
    void SlotCancle();
    void GenBounding(QRectF r);
    void SlotUIWrite(QString s);

private:
    CPSerialPort *portPanel;
};
