#pragma once
// The image effects window. GUI thread only.

#include <QString>
#include <QWidget>

class AllKindPic : public QWidget {
    Q_OBJECT
public:
    explicit AllKindPic(QWidget *parent = nullptr);

signals:
    void Sig_PrintImage(QString);
};
