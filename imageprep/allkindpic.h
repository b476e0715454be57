#pragma once
// The image effects window. GUI thread only.

#include <QString>
#include <QWidget>

class AllKindPic : public QWidget {
    Q_OBJECT
public:
    explicit AllKindPic(QWidget *parent = nullptr);

    // Loads the picture at path as the source of the next effect.
    void SetSourceFile(const QString &path);

signals:
    void Sig_PrintImage(QString);
};
