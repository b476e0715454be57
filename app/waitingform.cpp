#include "app/waitingform.h"
#include "ui_waitingform.h"

#include <QMovie>

WaitingForm::WaitingForm(QWidget *parent) : QWidget(parent), ui(new Ui::WaitingForm)
{
    ui->setupUi(this);
    auto *movie = new QMovie(QStringLiteral(":/img/gif/wait.gif"), QByteArray(), this);
    ui->label->setMovie(movie);
    movie->start();
    setWindowFlags(Qt::SubWindow);
    SetFigure(QString());
}

void WaitingForm::SetFigure(const QString &figure)
{
    ui->progressLabel->setText(figure);
    ui->progressLabel->setVisible(!figure.isEmpty());
}

QString WaitingForm::Figure() const
{
    return ui->progressLabel->text();
}

WaitingForm::~WaitingForm()
{
    delete ui;
}
