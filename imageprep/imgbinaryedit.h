#pragma once
// The black/white threshold editor window. GUI thread only.

#include <QWidget>

class ImgBinaryEdit : public QWidget {
    Q_OBJECT
public:
    explicit ImgBinaryEdit(QWidget *parent = nullptr);

    // Sets every text of the window again through the translation lookup.
    void Retranslate();

signals:
    void SigBlackWhite();
};
