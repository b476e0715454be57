#pragma once
// The black/white threshold editor window. GUI thread only.

#include <QImage>
#include <QString>
#include <QWidget>

class ImgBinaryEdit : public QWidget {
    Q_OBJECT
public:
    explicit ImgBinaryEdit(QWidget *parent = nullptr);

    void LoadImage(QString path);
    void SetImage(QImage image);
    void ShowThresholdControls(bool);
    void SetGrayMode(bool on);
    // Width in pixels of the picture being edited (0 without one).
    int SourceWidth() const;

    // Sets every text of the window again through the translation lookup.
    void Retranslate();

signals:
    void SigBlackWhite();
};
