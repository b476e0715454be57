#include "machine/cpserialport.h"
#include "ui_cpserialport.h"

#include "common/machineconfig.h"
#include "common/userprompts.h"
#include "machine/zrvtserialport.h"

#include <QLineEdit>
#include <QThread>

CPSerialPort::CPSerialPort(QWidget *parent)
    : QWidget(parent), ui(new Ui::CPSerialPort), workerThread(new QThread), worker(new ZRVTserialport)
{
    ui->setupUi(this);
    // Any device path can be typed (a pseudo-terminal, an adapter the system
    // does not list); the port last connected to comes first.
    ui->portCombo->setEditable(true);
    ui->portCombo->setInsertPolicy(QComboBox::NoInsert);
    ui->portCombo->setFocusPolicy(Qt::ClickFocus);
    ui->portCombo->lineEdit()->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));

    connect(worker, &ZRVTserialport::SigResponseUart, this, &CPSerialPort::SlotResponseUart);
    connect(worker, &ZRVTserialport::SigResponseQStringList, this, &CPSerialPort::SlotRestBox);
    connect(worker, &ZRVTserialport::SigResponseLine, this, &CPSerialPort::Sig_GetReplyLine);
    connect(worker, &ZRVTserialport::SigConnected, this, &CPSerialPort::SlotWorkerConnected);
    connect(worker, &ZRVTserialport::SigOpenFailed, this, &CPSerialPort::SlotOpenFailed);
    connect(worker, &ZRVTserialport::SigLinkLost, this, &CPSerialPort::SlotLinkLost);
    connect(this, &CPSerialPort::SigWriteRaw, worker, &ZRVTserialport::SlotWriteRaw);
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
    // What was handed to the worker is written before its thread ends (a
    // laser-off last of all).
    QMetaObject::invokeMethod(worker, &ZRVTserialport::SlotShutdown, Qt::BlockingQueuedConnection);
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

bool CPSerialPort::RefuseWhileDisconnected()
{
    if (connected)
        return false;
    UserPrompts::ShowNotice(UserPrompts::Level::Information, this, tr("Notice"),
                            tr("Not connected to the machine: choose its port and press Connect."));
    return true;
}

void CPSerialPort::WritePort(QString str)
{
    if (RefuseWhileDisconnected())
        return;
    emit SigWritePort(str);
    emit Sig_commandSent(str);
}

void CPSerialPort::WriteRealtime(QByteArray bytes)
{
    if (RefuseWhileDisconnected())
        return;
    emit SigWriteRaw(bytes);
}

void CPSerialPort::ConnectTo(QString name)
{
    if (!connected)
        Toggle(name);
}

void CPSerialPort::SlotRestBox(QStringList names)
{
    ui->portCombo->addItems(names);
    const QString remembered = keptPort.isEmpty() ? MachineConfig::Load().port : keptPort;
    keptPort.clear();
    if (remembered.isEmpty())
        return;
    if (ui->portCombo->findText(remembered) < 0)
        ui->portCombo->insertItem(0, remembered);
    ui->portCombo->setCurrentIndex(ui->portCombo->findText(remembered));
}

QString CPSerialPort::PortName() const
{
    return ui->portCombo->currentText().trimmed();
}

void CPSerialPort::on_updateUart_clicked()
{
    // The chosen or typed port stays chosen through the rescan.
    keptPort = PortName();
    ui->portCombo->clear();
    emit SigUpdata();
}

// The panel switches at once, without waiting for the worker; the worker's
// answer corrects it when the port did not open (SlotWorkerConnected).
void CPSerialPort::on_btnConnect_clicked()
{
    Toggle(PortName());
}

void CPSerialPort::Toggle(const QString &name)
{
    ++togglesInFlight;
    if (!connected)
        requestedPort = name;
    emit SigConnect(name);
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
    const QString failure = openFailure;
    openFailure.clear();
    if (togglesInFlight > 0)
        return;
    if (open) {
        MachineConfig::Store(MachineConfig::kPort, requestedPort);
        emit Sig_portOpened();
    }
    else if (!connected)
        emit Sig_portClosed();
    if (open == connected)
        return;
    ShowConnected(open);
    if (!open) {
        const QString message = requestedPort.isEmpty()
                                    ? tr("No serial port is chosen: connect the machine and press Update.")
                                    : tr("The port %1 did not open: %2").arg(requestedPort, failure);
        emit Sig_portFailed(message);
        UserPrompts::ShowNotice(UserPrompts::Level::Warning, this, tr("Notice"), message);
    }
}

void CPSerialPort::SlotOpenFailed(QString reason)
{
    openFailure = reason;
}

// The worker has closed the port already; the panel follows and says why.
void CPSerialPort::SlotLinkLost(QString reason)
{
    if (!connected)
        return;
    ShowConnected(false);
    const QString message = tr("The connection to the machine on %1 was lost: %2").arg(requestedPort, reason);
    emit Sig_portFailed(message);
    UserPrompts::ShowNotice(UserPrompts::Level::Warning, this, tr("Notice"), message);
}
