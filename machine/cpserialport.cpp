#include "machine/cpserialport.h"
#include "ui_cpserialport.h"

#include "common/userprompts.h"
#include "machine/zrvtserialport.h"

#include <QThread>

CPSerialPort::CPSerialPort(QWidget *parent)
    : QWidget(parent), ui(new Ui::CPSerialPort), workerThread(new QThread), worker(new ZRVTserialport)
{
    ui->setupUi(this);

    connect(worker, &ZRVTserialport::SigResponseUart, this, &CPSerialPort::SlotResponseUart);
    connect(worker, &ZRVTserialport::SigResponseQStringList, this, &CPSerialPort::SlotRestBox);
    connect(worker, &ZRVTserialport::SigResponseLine, this, &CPSerialPort::Sig_GetReplyLine);
    connect(worker, &ZRVTserialport::SigConnected, this, &CPSerialPort::SlotWorkerConnected);
    connect(this, &CPSerialPort::SigConnect, worker, &ZRVTserialport::SlotConnect);
    connect(this, &CPSerialPort::SigUpdata, worker, &ZRVTserialport::SlotUpdata);
    connect(this, &CPSerialPort::SigWritePort, worker, &ZRVTserialport::SlotWritePort);
    // The worker goes with its thread, on that thread, when the panel goes.
    connect(workerThread, &QThread::finished, worker, &QObject::deleteLater);

    worker->moveToThread(workerThread);
    // Runs here, before the thread starts: the combo box is filled on return.
    worker->init();
    workerThread->start(QThread::InheritPriority);
}

CPSerialPort::~CPSerialPort()
{
    workerThread->quit();
    workerThread->wait();
    delete workerThread;
    delete ui;
}

void CPSerialPort::Retranslate()
{
    ui->retranslateUi(this);
    // The toggle keeps telling what a click will do.
    if (connected)
        ui->btnConnect->setText(tr("断开"));
}

void CPSerialPort::SlotResponseUart(QString s)
{
    emit Sig_GetMessage(s);
}

void CPSerialPort::WritePort(QString str)
{
    if (!connected) {
        UserPrompts::ShowNotice(UserPrompts::Level::Information, this, tr("Notice"),
                                tr("Serial open failed."));
        return;
    }
    emit SigWritePort(str);
    emit Sig_commandSent(str);
}

void CPSerialPort::SlotRestBox(QStringList names)
{
    ui->portCombo->addItems(names);
}

void CPSerialPort::on_updateUart_clicked()
{
    ui->portCombo->clear();
    emit SigUpdata();
}

// The panel switches at once, without waiting for the worker; the worker's
// answer corrects it when the port did not open (SlotWorkerConnected).
void CPSerialPort::on_btnConnect_clicked()
{
    ++togglesInFlight;
    emit SigConnect(ui->portCombo->currentText());
    ShowConnected(!connected);
}

void CPSerialPort::ShowConnected(bool state)
{
    connected = state;
    ui->btnConnect->setText(state ? tr("断开") : tr("连接"));
    if (state)
        emit Sig_connect();
    else
        emit Sig_disconnect();
}

// Once every toggle has been answered, the worker's state is the truth: an open
// that failed puts the panel back to not connected, with the notice.
void CPSerialPort::SlotWorkerConnected(bool open)
{
    if (togglesInFlight > 0)
        --togglesInFlight;
    if (togglesInFlight > 0 || open == connected)
        return;
    ShowConnected(open);
    if (!open)
        UserPrompts::ShowNotice(UserPrompts::Level::Information, this, tr("Notice"),
                                tr("Serial open failed."));
}
