#pragma once
// The port chooser panel: the one door between the GUI thread and the serial
// link to the machine. GUI thread only.

#include <QString>
#include <QWidget>

class CPSerialPort : public QWidget {
    Q_OBJECT
public:
    explicit CPSerialPort(QWidget *parent = nullptr);

    // Sets every text of the panel again through the translation lookup.
    void Retranslate();

signals:
    void Sig_GetMessage(QString);
    void Sig_disconnect();
    void Sig_connect();

public slots:
    void WritePort(QString str);
};
